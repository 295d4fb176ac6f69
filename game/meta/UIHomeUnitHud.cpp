/*
 * Keeps one house unit's indicator in step with the home controller, the coin balance and the
 * rewarded ads. Init has to run first: it stores the controller and a copy of the unit, without
 * which UpdateView returns early. Refresh, SetInavtive and TryEnableVideoUnlock then choose the
 * visible buttons and set _isActive, which gates the notifier and the ad poll in FixedUpdate.
 * Coins are spent in G_Update, while a watched video leads from G_VideoUpgrade to ForcedUpgrade;
 * both paths end by redrawing the menu. _hasRewarded is the shared ad answer, renewed by
 * RewardCheck while active and by the retry while passive.
 */
#include "game/meta/UIHomeUnitHud.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "game/ads/IAdsManager.h"
#include "game/flow/BaseGameManager.h"
#include "game/foundation/DelayHelper.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/UIFilledProgressbar.h"
#include "game/ui/Localization.h"
#include "game/ui/UIMainMenuPanel.h"
#include "platform/engine/Trace.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned because tolower is undefined for negative char values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void Show(Engine::Text* text, bool on) {
    if (text) text->GetGameObject()->SetActive(on);
}
void Show(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Visibility and clickability are separate so that the passive state can show the coin button
// without letting it be pressed.
void Show(Engine::Button* button, bool on, bool interactable) {
    if (!button) return;
    button->GetGameObject()->SetActive(on);
    button->SetInteractable(interactable);
}

}  // namespace

// Prefers the profile stored by Init and asks the manager again when that reference is empty, so
// callers must still handle null.
PlayerProfileSystem* UIHomeUnitHud::SaveSystem() const {
    if (PlayerProfileSystem* system = _saveSystem.Get()) return system;
    BaseGameManager* manager = BaseGameManager::Instance();
    return manager ? manager->ProfileSystem() : nullptr;
}

bool UIHomeUnitHud::AdsCanShowVideo() const {
    IAdsManager* ads = IAdsManager::Instance();
    return ads && ads->IsCanShowRewarded(kVideoPlacement);
}

void UIHomeUnitHud::RefreshMenu() const {
    HomeCustomizationController* controller = _controller.Get();
    UIMainMenuPanel* menu = controller ? controller->PanelInstance() : nullptr;
    if (menu) menu->UpdateView();
}

void UIHomeUnitHud::Init(const std::string& id, Engine::RectTransform* parent, HomeCustomizationController* controller,
                         Engine::Canvas*) {
    _uId = id;
    _controller = controller;
    _rect = Engine::UI::Rect(GetGameObject());
    const HouseUnit* unit = controller ? controller->GetUnit(id) : nullptr;
    _hasUnit = unit != nullptr;
    // This is a copy: name, icon and level count come from it later, while the level reached is
    // asked of the controller each time.
    if (unit) _unit = *unit;
    BaseGameManager* manager = BaseGameManager::Instance();
    if (PlayerProfileSystem* system = manager ? manager->ProfileSystem() : nullptr) {
        _saveSystem = system;
        system->LoadProgress();
    }
    GetGameObject()->SetName(_hasUnit ? _unit.UnitName : id);
    UpdateView();
    if (UIMainMenuPanel* menu = controller ? controller->PanelInstance() : nullptr) menu->AddUnit(this);

    Engine::Transform* target = controller && _hasUnit ? controller->GetFollowTarget(Lower(_unit.UniqueId)) : nullptr;
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::RectTransform* rect = _rect.Get();
    if (target && camera && parent && rect) {
        Engine::Vector3 viewport = camera->WorldToViewportPoint(target->Position());
        if (viewport.z < 0) viewport = viewport * -1.0f;
        // Anchored at the viewport point of the parent, so the indicator stays over its unit
        // when the canvas is rescaled to the window after this (window start-up, resizes).
        rect->SetAnchorMin({viewport.x, viewport.y});
        rect->SetAnchorMax({viewport.x, viewport.y});
        // With both anchors on one point, a zero offset puts the pivot there: viewport (0.25, 0.5)
        // is a quarter across and halfway up the parent.
        rect->SetAnchoredPosition({0, 0});
    }
}

