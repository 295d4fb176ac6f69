/*
 * Passes the restart click on to the game manager, and does nothing when there is none.
 */
#include "game/ui/ingame/UiFailPanel.h"

#include "game/flow/BaseGameManager.h"

namespace Game {

void UiFailPanel::RestartButtonEvent() {
    if (BaseGameManager* manager = BaseGameManager::Instance()) manager->CreateCurrentLevel();
}

}  // namespace Game
