/*
 * Declares the indicator's widgets, unit data and ad state. The setters wire the widgets, each of
 * which may be left unset, and Init binds the unit before a presentation is chosen. The G_ methods
 * handle the two kinds of purchase, and the queries work from the controller's current level, so
 * their answers can change after each upgrade.
 */
#pragma once

#include <string>
#include <string_view>

#include "game/meta/HomeCustomizationSystemConfig.h"
#include "game/meta/UIFilledProgressbar.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Game {

class HomeCustomizationController;
class PlayerProfileSystem;

// The indicator floating above one house unit: its name, level and progress, and the button
// that builds its next level for coins or, when the menu offers it, for a rewarded video. It is
// in one of three presentations: coin upgrade (Refresh), video offer (TryEnableVideoUnlock) or
// passive (SetInavtive).
class UIHomeUnitHud : public Engine::Component {
public:
    // Used for both the availability check and the showing, so the two ask about the same
    // placement.
    static constexpr std::string_view kVideoPlacement = "ROOM_UPGRADE";
    // Seconds between ad checks, in the active poll and in the passive retry alike.
    static constexpr float kRewardCheckInterval = 0.5f;
    // Seconds from the reward callback to the free upgrade.
    static constexpr float kVideoUpgradeDelay = 1.0f;

    // Wiring (the indicator template sets these).
    void SetUpgradePriceText(Engine::Text* t) { _upgradePriceText = t; }
    void SetVideoUpgradePriceText(Engine::Text* t) { _videoUpgradePriceText = t; }
    void SetUnitNameText(Engine::Text* t) { _unitName = t; }
    void SetUpgradeDescriptionText(Engine::Text* t) { _upgradeDeacription = t; }
    void SetUnitIcon(Engine::Image* i) { _unitIcon = i; }
    void SetUpgradeProgress(UIFilledProgressbar* p) { _upgradeProgress = p; }
    void SetUpdateProgressInfo(Engine::Text* t) { _updateProgressInfo = t; }
    void SetVideoUpgradeButton(Engine::Button* b) { _videoUpgrade = b; }
    void SetCoinsUpdateButton(Engine::Button* b) { _coinsUpdate = b; }
    void SetNotifier(Engine::GameObject* go) { _notifier = go; }
    void SetDoneObject(Engine::GameObject* go) { _doneObject = go; }

    Engine::Text* UpgradePriceText() const { return _upgradePriceText.Get(); }
    Engine::Text* VideoUpgradePriceText() const { return _videoUpgradePriceText.Get(); }
    Engine::Text* UnitNameText() const { return _unitName.Get(); }
    Engine::Text* UpdateProgressInfo() const { return _updateProgressInfo.Get(); }
    UIFilledProgressbar* UpgradeProgress() const { return _upgradeProgress.Get(); }
    Engine::Button* VideoUpgradeButton() const { return _videoUpgrade.Get(); }
    Engine::Button* CoinsUpdateButton() const { return _coinsUpdate.Get(); }
    Engine::GameObject* Notifier() const { return _notifier.Get(); }
    const std::string& UnitId() const { return _uId; }
    // Starts true, so ad polling can begin before a presentation is chosen; only the passive state
    // clears it.
    bool IsActive() const { return _isActive; }
    // The last polled answer, which may be up to one check interval old; G_VideoUpgrade asks the
    // ads manager afresh.
    bool HasRewarded() const { return _hasRewarded; }

    // A null controller or an unknown id is accepted: the object is then named after the id and
    // its texts stay as they were.
    void Init(const std::string& id, Engine::RectTransform* parent, HomeCustomizationController* controller,
              Engine::Canvas* parentCanvas);
    void UpdateView();
    bool IsCompleted() const;
    bool IsPlayerHasMoneyForUpdate() const;
    bool IsFullyUpdate() const;
    // Null when there is no controller or it has no entry for the next level, so test it before
    // reading a price.
    const HouseUnitItem* GetNextUpgradeInfo() const;

    void Refresh();
    void SetInavtive();
    void TryEnableVideoUnlock();
    void G_Update();
    void G_VideoUpgrade();
    void ForcedUpgrade();
    void ResetInvoke();

    bool ReceiveMessage(std::string_view name) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    Engine::Routine RewardCheck();
    bool AdsCanShowVideo() const;
    PlayerProfileSystem* SaveSystem() const;
    void RefreshMenu() const;

    Engine::Ref<Engine::Text> _upgradePriceText;
    Engine::Ref<Engine::Text> _videoUpgradePriceText;
    Engine::Ref<Engine::Text> _unitName;
    Engine::Ref<Engine::Text> _upgradeDeacription;
    Engine::Ref<Engine::Image> _unitIcon;
    Engine::Ref<UIFilledProgressbar> _upgradeProgress;
    Engine::Ref<Engine::Text> _updateProgressInfo;
    Engine::Ref<Engine::Button> _videoUpgrade;
    Engine::Ref<Engine::Button> _coinsUpdate;
    Engine::Ref<Engine::GameObject> _notifier;
    Engine::Ref<Engine::GameObject> _doneObject;
    std::string _uId;
    Engine::Ref<HomeCustomizationController> _controller;
    // Meaningful only while _hasUnit is true; otherwise it is a default-made unit.
    HouseUnit _unit;
    bool _hasUnit = false;
    Engine::Ref<PlayerProfileSystem> _saveSystem;
    Engine::RoutineHandle _rewardCheck{};
    // Guards against a second poll, and must be reset wherever the routine ends or is dropped.
    bool _rewardCheckRunning = false;
    // Set only while a retry is pending; ResetInvoke tests it before stopping anything.
    Engine::RoutineHandle _videoRetry{};
    bool _isActive = true;
    bool _hasRewarded = false;
    Engine::Ref<Engine::RectTransform> _rect;
};

}  // namespace Game
