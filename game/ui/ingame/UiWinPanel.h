#pragma once

#include "game/ui/ingame/UiPanel.h"

namespace Game {

// In-game win panel.
class UiWinPanel : public UiPanel {
public:
    // Next button: the game manager creates the current level again.
    void NextLevelButtonEvent();

protected:
    void OnShowPanel() override {}
    void OnHidePanel() override {}
};

}  // namespace Game
