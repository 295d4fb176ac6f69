/*
 * Switches a panel's own object and then calls the subclass hook, so OnShowPanel runs after the
 * switch on and OnHidePanel after the switch off.
 */
#include "game/ui/ingame/UiPanel.h"

#include "game/ui/ingame/UIManager.h"

namespace Game {

UIManager* UiPanel::UiManager() const {
    return _uiManager.Get();
}

void UiPanel::Init(Game::UIManager* manager) {
    _uiManager = manager;
}

void UiPanel::ShowPanel() {
    GetGameObject()->SetActive(true);
    OnShowPanel();
}

void UiPanel::HidePanel() {
    GetGameObject()->SetActive(false);
    OnHidePanel();
}

}  // namespace Game
