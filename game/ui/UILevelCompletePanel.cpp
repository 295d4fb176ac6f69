/*
 * Runs the screen of a won level from its first frame to the start of the next level. OnShow
 * resets the flags of the show, takes the current level and fills in headline, picture and prize;
 * UpdateView then keeps the multiplied prize and the multiply button current. The player leaves
 * through G_continue or through G_Multiply, whose reward arrives later in OnRewardedPaid. Both
 * payouts share _isPayoutStarted, which is set before the first coin is credited and cleared only
 * by OnShow. Callbacks that may run late reach the panel through a Ref and test it first.
 */
#include "game/ui/UILevelCompletePanel.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/ads/IAdsManager.h"
#include "game/flow/GameFeatures.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/foundation/DelayHelper.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/VibrationController.h"
#include "game/ui/Localization.h"
#include "game/ui/UIEffectController.h"
#include "platform/engine/Trace.h"

namespace Game {

Level* UILevelCompletePanel::GetLevel() const {
    return _level.Get();
}

// The cast leaves _level null when the current level is of another type or there is no manager, so
// readers of _level have to handle null.
void UILevelCompletePanel::TakeCurrentLevel() {
    BaseGameManager* manager = BaseGameManager::Instance();
    _level = manager ? dynamic_cast<Level*>(manager->CurrentLevel()) : nullptr;
}

// Computed afresh on each call from the config and the level last taken, so coins credited in a
// later callback use the prize as it stands then. Without a config the default MinLevelReward
// applies.
int32_t UILevelCompletePanel::CurrentPrize() const {
    const GameConfig* config = BaseGameManager::Config();
    const Level* level = _level.Get();
    return LevelPrize(config ? config->MinLevelReward : GameConfig{}.MinLevelReward,
                      level ? level->GetExchangeController() : nullptr);
}

void UILevelCompletePanel::AddCoins(int64_t amount) {
    BaseGameManager* manager = BaseGameManager::Instance();
    PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr;
    if (!profile) return;
    // The profile takes 32-bit amounts, so a larger product is capped instead of wrapping:
    // 3,000,000,000 is credited as 2,147,483,647, where a plain cast would give a negative number.
    profile->AddSoftCurrency(static_cast<int32_t>(std::clamp<int64_t>(
        amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

void UILevelCompletePanel::LightHaptic() {
    GameManager* manager = GameManager::Instance();
    if (Game::VibrationController* vibration = manager ? manager->VibrationController() : nullptr)
        vibration->Vibrate(Platform::ImpactFeedbackStyle::Light);
}

void UILevelCompletePanel::CancelLooseButtonReveal() {
    if (_looseButtonReveal) StopRoutine(_looseButtonReveal);
    _looseButtonReveal = {};
}

void UILevelCompletePanel::ShowLooseButton() {
    // The delayed call has run its course, so its handle is dropped and a later cancel finds
    // nothing to stop.
    _looseButtonReveal = {};
    if (Engine::GameObject* loose = _looseButton.Get()) loose->SetActive(true);
}

void UILevelCompletePanel::OnShow() {
    // Clearing these flags is what lets the panel pay again; OnHide leaves them alone.
    _isRewardedClicked = false;
    _isRewardedViewed = false;
    _isPayoutStarted = false;

    if (Engine::GameObject* loose = _looseButton.Get()) {
        loose->SetActive(false);
        // Without a video to multiply the prize there is nothing to decline: the button goes on.
        if (auto* label = loose->GetComponentInChildren<Engine::Text>(true))
            label->SetText(Localization::Get(GameFeatures::RewardedVideos() ? "no_thanks_button" : "continue"));
    }
    // A reveal still pending from an earlier show would bring the button up too soon in this one.
    CancelLooseButtonReveal();
    SetTryToysButtonActive(true);
    const GameConfig* config = BaseGameManager::Config();
    const float delay = config ? config->AdsConfig.NoThanksDelay : AdsConfig{}.NoThanksDelay;
    Engine::Ref<UILevelCompletePanel> self(this);
    _looseButtonReveal = DelayHelper::DelayCall(
        this,
        [self] {
            if (UILevelCompletePanel* panel = self.Get()) panel->ShowLooseButton();
        },
        delay);

    SetMultiplyButtonActive(true);
    if (UICashView* result = _multiplierResultView.Get()) result->SetPrefix(Localization::Get("get") + " ");

    // Has to come before the trade is judged and the prize computed below, as both read _level.
    TakeCurrentLevel();
    if (UIMultiplyerMinigame* game = _multiplierGame.Get()) {
        // The arrow only picks the multiplier of a video: without videos it is not shown.
        game->GetGameObject()->SetActive(GameFeatures::RewardedVideos());
        game->Init();
    }

    const Level* level = _level.Get();
    const ExchangeController* exchange = level ? level->GetExchangeController() : nullptr;
    // Without a level or an exchange controller the trade counts as not good, which selects the
    // plainer headline, colour and picture.
    const bool good = exchange && exchange->IsAGoodTrade();
    if (Engine::Text* header = _header.Get()) {
        header->SetText(Localization::Get(good ? "amazing" : "good_trade"));
        header->SetColor(good ? _exelentTradeColor : _badTradeColor);
    }
    if (Engine::Image* picture = _emodjiImage.Get())
        picture->SetSprite(good ? _exelentEmodji : _badTradeEmoji);

    const int32_t prize = CurrentPrize();
    if (UICashView* profit = _profitView.Get()) profit->UpdateView(prize, true, true);
    // Set after the views are filled; until then UpdateView returns at once.
    _isVisible = true;
    // The trace records the fixed headline constants, not the translated text, so its output does
    // not depend on the language.
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("prize", {{"amount", prize},
                                       {"good_trade", good},
                                       {"headline", good ? kGoodTradeHeadline : kOtherTradeHeadline},
                                       {"player_value", exchange ? exchange->CurrentPlayerValue() : 0},
                                       {"bot_value", exchange ? exchange->CurrentBotValue() : 0}});
}

void UILevelCompletePanel::UpdateView() {
    if (!_isVisible) return;
    if (IAdsManager* ads = IAdsManager::Instance())
        if (Engine::Button* multiply = _multiplyButton.Get())
            multiply->SetInteractable(ads->IsCanShowRewarded(kMultiplyPlacement));
    // Taken again on each refresh, so the prize follows the manager's current level if that
    // changes while the panel is up.
    TakeCurrentLevel();
    if (UICashView* result = _multiplierResultView.Get()) {
        // With no minigame wired the factor is 1 and the view shows the plain prize.
        const int64_t value = _multiplierGame ? _multiplierGame->Value() : 1;
        // Does nothing while the product stays the same, so a steady frame writes no text.
        result->UpdateView(static_cast<int64_t>(CurrentPrize()) * value, true, true);
    }
}

void UILevelCompletePanel::OnHide() {
    if (UIEffectController* effects = UIEffectController::Instance()) effects->ResetCoins();
    _isVisible = false;
}

void UILevelCompletePanel::G_Multiply() {
    // Blocks a second request while a video is pending and a request after a payout has begun.
    if (_isRewardedClicked || _isPayoutStarted) return;
    _isRewardedClicked = true;

    // Otherwise the timer could switch the decline button on again while the video is being
    // requested or played.
    CancelLooseButtonReveal();
    // The multiplier is read later, in OnRewardedPaid, so the minigame is stopped at the moment of
    // the press.
    if (UIMultiplyerMinigame* game = _multiplierGame.Get()) game->StopGame();
    if (Engine::GameObject* loose = _looseButton.Get()) loose->SetActive(false);
    if (Engine::Button* multiply = _multiplyButton.Get()) multiply->GetGameObject()->SetActive(false);
    if (Engine::GameObject* tryToys = _tryToysButton.Get()) tryToys->SetActive(false);

    // Without an ads manager no video can play, so nothing is paid; the focus rule brings the
    // buttons back.
    IAdsManager* ads = IAdsManager::Instance();
    if (!ads) return;
    Engine::Ref<UILevelCompletePanel> self(this);
    // The payout hangs on the reward callback alone. If no reward comes, OnApplicationFocus
    // restores the buttons.
    ads->ShowRewarded(kMultiplyPlacement,
                      [self] {
                          if (UILevelCompletePanel* panel = self.Get()) panel->OnRewardedPaid();
                      },
                      {});
}

void UILevelCompletePanel::OnRewardedPaid() {
    _isRewardedViewed = true;
    // Continue already paid this show: a late reward must not pay it a second time.
    if (_isPayoutStarted) return;
    // Set before coins are credited, so a continue press during the coin flight is ignored.
    _isPayoutStarted = true;
    const int32_t value = _multiplierGame ? _multiplierGame->Value() : 1;
    // Widened before multiplying so that the product cannot overflow 32 bits. With a prize of 50
    // and a multiplier of 3, 150 is credited here and another 50 when the first coin lands, 200 in
    // total.
    const int64_t multiplied = static_cast<int64_t>(CurrentPrize()) * value;
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("multiply", {{"multiplier", value}, {"amount", multiplied}});
    AddCoins(multiplied);

    Engine::Ref<UILevelCompletePanel> self(this);
    UIEffectController* effects = UIEffectController::Instance();
    if (!effects) {
        // No effect to wait for: pay the rest and go on at once.
        AddCoins(CurrentPrize());
        StartNextLevel();
        return;
    }
    Engine::Button* multiply = _multiplyButton.Get();
    // G_Multiply has switched this button off, but its position still serves as the place the
    // coins fly from.
    const Engine::Vector3 from = multiply ? multiply->GetTransform()->Position() : GetTransform()->Position();
    effects->SpawnCoins(
        from,
        [self] {
            if (UILevelCompletePanel* panel = self.Get()) AddCoins(panel->CurrentPrize());
        },
        [] { LightHaptic(); },
        [] {
            if (GameManager* manager = GameManager::Instance()) manager->CreateLevelAndStart();
        });
}

void UILevelCompletePanel::G_continue() {
    // A pending video does not block continue. Setting the flag here makes OnRewardedPaid skip its
    // payout if the reward arrives afterwards.
    if (_isPayoutStarted) return;
    _isPayoutStarted = true;

    if (Engine::GameObject* tryToys = _tryToysButton.Get()) tryToys->SetActive(false);
    if (Engine::Button* multiply = _multiplyButton.Get()) multiply->GetGameObject()->SetActive(false);
    if (Engine::GameObject* loose = _looseButton.Get()) loose->SetActive(false);

    Engine::Ref<UILevelCompletePanel> self(this);
    // The way on, shared by both branches below and run after the coins. While the tutorial is
    // still needed the next level starts directly; otherwise it waits for the interstitial's
    // callback.
    auto goOn = [self] {
        UILevelCompletePanel* panel = self.Get();
        if (!panel) return;
        if (Level::IsTutorialNeeded() > 0) {
            panel->StartNextLevel();
            return;
        }
        Level::ShowInterstitial(kContinuePlacement, [self] {
            if (UILevelCompletePanel* p = self.Get()) p->StartNextLevel();
        });
    };
    UIEffectController* effects = UIEffectController::Instance();
    if (!effects) {
        // With no coin flight to trigger the credit, the prize is paid here, before moving on.
        AddCoins(CurrentPrize());
        goOn();
        return;
    }
    UICashView* profit = _profitView.Get();
    const Engine::Vector3 from = profit ? profit->GetTransform()->Position() : GetTransform()->Position();
    effects->SpawnCoins(
        from,
        [self] {
            if (UILevelCompletePanel* panel = self.Get()) AddCoins(panel->CurrentPrize());
        },
        [] { LightHaptic(); }, std::move(goOn));
}

// Stands outside the once-per-show rule: it neither reads nor sets _isPayoutStarted, so each call
// credits the prize.
void UILevelCompletePanel::G_SilentGetMoney() {
    AddCoins(CurrentPrize());
}

void UILevelCompletePanel::StartNextLevel() {
    if (GameManager* manager = GameManager::Instance()) manager->CreateLevelAndStart();
}

// Returning to the application without a paid reward, for example after a video closed early,
// makes the choices available again.
void UILevelCompletePanel::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    // Once this show's payout started the buttons stay off: pressing them again would pay twice.
    if (_isPayoutStarted) return;
    const bool restore = !_isRewardedViewed;
    SetMultiplyButtonActive(restore);
    // The decline button returns at once here, without waiting for NoThanksDelay.
    if (Engine::GameObject* loose = _looseButton.Get()) loose->SetActive(restore);
    if (restore) {
        // Without this G_Multiply would go on ignoring presses for the rest of the show.
        _isRewardedClicked = false;
        SetTryToysButtonActive(true);
    }
}

void UILevelCompletePanel::SetTryToysButtonActive(bool active) {
    if (Engine::GameObject* tryToys = _tryToysButton.Get())
        tryToys->SetActive(active && GameFeatures::TryToysMode());
}

void UILevelCompletePanel::SetMultiplyButtonActive(bool active) {
    if (Engine::Button* multiply = _multiplyButton.Get())
        multiply->GetGameObject()->SetActive(active && GameFeatures::RewardedVideos());
}

}  // namespace Game
