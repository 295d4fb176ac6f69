#include "game/ui/UIMainMenuPanel.h"

#include "game/flow/GameFeatures.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/ui/UIController.h"

namespace Game {

void UIMainMenuPanel::OnShow() {
    UpdateView();
    _isVisible = true;
}

void UIMainMenuPanel::OnHide() {
    _isVisible = false;
}

void UIMainMenuPanel::UpdateView() {
    if (Engine::GameObject* upgrade = _roomUpgradeButton.Get()) upgrade->SetActive(GameFeatures::HomeCustomization());
    Engine::GameObject* toys = _toysButton.Get();
    if (Level::IsTutorialNeeded() > 0) {
        if (toys) toys->SetActive(false);
        return;
    }
    BaseGameManager* manager = BaseGameManager::Instance();
    if (PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr) profile->LoadProgress();
    if (toys) toys->SetActive(GameFeatures::TryToysMode());
}

void UIMainMenuPanel::G_Start() {
    GameManager* manager = GameManager::Instance();
    MainMenuSceneController* scene = manager ? manager->MainMenuSceneController() : nullptr;
    if (!scene) return;  // no menu scene wired: nothing to fly to
    scene->GoTo_TradingGame([] {
        if (BaseGameManager* current = BaseGameManager::Instance()) current->StartGame();
    });
}

void UIMainMenuPanel::G_RoomUpgrade() {
    if (UIController* controller = UIController::Instance())
        controller->ShowPanelByType(UIPanelType::ROOM_UPGRADE_PANEL);
}

}  // namespace Game
