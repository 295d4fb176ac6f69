#include "game/ui/UILevelFailedPanel.h"

#include "game/flow/GameManager.h"

namespace Game {

void UILevelFailedPanel::G_MainMenu() {
    // Creating the level alone would leave the menu without a camera: the failed level's camera
    // goes with it and the menu camera stays off since the flight to the table. Going home
    // switches the menu camera and light back on, flies home and creates the level there.
    if (GameManager* manager = GameManager::Instance()) {
        manager->GoHome();
        return;
    }
    if (BaseGameManager* manager = BaseGameManager::Instance()) manager->CreateCurrentLevel();
}

void UILevelFailedPanel::G_Continue() {
    if (GameManager* manager = GameManager::Instance()) manager->CreateLevelAndStart();
}

}  // namespace Game
