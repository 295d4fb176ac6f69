/*
 * Runs one trade from a cleared table to a win or a fail. OnInitialize hooks the table's parts up
 * to the level; PrepareLevelStart then opens the gameplay panel, listens for the end of the
 * countdown and reports the start. A timeout goes through OnTimerEnd to a fail or to the dilemma,
 * while a closed deal goes through ActivateFinalStage and ends in WinLevel. WinLevel and FailLevel
 * each keep a flag, so a repeated call does not report the same outcome twice. Scene parts are
 * looked up through a Ref at each use and skipped when absent.
 */
#include "game/flow/Level.h"

#include <nlohmann/json.hpp>

#include "game/ads/AdsManager.h"

#include "platform/engine/Trace.h"

#include <string>

#include "game/flow/BaseGameManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/LevelTime.h"
#include "game/flow/LevelTimer.h"
#include "game/meta/ShopController.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/Final.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"
#include "game/trading/RaycastObjectManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGamePlayPanel.h"
#include "game/ui/UiFadePanel.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/core/Orvix.h"

namespace Game {

namespace {
// Renaming this key would bring the tutorial back for players who have finished it, since a
// missing value reads as 1.
constexpr const char* kTutorialKey = "IsNeedTutorial_TRADING_GAME";
}

int32_t Level::IsTutorialNeeded() {
    return Engine::PlayerPrefs::GetInt(kTutorialKey, 1);
}

void Level::SetIsTutorialNeeded(int32_t value) {
    Engine::PlayerPrefs::SetInt(kTutorialKey, value);
    Engine::PlayerPrefs::Save();
}

BotController* Level::GetBotController() const {
    return _botController.Get();
}

void Level::SetBotController(BotController* bot) {
    _botController = bot;
}

Game::Final* Level::GetFinal() const {
    return _final.Get();
}

void Level::SetFinal(Game::Final* final) {
    _final = final;
}

Game::Player* Level::GetPlayer() const {
    return _player.Get();
}

// Replaces the whole list. Null entries do no harm, as SetWinParticles checks each one before use.
void Level::SetParticleSystems(std::vector<Engine::GameObject*> objects) {
    _particleSystems.clear();
    for (Engine::GameObject* go : objects) _particleSystems.emplace_back(go);
}

// MainMenuSceneController switches these off while the menu view is shown and on again when a
// level starts.
void Level::ActivateLightAndCamera(bool active) {
    if (Engine::GameObject* camera = _camera.Get()) camera->SetActive(active);
    if (Engine::GameObject* light = _light.Get()) light->SetActive(active);
}

void Level::SetWinParticles(bool state) {
    for (auto& particles : _particleSystems)
        if (Engine::GameObject* go = particles.Get()) go->SetActive(state);
}

int32_t Level::LevelIndex() const {
    BaseGameManager* manager = BaseGameManager::Instance();
    return manager ? manager->CurrentLevelID() : 0;
}

void Level::OnInitialize() {
    // A fresh table: no toy of an earlier trade stays in the scene.
    for (Item* item : GetWorld().FindObjectsOfType<Item>())
        if (item->IsActiveAndEnabled()) GetWorld().Destroy(item->GetGameObject());
    // Stops any countdown left from an earlier run before the new trade is set up.
    if (LevelTimer* timer = _levelTimer.Get()) timer->Init();
    if (ExchangeController* exchange = _exchangeController.Get()) exchange->Init(this);
    // On a first initialization GetPlayer returns null until this line. The exchange is set up
    // before it, the bot and the final sequence after it, so only those two can read the player in
    // their Init.
    _player = GetComponent<Game::Player>();
    if (BotController* bot = _botController.Get()) bot->Init(this);
    if (Game::Final* final = _final.Get()) final->Init(this);
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
    // Rebuilt from empty, so a second initialization does not list a button twice.
    _buttonForPresses.clear();
    for (ButtonForPress* button : GetGameObject()->GetComponentsInChildren<ButtonForPress>()) {
        button->Init();
        _buttonForPresses.emplace_back(button);
    }
    if (CameraManager* cameras = _cameraManager.Get()) cameras->MoveCameraToPosition(CameraState::Menu, 0);
    _raycastObjectManager = GetComponent<RaycastObjectManager>();
}

void Level::PrepareLevelStart() {
    SetWinParticles(false);
    if (BotController* bot = _botController.Get()) bot->EnableBotLogic();
    UIController::ShowPanel(UIPanelType::GAMEPLAY_PANEL);
    if (LevelTimer* timer = _levelTimer.Get()) {
        // The callback holds a Ref instead of `this`, so it does nothing once the level is gone.
        // It has to be subscribed at each start because LevelTimer::StopTimer removes every
        // subscriber. The countdown itself does not begin here but in StartLevelTimer.
        Engine::Ref<Level> self(this);
        _timerEndSubscription = timer->OnTimerEnd().Subscribe([self] {
            if (Level* level = self.Get()) level->OnTimerEnd();
        });
    }
    SetTableButtonsActive(true);
    if (CameraManager* cameras = _cameraManager.Get())
        cameras->MoveCameraToPosition(CameraState::Gameplay, 1);
    Game::Player* player = _player.Get();
    if (!IsTutorialRunning()) {
        if (player) player->SetButtonsActive(true, true, true);
    } else {
        // All three buttons go off before OnTutorialNeeded is raised, so what its subscribers
        // switch on afterwards stays on.
        if (player) {
            player->SetButtonsActive(false, false, false);
            player->SetButtonScalingAnamation(false, false, false);
        }
        OnTutorialNeeded().Invoke();
    }
    if (RaycastObjectManager* rays = _raycastObjectManager.Get()) rays->SetIsActive(true);
    // Must run before a result is sent: the completed and leave events read TimeInLevel, which
    // would otherwise give 0 or count from an earlier level's start.
    LevelTime::StartTimer();
    SendLevelStartEvent();
    _onLevelStart.Invoke();
    // The gameplay panel may show the rate-us popup now; the player's buttons wait for it.
    UIController* ui = UIController::Instance();
    // The cast gives null when there is no controller or another panel is current, and the popup
    // is then not tried.
    if (auto* gameplay = dynamic_cast<UIGamePlayPanel*>(ui ? ui->CurrentPanel() : nullptr)) {
        Engine::Ref<Game::Player> playerRef(player);
        gameplay->TryShowRateUs(
            [playerRef] {
                if (Game::Player* p = playerRef.Get()) p->SetButtonsActive(false, false, false);
            },
            [playerRef] {
                if (Game::Player* p = playerRef.Get()) p->SetButtonsActive(true, true, true);
            });
    }
}

// Reaches the buttons found by the last OnInitialize; one added to the scene later is not switched
// until the level is initialized again.
void Level::SetTableButtonsActive(bool active) {
    for (auto& ref : _buttonForPresses)
        if (ButtonForPress* button = ref.Get()) button->SetIsActive(active);
}

void Level::OnTimerEnd() {
    // The countdown leaves IsTimerStarted true when it runs out, and StopTimer resets it. It also
    // drops the OnTimerEnd subscribers, this level's included.
    if (LevelTimer* timer = _levelTimer.Get()) timer->StopTimer();
    ExchangeController* exchange = _exchangeController.Get();
    // A missing exchange counts as empty. With a player value of 120 and a bot value of 0 the
    // level fails; with 120 and 80 it goes on to the dilemma.
    const bool sideEmpty =
        !exchange || exchange->CurrentPlayerValue() == 0 || exchange->CurrentBotValue() == 0;
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("trade", {{"event", "timeout"}, {"dilemma", !sideEmpty}});
    if (sideEmpty) {
        FailLevelBehindInterstitial("LEVEL_TRADE_FAIL");
        return;
    }
    // The flag and the buttons are set before the event, so subscribers of OnTimerDilema already
    // find the level in this mode.
    _isLevelInDelemaMode = true;
    if (Game::Player* player = _player.Get()) player->SetButtonsActive(false, true, true);
    OnTimerDilema().Invoke();
}

void Level::FailLevelBehindInterstitial(std::string_view placement) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("trade", {{"event", "fail"}, {"placement", placement}});
    // FailLevel stores 0 for the tutorial, so only the first failed trade takes this short way;
    // the next one goes through the interstitial.
    if (IsTutorialRunning()) {
        FailLevel(false);
        return;
    }
    // The level may be destroyed while the ad is open; the close callback then finds null and does
    // nothing.
    Engine::Ref<Level> self(this);
    ShowInterstitial(placement, [self] {
        if (Level* level = self.Get()) level->FailLevel(false);
    });
}