void UIHomeUnitHud::UpdateView() {
    HomeCustomizationController* controller = _controller.Get();
    if (!controller || !_hasUnit) return;
    const int32_t n = controller->GetNextLevel(_uId);
    if (Engine::Text* name = _unitName.Get()) name->SetText(Localization::Get("loc_" + Lower(_unit.UnitName)));
    if (Engine::Text* description = _upgradeDeacription.Get()) description->SetText(_unit.UnitName);
    if (Engine::Image* icon = _unitIcon.Get()) icon->SetSprite(_unit.Icon);
    // Without a next level the price text keeps its old number; SetInavtive hides that text once
    // the unit is completed.
    if (const HouseUnitItem* next = controller->GetUpgradeDescrition(n, _uId))
        if (Engine::Text* price = _upgradePriceText.Get()) price->SetText(std::to_string(next->UpgradePrice));
    // The next level n counts from 0 and the bar shows the steps behind it: with 5 levels and n =
    // 3 the fill is (3 - 1) / (5 - 1) = 0.5. Both n = 0 and n = 1 give an empty bar, and a unit
    // with a single level stays at 0 rather than dividing by zero.
    const int32_t levels = static_cast<int32_t>(_unit.Levels.size());
    if (UIFilledProgressbar* progress = _upgradeProgress.Get())
        progress->SetValue(levels > 1 ? static_cast<float>(std::max(n - 1, 0)) / static_cast<float>(levels - 1) : 0.0f);
    if (Engine::Text* info = _updateProgressInfo.Get()) {
        std::string format = Localization::Get("lvl_format");
        // Only the first {0} is replaced, by the level counted from 1, so n = 3 reads 4. A text
        // without the mark is shown unchanged.
        const size_t at = format.find("{0}");
        if (at != std::string::npos) format.replace(at, 3, std::to_string(n + 1));
        info->SetText(format);
    }
}

// Without a controller the unit counts as completed, which makes SetInavtive hide the indicator
// and FixedUpdate do nothing.
bool UIHomeUnitHud::IsCompleted() const {
    const HomeCustomizationController* controller = _controller.Get();
    return !controller || controller->IsCompleted(_uId);
}

const HouseUnitItem* UIHomeUnitHud::GetNextUpgradeInfo() const {
    const HomeCustomizationController* controller = _controller.Get();
    return controller ? controller->GetUpgradeDescrition(controller->GetNextLevel(_uId), _uId) : nullptr;
}

bool UIHomeUnitHud::IsFullyUpdate() const { return GetNextUpgradeInfo() == nullptr; }

// Exactly the price is enough. A missing next level or profile counts as not affordable, so
// Refresh falls back to the passive state.
bool UIHomeUnitHud::IsPlayerHasMoneyForUpdate() const {
    const HouseUnitItem* next = GetNextUpgradeInfo();
    const PlayerProfileSystem* system = SaveSystem();
    return next && system && system->SoftCurrency() >= next->UpgradePrice;
}

// Cancels the pending video retry; left running, it would switch the indicator back to the video
// offer after another presentation was chosen.
void UIHomeUnitHud::ResetInvoke() {
    if (_videoRetry) StopRoutine(_videoRetry);
    _videoRetry = {};
}

// Offers the coin upgrade if it is affordable: at price 100, a balance of 100 enables the button,
// while 99 ends in SetInavtive with the button visible but dead.
void UIHomeUnitHud::Refresh() {
    ResetInvoke();
    GetGameObject()->SetActive(true);
    Show(_videoUpgrade.Get(), false, false);
    Show(_videoUpgradePriceText.Get(), false);
    UpdateView();
    const bool a = !IsCompleted() && IsPlayerHasMoneyForUpdate();
    Show(_coinsUpdate.Get(), a, a);
    Show(_upgradePriceText.Get(), a);
    Show(_notifier.Get(), a);
    if (!a)
        SetInavtive();
    else
        _isActive = true;
}

// Clearing _isActive also lets the RewardCheck loop run out. A completed unit is switched off
// entirely; an unaffordable one stays visible with its price.
void UIHomeUnitHud::SetInavtive() {
    ResetInvoke();
    UpdateView();
    _isActive = false;
    Show(_notifier.Get(), false);
    Show(_videoUpgrade.Get(), false, false);
    Show(_videoUpgradePriceText.Get(), false);
    Show(_coinsUpdate.Get(), true, false);
    const bool completed = IsCompleted();
    Show(_upgradePriceText.Get(), !completed);
    GetGameObject()->SetActive(!completed);
}

// Lays out the video offer first, then falls back to the passive state if no video is ready or the
// unit is completed. In the fallback a retry calls this method again every kRewardCheckInterval
// until a video turns up, the unit is completed or another presentation cancels it.
void UIHomeUnitHud::TryEnableVideoUnlock() {
    UpdateView();
    GetGameObject()->SetActive(true);
    Show(_coinsUpdate.Get(), false, false);
    Show(_videoUpgrade.Get(), true, true);
    Show(_videoUpgradePriceText.Get(), true);
    Show(_upgradePriceText.Get(), false);
    const bool a = _hasRewarded && !IsCompleted();
    Show(_notifier.Get(), a);
    if (a) {
        _isActive = true;
        ResetInvoke();
        return;
    }
    SetInavtive();
    if (!GetGameObject()->ActiveInHierarchy()) return;  // a routine cannot run on a switched-off indicator
    Engine::Ref<UIHomeUnitHud> self(this);
    _videoRetry = DelayHelper::DelayCall(
        this,
        [self] {
            if (UIHomeUnitHud* hud = self.Get()) {
                // The handle is cleared before the call below because that call reaches
                // ResetInvoke, which would otherwise stop the very routine running this lambda.
                hud->_videoRetry = {};
                // FixedUpdate does no polling in the passive state, so the retry has to renew the
                // ad answer itself.
                hud->_hasRewarded = hud->AdsCanShowVideo();
                hud->TryEnableVideoUnlock();
            }
        },
        kRewardCheckInterval);
}

