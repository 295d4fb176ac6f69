#pragma once

#include "game/ui/ingame/UiPanel.h"

namespace Game {

// In-game fail panel.
class UiFailPanel : public UiPanel {
public:
    // Restart button: the game manager creates the current level again.
    void RestartButtonEvent();

protected:
    void OnShowPanel() override {}
    void OnHidePanel() override {}
};

}  // namespace Game