void Level::ShowInterstitial(std::string_view placement, std::function<void()> onClosed) {
    // Without an ads manager nothing is shown and the flow goes on at once, as it does when the
    // manager shows nothing.
    if (AdsManager* ads = AdsManager::GetInstance()) {
        // The callback is moved away here, so the return is needed: the call at the end must not
        // run on a moved-from function.
        ads->ShowInterstitial(placement, std::move(onClosed));
        return;
    }
    // Calling an empty std::function throws, hence the check.
    if (onClosed) onClosed();
}

// Keeps the order of the side and its duplicates, so two equal toys give two entries. The pointers
// are borrowed from the items, so the result should be used before those items are destroyed.
std::vector<const ShopItemConfig*> Level::ShopItemsOf(const std::vector<Engine::Ref<Engine::Component>>& side) {
    std::vector<const ShopItemConfig*> toys;
    toys.reserve(side.size());
    for (const auto& ref : side)
        if (auto* item = dynamic_cast<Item*>(ref.Get()))
            if (item->ShopItemConfig()) toys.push_back(item->ShopItemConfig().get());
    return toys;
}

void Level::StartLevelTimer() {
    LevelTimer* timer = _levelTimer.Get();
    if (!timer) return;
    // Without a game config the default of a fresh GameConfig is used, so the countdown still has
    // a length.
    const GameConfig* config = BaseGameManager::Config();
    timer->StartTimer(config ? config->LevelTimer : GameConfig{}.LevelTimer);
}

