#pragma once

#include "game/ui/UIPanel.h"

namespace Game {

// The panel of a failed or abandoned level: back to the main menu, or straight into the next
// trade. Showing, hiding and refreshing do nothing beyond switching its root.
class UILevelFailedPanel : public UIPanel {
public:
    // The game manager creates the current level again; the level's initialisation brings the
    // main menu back.
    void G_MainMenu();
    // The game manager creates the current level and starts it.
    void G_Continue();
};

}  // namespace Game
