#pragma once

#include <memory>

#include "game/flow/BaseGameManager.h"
#include "game/flow/GameModeType.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/flow/ModuleConfig.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/meta/ShopController.h"
#include "game/trading/VibrationController.h"
#include "game/ui/UIController.h"
// UIController.h leaves its fade panel incomplete; its inline getter needs the full type.
#include "game/ui/UiFadePanel.h"

namespace Game {

class PopitTryGame;

// This game's manager: wires the interface, the main-menu scene and the level flow, and
// switches between the menu, trading and try-toys modes.
class GameManager : public BaseGameManager {
public:
    static GameManager* Instance() { return dynamic_cast<GameManager*>(BaseGameManager::Instance()); }

    // Raised once, when initialization is complete.
    Engine::Event<>& OnInitialized() { return _onInitialized; }
    static Engine::Event<>& OnGoHomeClicked() { return _onGoHomeClicked.Get(); }
    static Engine::Event<>& onToysGameStarted() { return _onToysGameStarted.Get(); }

    GameModeType CurrentGameMode() const { return _currentGameMode; }
    void SetCurrentGameMode(GameModeType mode) { _currentGameMode = mode; }
    bool IsInitialized() const { return _isInitialized; }

    // The vibration controller of this object, taken at initialization.
    Game::VibrationController* VibrationController() const { return _vibrationController.Get(); }
    Game::UIController* UIController() const { return _uiController.Get(); }
    void SetUIController(Game::UIController* controller) { _uiController = controller; }
    Game::MainMenuSceneController* MainMenuSceneController() const { return _mainMenuSceneController.Get(); }
    void SetMainMenuSceneController(Game::MainMenuSceneController* controller) {
        _mainMenuSceneController = controller;
    }
    // The try-toys mode's play area (set in the scene).
    PopitTryGame* ToyTryGame() const;
    void SetToyTryGame(PopitTryGame* game);
    Game::ShopController* ShopController() const { return _shopController.Get(); }
    void SetShopController(Game::ShopController* shop) { _shopController = shop; }
    Game::HomeCustomizationController* HomeCustomizationController() const { return _homeCustomizationController.Get(); }
    void SetHomeCustomizationController(Game::HomeCustomizationController* home) { _homeCustomizationController = home; }
    ModuleConfig* ReviewModuleConfig() const { return _reviewModuleConfig.get(); }
    void SetReviewModuleConfig(std::shared_ptr<ModuleConfig> config) {
        _reviewModuleConfig = std::move(config);
    }

    // Creates the next level and starts it (the result panels' way on).
    void CreateLevelAndStart();
    // Enters the try-toys mode.
    void StartToysGame();
    // The home button: leaves a running trading level, then flies the menu camera home, where
    // the next level is created and the main-menu panel shows.
    void GoHome();

protected:
    void OnAwake() override;
    void OnInitialize() override;
    void ProcessLevelStart(BaseLevel& level) override;

private:
    Engine::Event<> _onInitialized;
    GameModeType _currentGameMode = GameModeType::UNKNOWN;
    bool _isInitialized = false;
    Engine::Ref<Game::VibrationController> _vibrationController;
    Engine::Ref<Game::UIController> _uiController;
    Engine::Ref<Game::MainMenuSceneController> _mainMenuSceneController;
    Engine::Ref<Game::ShopController> _shopController;
    Engine::Ref<PopitTryGame> _toyTryGame;
    Engine::Ref<Game::HomeCustomizationController> _homeCustomizationController;
    std::shared_ptr<ModuleConfig> _reviewModuleConfig;

    inline static Engine::Static<Engine::Event<>> _onGoHomeClicked{};
    inline static Engine::Static<Engine::Event<>> _onToysGameStarted{};
};

}  // namespace Game
