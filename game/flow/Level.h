#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/flow/BaseLevel.h"
#include "game/flow/CameraManager.h"
#include "game/flow/LevelTimer.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/RaycastObjectManager.h"
#include "platform/engine/Engine.h"
#include "sdk/analytics/AnalyticsTypes.h"

namespace Game {

struct ShopItemConfig;

// A trading level: the table with the exchange, the countdown, the level camera and light and
// the win particles. Starts the trade, runs the timeout and the dilemma, and ends the level by
// a win (after the final sequence) or a fail (a Cancel, a timeout with a side empty, or the
// player leaving). Win and fail each happen at most once.
class BotController;
class ButtonForPress;
class Final;
class Item;
class Player;

class Level : public BaseLevel {
public:
    // ---- static notifications ----
    // The countdown ran out with both sides on the table: the player must Accept or Cancel.
    static Engine::Event<>& OnTimerDilema() { return _onTimerDilema.Get(); }
    static Engine::Event<>& OnTutorialNeeded() { return _onTutorialNeeded.Get(); }
    static Engine::Event<>& OnPlayerFinishedSwiping() { return _onPlayerFinishedSwiping.Get(); }
    // Called (when set) as the deal closes and when a level fails.
    static std::function<void()>& OnGameFinished() { return _onGameFinished.Get(); }
    static void SetOnGameFinished(std::function<void()> fn) { _onGameFinished = std::move(fn); }
    // The trading tutorial runs while this reads greater than 0 ("IsNeedTutorial_TRADING_GAME",
    // 1 when missing). Writing stores and flushes at once.
    static int32_t IsTutorialNeeded();
    static void SetIsTutorialNeeded(int32_t value);
    static bool IsTutorialRunning() { return IsTutorialNeeded() > 0; }

    // ---- outcome notifications; cleared when the component is disabled ----
    Engine::Event<>& OnLevelWin() { return _onLevelWin; }
    Engine::Event<>& OnLevelStart() { return _onLevelStart; }
    Engine::Event<>& OnLevelFail() { return _onLevelFail; }

    // ---- scene wiring ----
    ExchangeController* GetExchangeController() const { return _exchangeController.Get(); }
    void SetExchangeController(ExchangeController* exchange) { _exchangeController = exchange; }
    Game::CameraManager* GetCameraManager() const { return _cameraManager.Get(); }
    void SetCameraManager(Game::CameraManager* manager) { _cameraManager = manager; }
    Engine::GameObject* Camera() const { return _camera.Get(); }
    void SetCamera(Engine::GameObject* camera) { _camera = camera; }
    Engine::GameObject* Light() const { return _light.Get(); }
    void SetLight(Engine::GameObject* light) { _light = light; }
    LevelTimer* GetLevelTimer() const { return _levelTimer.Get(); }
    void SetLevelTimer(LevelTimer* timer) { _levelTimer = timer; }
    BotController* GetBotController() const;
    void SetBotController(BotController* bot);
    // The closing show of a closed deal.
    Game::Final* GetFinal() const;
    void SetFinal(Game::Final* final);
    // The player component of this object (taken at initialization).
    Game::Player* GetPlayer() const;
    // The pointer ray manager of this object (taken at initialization).
    RaycastObjectManager* GetRaycastObjectManager() const { return _raycastObjectManager.Get(); }
    bool UseTimer() const { return _useTimer; }
    void SetUseTimer(bool value) { _useTimer = value; }
    void SetParticleSystems(std::vector<Engine::GameObject*> objects);
    const std::vector<Engine::Ref<Engine::GameObject>>& ParticleSystems() const { return _particleSystems; }

    bool IsLevelInDelemaMode() const { return _isLevelInDelemaMode; }
    bool IsLevelWinHandled() const { return _isLevelWinEventInvoked; }
    bool IsLevelFailHandled() const { return _isLevelFailEventInvoked; }

    // ---- operations ----
    void ActivateLightAndCamera(bool active);
    void SetWinParticles(bool state);
    // The drag code calls this during the tutorial when a toy leaves the inventory strip.
    void OnPlayerAddedObjectToTable() { OnPlayerFinishedSwiping().Invoke(); }
    // Starts the countdown with the configured LevelTimer seconds.
    void StartLevelTimer();
    // The deal closed (both traders accepted).
    void ActivateFinalStage();
    // Called by the final sequence.
    void WinLevel();
    void FailLevel(bool isLeave = false);
    // The fail of a trader's Cancel or of the timeout: at once in the tutorial, else after an
    // interstitial with the placement (its close callback also runs when none is shown).
    void FailLevelBehindInterstitial(std::string_view placement);
    // The one door to interstitials from the level and its table (the final sequence's win
    // goes through it too).
    static void ShowInterstitial(std::string_view placement, std::function<void()> onClosed);

protected:
    void OnInitialize() override;
    void PrepareLevelStart() override;
    void OnDisable() override;

private:
    void OnTimerEnd();
    // The shop entries of one side's toys on the table (toys without an entry are left out).
    static std::vector<const ShopItemConfig*> ShopItemsOf(const ExchangeController::ItemList& side);
    void SetTableButtonsActive(bool active);
    void TraceLevel(const char* event) const;
    void SendLevelStartEvent() const;
    void SendLevelCompletedEvent(bool isWin) const;
    void SendLevelLeaveEvent() const;
    void SendLevelAchievedEvent() const;
    int32_t LevelIndex() const;
    OrvixSDK::Module::Analytics::LevelAnalyticsParams AnalyticsParams() const;

    Engine::Ref<ExchangeController> _exchangeController;
    Engine::Ref<Game::CameraManager> _cameraManager;
    Engine::Ref<Engine::GameObject> _camera;
    Engine::Ref<Engine::GameObject> _light;
    Engine::Ref<LevelTimer> _levelTimer;
    Engine::Ref<BotController> _botController;
    Engine::Ref<Game::Final> _final;
    Engine::Ref<Game::Player> _player;
    Engine::Ref<RaycastObjectManager> _raycastObjectManager;  // of this object
    bool _useTimer = true;
    std::vector<Engine::Ref<Engine::GameObject>> _particleSystems;
    std::vector<Engine::Ref<ButtonForPress>> _buttonForPresses;  // found among the descendants

    Engine::Event<> _onLevelWin;
    Engine::Event<> _onLevelStart;
    Engine::Event<> _onLevelFail;
    Engine::Subscription _timerEndSubscription;
    bool _isLevelWinEventInvoked = false;
    bool _isLevelFailEventInvoked = false;
    bool _isLevelInDelemaMode = false;

    inline static Engine::Static<Engine::Event<>> _onTimerDilema{};
    inline static Engine::Static<Engine::Event<>> _onTutorialNeeded{};
    inline static Engine::Static<Engine::Event<>> _onPlayerFinishedSwiping{};
    inline static Engine::Static<std::function<void()>> _onGameFinished{};
};

}  // namespace Game
