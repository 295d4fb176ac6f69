/*
 * Turns the profit of the current trade into a height on the bar and eases the arrow towards it.
 * Start measures half the arrow once for TargetHeight to use; a level of another type, or one
 * without an exchange controller, counts as zero profit and draws the arrow back to the middle.
 */
#include "game/ui/UIProfitBar.h"

#include <algorithm>

#include "game/flow/BaseGameManager.h"
#include "game/flow/Level.h"
#include "game/trading/ExchangeController.h"

namespace Game {

float UIProfitBar::TargetHeight(int32_t profit, int32_t maxProfit, float barHeight, float halfArrowOffset) {
    const float range = barHeight / 2 - halfArrowOffset;
    if (maxProfit <= 0) return profit > 0 ? range : profit < 0 ? -range : 0.0f;
    const float m = static_cast<float>(maxProfit);
    const float p = std::clamp(static_cast<float>(profit), -m, m);
    // Profit 50 of 100 on a bar 400 high with a half arrow of 20: range is 180, so the target is
    // 90.
    return p / m * range;
}

void UIProfitBar::Start() {
    if (Engine::RectTransform* arrow = _arrow.Get()) _halfArrowOffset = arrow->Rect().height / 2;
}

void UIProfitBar::Update() {
    BaseGameManager* manager = BaseGameManager::Instance();
    if (!manager || !manager->CurrentLevel()) return;
    Engine::RectTransform* arrow = _arrow.Get();
    Engine::RectTransform* bar = _bar.Get();
    if (!arrow || !bar) return;
    auto* level = dynamic_cast<Level*>(manager->CurrentLevel());
    ExchangeController* exchange = level ? level->GetExchangeController() : nullptr;
    const int32_t profit = exchange ? exchange->GetProfit() : 0;
    const GameConfig* config = BaseGameManager::Config();
    const int32_t maxProfit = config ? config->MaxProfitBarValue : GameConfig{}.MaxProfitBarValue;
    const float target = TargetHeight(profit, maxProfit, bar->Rect().height, _halfArrowOffset);
    // The upper clamp prevents overshoot: a 0.02 s frame covers 0.08 of the gap, one of 0.25 s or
    // longer lands on the target.
    const float t = std::clamp(Engine::Time::DeltaTime() * kFollowSpeed, 0.0f, 1.0f);
    Engine::Vector2 position = arrow->AnchoredPosition();
    position.y += (target - position.y) * t;
    arrow->SetAnchoredPosition(position);
}

}  // namespace Game
