#include "game/ui/UIMainMenuPanel.h"

#include "game/ui/UIController.h"

namespace Game {

void UIMainMenuPanel::OnShow() {
    UpdateView();
    _isVisible = true;
}

void UIMainMenuPanel::OnHide() {
    _isVisible = false;
}

void UIMainMenuPanel::G_Start() {
    // PENDING: the main-menu scene controller's GoTo_TradingGame with the game manager's StartGame.
}

void UIMainMenuPanel::G_RoomUpgrade() {
    if (UIController* controller = UIController::Instance())
        controller->ShowPanelByType(UIPanelType::ROOM_UPGRADE_PANEL);
}

}  // namespace Game
