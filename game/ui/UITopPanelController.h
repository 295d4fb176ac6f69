#pragma once

#include "game/ui/UIPanel.h"

namespace Game {

// The top bar's panel: showing, hiding and refreshing do nothing beyond switching its root.
class UITopPanelController : public UIPanel {
public:
    void OnShow() override {}
    void OnHide() override {}
    void UpdateView() override {}
};

}  // namespace Game
