#pragma once

#include "game/ui/UIPanel.h"

namespace Game {

// The panel of a failed or abandoned level: back to the main menu, or straight into the next
// trade. Showing, hiding and refreshing do nothing beyond switching its root.
class UILevelFailedPanel : public UIPanel {
public:
    // Home: the game manager's way home (menu camera and light on, the flight back to the room,
    // the next level created there, then the main menu), as from any other screen.
    void G_MainMenu();
    // The game manager creates the current level and starts it.
    void G_Continue();
};

}  // namespace Game
