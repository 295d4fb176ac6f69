#pragma once

#include "game/meta/UICashView.h"
#include "game/ui/UIPanel.h"

namespace Game {

// A panel that shows the trade profit of the current level and goes on to the next level.
class UIBadTradePanel : public UIPanel {
public:
    UICashView* ProfitCashView() const { return _profitCashView.Get(); }
    void SetProfitCashView(UICashView* view) { _profitCashView = view; }

    // The cash view shows the level's trade profit, kilo-formatted, at once.
    void OnShow() override;
    void OnHide() override {}
    void UpdateView() override {}

    // Continue button.
    void G_continue() { StartNextLevel(); }
    // The game manager creates the current level and starts it.
    void StartNextLevel();

private:
    Engine::Ref<UICashView> _profitCashView;
};

}  // namespace Game
