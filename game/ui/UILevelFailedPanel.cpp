#include "game/ui/UILevelFailedPanel.h"

#include "game/flow/GameManager.h"

namespace Game {

void UILevelFailedPanel::G_MainMenu() {
    if (BaseGameManager* manager = BaseGameManager::Instance()) manager->CreateCurrentLevel();
}

void UILevelFailedPanel::G_Continue() {
    if (GameManager* manager = GameManager::Instance()) manager->CreateLevelAndStart();
}

}  // namespace Game