// The balance is checked again at the press, since it may have changed after the button was
// enabled. The menu is redrawn even when nothing was bought.
void UIHomeUnitHud::G_Update() {
    const HouseUnitItem* next = GetNextUpgradeInfo();
    PlayerProfileSystem* system = SaveSystem();
    HomeCustomizationController* controller = _controller.Get();
    if (next && system && controller && system->SoftCurrency() >= next->UpgradePrice) {
        const int32_t price = next->UpgradePrice;
        // Read before Upgrade, so the trace names the level being bought and not the one after it.
        const int32_t level = controller->GetNextLevel(_uId);
        system->AddSoftCurrency(-price);
        controller->Upgrade(_uId);
        if (Engine::Trace::Enabled())
            Engine::Trace::Write("home", {{"event", "upgraded"}, {"unit", _uId}, {"level", level}, {"price", price}});
    }
    RefreshMenu();
}

// Nothing is upgraded here: the reward callback only starts a delay that ends in ForcedUpgrade.
// The callbacks hold references, not raw pointers, because the indicator or the controller may be
// gone by the time they run.
void UIHomeUnitHud::G_VideoUpgrade() {
    IAdsManager* ads = IAdsManager::Instance();
    if (!ads || !ads->IsCanShowRewarded(kVideoPlacement)) return;
    Engine::Ref<UIHomeUnitHud> self(this);
    Engine::Ref<HomeCustomizationController> controller = _controller;
    ads->ShowRewarded(
        kVideoPlacement,
        [self, controller] {
            // The delay runs on the home controller, which stays on while the indicator may
            // be switched off, so a watched video always pays out.
            Engine::Component* host = controller.Get();
            if (!host) host = self.Get();
            if (!host) return;
            DelayHelper::DelayCall(
                host,
                [self] {
                    if (UIHomeUnitHud* hud = self.Get()) hud->ForcedUpgrade();
                },
                kVideoUpgradeDelay);
        },
        {});
}

// Upgrades without charging coins. Completion is checked again because a coin purchase may have
// finished the unit during the video or the delay.
void UIHomeUnitHud::ForcedUpgrade() {
    HomeCustomizationController* controller = _controller.Get();
    if (controller && !controller->IsCompleted(_uId)) {
        const int32_t level = controller->GetNextLevel(_uId);
        controller->Upgrade(_uId);
        if (Engine::Trace::Enabled())
            Engine::Trace::Write("home", {{"event", "upgraded"}, {"unit", _uId}, {"level", level}, {"video", true}});
    }
    RefreshMenu();
}

// Returns true only for the message it handled, which triggers a redraw without changing the
// presentation.
bool UIHomeUnitHud::ReceiveMessage(std::string_view name) {
    if (name != "UpdateView") return false;
    UpdateView();
    return true;
}

void UIHomeUnitHud::OnEnable() { _hasRewarded = AdsCanShowVideo(); }

void UIHomeUnitHud::OnDisable() {
    // Routines of this component stop with it.
    _rewardCheck = {};
    // If this stayed true, FixedUpdate would not start a new poll after the indicator is switched
    // on again.
    _rewardCheckRunning = false;
    _videoRetry = {};
}

void UIHomeUnitHud::FixedUpdate() {
    if (IsCompleted() || !_isActive) return;
    // The flag is set before the start so that later ticks do not add a second poll. Once running,
    // the poll goes on after a video is found, so it also notices when that video is no longer
    // available.
    if (!_hasRewarded && !_rewardCheckRunning) {
        _rewardCheckRunning = true;
        _rewardCheck = StartRoutine(RewardCheck());
    }
    Show(_notifier.Get(), (IsPlayerHasMoneyForUpdate() || _hasRewarded) && _isActive);
}

// Ends at the first wake-up after _isActive turns false; if the indicator becomes active again
// within the wait, the same loop simply carries on.
Engine::Routine UIHomeUnitHud::RewardCheck() {
    while (_isActive) {
        _hasRewarded = AdsCanShowVideo();
        co_await Engine::Seconds{kRewardCheckInterval};
    }
    _rewardCheckRunning = false;
}

}  // namespace Game
