/*
 * Switches a panel's root on or off before calling its hooks, so an override of UpdateView or
 * OnShow finds the root already active; without a root the hooks still run.
 */
#include "game/ui/UIPanel.h"

namespace Game {

void UIPanel::SetRootActive(bool active) {
    if (Engine::RectTransform* root = _root.Get()) root->GetGameObject()->SetActive(active);
}

void UIPanel::Show() {
    SetRootActive(true);
    UpdateView();
    OnShow();
}

void UIPanel::Hide() {
    SetRootActive(false);
    OnHide();
}

void UIPanel::ForceHide() {
    SetRootActive(false);
}

bool UIPanel::ReceiveMessage(std::string_view name) {
    if (name == "ForceHide") {
        ForceHide();
        return true;
    }
    return false;
}

}  // namespace Game
