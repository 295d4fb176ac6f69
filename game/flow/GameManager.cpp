/*
 * Brings the game up and moves the player between menu, trading and toys. OnAwake prepares sound
 * and interface, then calls the base Initialize, which leads to OnInitialize, where the first
 * level is created. The current mode ties the rest together: starting a level or the toys sets it,
 * and GoHome reads it to decide what is being left, then resets it on arrival at the menu.
 */
#include "game/flow/GameManager.h"

#include "game/flow/GameSettingsManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/ToyPlay.h"
#include "game/trading/BotController.h"
#include "game/ui/UIController.h"

namespace Game {

void GameManager::OnAwake() {
    GameSettingsManager::ApplySoundSetting();
    // The interface is set up first, since Initialize goes on to create a level and raise
    // OnInitialized.
    if (Game::UIController* ui = _uiController.Get()) ui->Initialize();
    Initialize();
}

void GameManager::OnInitialize() {
    // Comes before level creation, because a starting level runs the review check, which does
    // nothing without its module.
    if (_reviewModuleConfig) _reviewModuleConfig->CreateModule();
    _vibrationController = GetComponent<Game::VibrationController>();
    if (Game::ShopController* shop = _shopController.Get()) shop->Initialize(ProfileSystem());
    CreateCurrentLevel();
    if (Game::MainMenuSceneController* menu = _mainMenuSceneController.Get()) menu->Initialize();
    if (Game::HomeCustomizationController* home = _homeCustomizationController.Get()) home->Initialize();
    // Set before the event, so listeners that ask IsInitialized get true.
    _isInitialized = true;
    _onInitialized.Invoke();
}

void GameManager::ProcessLevelStart(BaseLevel& level) {
    (void)level;
    // Set when a level starts, not when it is created, which lets GoHome tell a trade in play from
    // a waiting level.
    _currentGameMode = GameModeType::TRADING;
}

void GameManager::CreateLevelAndStart() {
    CreateCurrentLevel();
    // StartGame acts on the current level, so the new one must already be in place.
    StartGame();
}

PopitTryGame* GameManager::ToyTryGame() const {
    return _toyTryGame.Get();
}

void GameManager::SetToyTryGame(PopitTryGame* game) {
    _toyTryGame = game;
}

void GameManager::StartToysGame() {
    // Changed before the event, so its listeners already see the toys mode.
    _currentGameMode = GameModeType::TRYTOYS;
    ToyPlay::Trace("mode_entered");
    if (PopitTryGame* game = _toyTryGame.Get()) game->Init();
    onToysGameStarted().Invoke();
}

void GameManager::GoHome() {
    OnGoHomeClicked().Invoke();
    // Null when there is no level or it is not a Level; the level steps below are then skipped.
    auto* level = dynamic_cast<Level*>(CurrentLevel());
    // Only a trade in play is left: the level waiting at the menu or behind the toys has not
    // started, and failing it would count it as played and skip it.
    if (level && !level->IsCompleted() && _currentGameMode == GameModeType::TRADING) {
        level->ActivateLightAndCamera(false);
        if (BotController* bot = level->GetBotController()) bot->DisableBotPlayLogic();
        level->FailLevel(true);
    }
    // The mode still names what is being left, as it is reset only in the arrived callback.
    if (_currentGameMode == GameModeType::TRYTOYS) ToyPlay::Trace("mode_left");
    if (PopitTryGame* game = _toyTryGame.Get()) game->ClearAll();
    UIController::ShowPanel(UIPanelType::UNKNOWN);
    // Also covers a level that was waiting or already completed, which the block above passes
    // over.
    if (level) level->ActivateLightAndCamera(false);
    Game::MainMenuSceneController* menu = _mainMenuSceneController.Get();
    // The flight may end after this manager is gone, so the callback holds a reference it can
    // check.
    Engine::Ref<GameManager> self(this);
    auto arrived = [self] {
        GameManager* m = self.Get();
        if (!m) return;
        m->_currentGameMode = GameModeType::UNKNOWN;
        UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
    };
    // Without a menu scene there is no flight to create the next level, so that happens here and
    // arrival follows at once.
    if (!menu) {
        CreateCurrentLevel();
        arrived();
        return;
    }
    menu->SetCameraAcitive(true);
    menu->Goto_MainMenu(arrived);
}

}  // namespace Game
