/*
 * Keeps a pool of panels by type and switches between them, hiding the current one before the next
 * is shown. Initialize fills the pool and sets the static instance that ShowPanel goes through, so
 * it has to run before other code asks for a panel.
 */
#include "game/ui/UIController.h"

#include <nlohmann/json.hpp>

#include "game/ui/Localization.h"

#include "platform/engine/Trace.h"

#include <vector>

#include "game/ui/UISettingsPanel.h"
#include "game/ui/UiFadePanel.h"

namespace Game {

void UIController::Initialize() {
    if (Localization* localization = GetWorld().FindObjectOfType<Localization>()) {
        localization->Init();
        // Restored before any panel is shown below, so the first one already opens in the chosen
        // language.
        UISettingsPanel::RestoreChosenLanguage();
    }
    // Set before the first panel shows, so a ShowPanel call made from that panel's Show finds the
    // controller.
    _instance = Engine::Ref<UIController>(this);

    if (Engine::RectTransform* root = _uiRoot.Get()) {
        // Only panels active at this moment are collected; each is hidden without its OnHide.
        std::vector<UIPanel*> panels = root->GetGameObject()->GetComponentsInChildren<UIPanel>();
        for (UIPanel* panel : panels) {
            panel->GetGameObject()->SendMessage("ForceHide", Engine::SendMessageOptions::DontRequireReceiver);
            // try_emplace keeps the entry already there: a second panel of the same type is hidden
            // as well but cannot be reached by type.
            _panelsPool.try_emplace(panel->PanelType(), Engine::Ref<UIPanel>(panel));
        }
    }

    if (UIPanel* first = _showOnInitialization.Get()) {
        // Recorded before Show, so code that runs inside Show already sees this panel as current.
        _currentPanel = first;
        first->Show();
    }
}

void UIController::ShowPanelByType(UIPanelType type) {
    UIPanel* current = _currentPanel.Get();
    if (current && current->PanelType() == type) {
        current->UpdateView();
        return;
    }
    // Hidden before the lookup, so asking for a type without a panel still closes the current one.
    if (current) current->Hide();

    auto it = _panelsPool.find(type);
    if (it == _panelsPool.end()) return;
    UIPanel* next = it->second.Get();
    if (!next) return;  // destroyed since registration: nothing to show
    _currentPanel = next;
    if (Engine::Trace::Enabled()) Engine::Trace::Write("panel", {{"type", ToString(type)}});
    next->Show();
}

void UIController::ShowPanel(UIPanelType type) {
    UIController* instance = Instance();
    if (!instance) {
        Engine::Debug::LogWarning(std::string("[UIController] ShowPanel(") + ToString(type) +
                                  ") before the controller was initialized.");
        return;
    }
    instance->ShowPanelByType(type);
}

UIPanel* UIController::GetPanel(UIPanelType type) const {
    auto it = _panelsPool.find(type);
    return it == _panelsPool.end() ? nullptr : it->second.Get();
}

void UIController::DoFade(std::function<void()> onDone) {
    if (UiFadePanel* fade = _fadePanel.Get()) fade->DoFadeTransition(std::move(onDone));
}

void UIController::ShowLoadAdsPanel(bool state) {
    if (Engine::GameObject* cover = _uiLoadAdsPanel.Get()) cover->SetActive(state);
}

void UIController::OnDestroy() {
    // A destroyed controller must not clear the reference of another that has since become the
    // instance.
    if (_instance.Get().Get() == this) _instance = Engine::Ref<UIController>();
}

}  // namespace Game