// Settles the deal but does not yet win the level: the final sequence calls WinLevel later. The
// toys therefore stay on the table here, and WinLevel clears the list.
void Level::ActivateFinalStage() {
    if (auto& finished = OnGameFinished()) finished();
    if (BotController* bot = _botController.Get()) bot->DisableBotPlayLogic();
    if (Game::Final* final = _final.Get()) final->ActivateFinalLogic();
    SetTableButtonsActive(false);
    // The player wins the bot's toys, one of each, and gives up the own ones for good: one
    // save, so a crash leaves the toys either before the deal or after it.
    if (ExchangeController* exchange = _exchangeController.Get()) {
        for (auto& ref : exchange->BotItemsOnTable())
            if (auto* item = dynamic_cast<Item*>(ref.Get())) item->SetIsCanCollectItem(true);
        // The order of the arguments matters: first the toys the player gives up, then the toys
        // won from the bot.
        if (ShopController* shop = ShopController::Instance())
            shop->CloseDeal(ShopItemsOf(exchange->PlayerItemsOnTable()), ShopItemsOf(exchange->BotItemsOnTable()));
    }
    // Stopping the timer also removes its subscribers, so a countdown still running cannot fail a
    // deal that has closed.
    if (LevelTimer* timer = _levelTimer.Get()) timer->StopTimer();
}

void Level::WinLevel() {
    // Stands before the guard, so the table list is emptied on a repeated call too.
    if (ExchangeController* exchange = _exchangeController.Get()) exchange->ClearItemsOnTable();
    if (_isLevelWinEventInvoked) return;
    if (LevelTimer* timer = _levelTimer.Get()) timer->StopTimer();
    if (IsTutorialRunning()) {
        if (AdsManager* ads = AdsManager::GetInstance()) ads->ResetInterstitialTimer();
        // From here on IsTutorialRunning is false, also for the subscribers of OnLevelWin below.
        SetIsTutorialNeeded(0);
    }
    SendLevelCompletedEvent(true);
    SendLevelAchievedEvent();
    // Subscribers run before the complete panel is shown; in FailLevel they run after the failed
    // panel.
    _onLevelWin.Invoke();
    UIController::ShowPanel(UIPanelType::LEVEL_COMPLETE_PANEL);
    _isLevelWinEventInvoked = true;
    if (CameraManager* cameras = _cameraManager.Get()) cameras->MoveCameraToPosition(CameraState::Menu, 1);
    CompleteLevel();
}

