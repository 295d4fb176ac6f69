#pragma once

#include "game/ui/UIPanel.h"

namespace Game {

// The panel of a failed stage (shown by UIGameManager::OnStageFailed). Showing, hiding and
// refreshing do nothing beyond switching its root, and its continue does nothing: a stage
// failure has no way on of its own in this game.
class UIStageFailedPanel : public UIPanel {
public:
    void G_Continue() {}
};

}  // namespace Game
