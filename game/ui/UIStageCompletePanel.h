#pragma once

#include "game/ui/UIPanel.h"

namespace Game {

// The panel of a completed stage. Nothing in the level flow shows it; showing, hiding and
// refreshing do nothing beyond switching its root.
class UIStageCompletePanel : public UIPanel {};

}  // namespace Game