void Level::FailLevel(bool isLeave) {
    // A failed or abandoned tutorial counts as done.
    if (IsTutorialRunning()) SetIsTutorialNeeded(0);
    if (auto& finished = OnGameFinished()) finished();
    if (_isLevelFailEventInvoked) return;
    // A player who walks out is reported as leaving, not as having lost, so one fail sends one of
    // the two events.
    if (isLeave)
        SendLevelLeaveEvent();
    else
        SendLevelCompletedEvent(false);
    if (Game::Player* player = _player.Get()) player->SetButtonsActive(false, false, false);
    _isLevelFailEventInvoked = true;
    if (LevelTimer* timer = _levelTimer.Get()) timer->StopTimer();
    // The shop must receive its list while the toys still exist, as ShopItemsOf reads the entries
    // from them. Only then are both sides destroyed and the list cleared, so the exchange keeps no
    // references to destroyed toys.
    if (ExchangeController* exchange = _exchangeController.Get()) {
        // The player's toys go back into the collection, with any still in the air, in one
        // save; the bot's just go.
        if (ShopController* shop = ShopController::Instance())
            shop->ReturnItemsFromTable(ShopItemsOf(exchange->PlayerItemsOnTable()));
        for (auto& ref : exchange->PlayerItemsOnTable()) {
            Engine::Component* c = ref.Get();
            if (!c) continue;
            if (auto* item = dynamic_cast<Item*>(c)) item->SetIsCanCollectItem(true);
            GetWorld().Destroy(c->GetGameObject());
        }
        for (auto& ref : exchange->BotItemsOnTable()) {
            Engine::Component* c = ref.Get();
            if (!c) continue;
            if (auto* item = dynamic_cast<Item*>(c)) item->SetIsCanCollectItem(true);
            GetWorld().Destroy(c->GetGameObject());
        }
        exchange->ClearItemsOnTable();
    }
    UIController::ShowPanel(UIPanelType::LEVEL_FAILED_PANEL);
    _onLevelFail.Invoke();
    CompleteLevel();
}

// Listeners of these three events must subscribe again after the level was disabled. The static
// events are left alone because they do not belong to one level.
void Level::OnDisable() {
    _onLevelWin.Clear();
    _onLevelStart.Clear();
    _onLevelFail.Clear();
}

// ---- analytics ----

OrvixSDK::Module::Analytics::LevelAnalyticsParams Level::AnalyticsParams() const {
    // An index of 4 is passed as the number 5 and the text "4".
    const int32_t index = LevelIndex();
    return OrvixSDK::Module::Analytics::LevelAnalyticsParams(index + 1, std::to_string(index));
}

void Level::TraceLevel(const char* event) const {
    // The check comes first so that the fields are not built when tracing is off.
    if (Engine::Trace::Enabled()) Engine::Trace::Write("level", {{"event", event}, {"index", LevelIndex()}});
}

void Level::SendLevelStartEvent() const {
    TraceLevel("started");
    OrvixSDK::Module::Analytics::CommonEvents::NotifyLevelStart(AnalyticsParams());
}

void Level::SendLevelCompletedEvent(bool isWin) const {
    TraceLevel(isWin ? "won" : "failed");
    auto params = AnalyticsParams();
    // The time is added to the parameters before they are sent; the start event goes out without
    // it.
    params.WithTime(LevelTime::TimeInLevel());
    OrvixSDK::Module::Analytics::CommonEvents::NotifyLevelCompleted(params, isWin);
}

void Level::SendLevelLeaveEvent() const {
    TraceLevel("left");
    auto params = AnalyticsParams();
    params.WithTime(LevelTime::TimeInLevel());
    OrvixSDK::Module::Analytics::CommonEvents::NotifyLevelLeave(params);
}

void Level::SendLevelAchievedEvent() const {
    // The level's own AppsFlyer event, with the coins; skipped when AppsFlyer is not in the build.
    auto appsFlyer =
        OrvixSDK::Orvix::ServiceLocator().Resolve<OrvixSDK::Module::AppsFlyer::AppsFlyerAnalyticsService>();
    if (!appsFlyer) return;
    OrvixSDK::Module::Analytics::AnalyticsProperties properties;
    properties.Set("af_level", LevelIndex() + 1);
    // Stays 0 without a manager or a profile. WinLevel sends this before it raises OnLevelWin, so
    // coins granted by those subscribers are not included.
    int32_t coins = 0;
    if (BaseGameManager* manager = BaseGameManager::Instance())
        if (PlayerProfileSystem* profile = manager->ProfileSystem()) coins = profile->SoftCurrency();
    properties.Set("af_score", coins);
    appsFlyer->SendEvent("af_level_achieved", &properties);
}

}  // namespace Game
