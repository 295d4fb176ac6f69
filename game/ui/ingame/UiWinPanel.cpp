/*
 * Has the game manager create its current level on a button press, if a manager exists.
 */
#include "game/ui/ingame/UiWinPanel.h"

#include "game/flow/BaseGameManager.h"

namespace Game {

void UiWinPanel::NextLevelButtonEvent() {
    if (BaseGameManager* manager = BaseGameManager::Instance()) manager->CreateCurrentLevel();
}

}  // namespace Game
