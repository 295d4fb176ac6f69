/*
 * Holds the in-game panels as Refs and moves between them by type. Awake gives each panel this
 * manager, and ShowPanel walks the list, noting which panel it hid and which it showed. The
 * delayed and last-panel calls both end in ShowPanel, so the block set by HideAllUiPanels holds
 * for them too.
 */
#include "game/ui/ingame/UIManager.h"

#include "game/ui/UiFadePanel.h"
#include "game/ui/ingame/UiGameplayPanel.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Game {

UiFadePanel* UIManager::UiFadePanel() const {
    return _uiFadePanel.Get();
}
// Inside the class the plain name means the accessor, so the parameter type needs the Game::
// prefix.
void UIManager::SetUiFadePanel(Game::UiFadePanel* panel) {
    _uiFadePanel = panel;
}
UiGameplayPanel* UIManager::UiGameplayPanel() const {
    return _uiGameplayPanel.Get();
}
void UIManager::SetUiGameplayPanel(Game::UiGameplayPanel* panel) {
    _uiGameplayPanel = panel;
}

// Replaces the whole list but does not call Init; Awake does that, so the list has to be set
// before Awake runs.
void UIManager::SetUiPanelsInGame(const std::vector<UiPanel*>& panels) {
    _uiPanelsInGame.clear();
    for (UiPanel* panel : panels) _uiPanelsInGame.emplace_back(panel);
}

void UIManager::Awake() {
    for (const Engine::Ref<UiPanel>& ref : _uiPanelsInGame)
        if (UiPanel* panel = ref.Get()) panel->Init(this);
}

void UIManager::ShowPanel(UiPanelType uiPanelType) {
    if (_isHidePanels) return;
    for (const Engine::Ref<UiPanel>& ref : _uiPanelsInGame) {
        UiPanel* panel = ref.Get();
        if (!panel) continue;
        const bool active = panel->GetGameObject()->ActiveSelf();
        // A panel of the requested type that is already active matches neither test and is left as
        // it is. If several others are active, the last one in list order stays recorded as the
        // last active panel.
        if (active && panel->Type() != uiPanelType) {
            _lastActivePanel = panel;
            panel->HidePanel();
        }
        if (panel->Type() == uiPanelType && !active) {
            _currentActivePanel = panel;
            panel->ShowPanel();
        }
    }
    Engine::Canvas::ForceUpdateCanvases();
}

Engine::Sequence UIManager::ShowPanelWithDelay(UiPanelType uiPanelType, float delay) {
    Engine::Ref<UIManager> self(this);
    Engine::Sequence sequence = Engine::Tweens::NewSequence();
    // The Ref check covers a manager destroyed during the delay. The sequence is returned so that
    // the caller can control it.
    sequence.AppendInterval(delay).AppendCallback([self, uiPanelType] {
        if (UIManager* manager = self.Get()) manager->ShowPanel(uiPanelType);
    });
    return sequence.SetTarget(this);
}

void UIManager::ShowLastActivePanel() {
    // With no panel hidden yet there is no type to go back to.
    if (UiPanel* last = _lastActivePanel.Get()) ShowPanel(last->Type());
}

void UIManager::HideAllUiPanels() {
    _isHidePanels = true;
    for (const Engine::Ref<UiPanel>& ref : _uiPanelsInGame)
        if (UiPanel* panel = ref.Get()) panel->GetGameObject()->SetActive(false);
}

bool UIManager::IsClickOnUI() {
    Engine::EventSystem* events = Engine::EventSystem::Current();
    if (!events) return false;
    // The input layer has one pointer (finger id 0); each touch is that pointer.
    const int count = Engine::Input::TouchCount();
    // With no touches the loop does not run and the answer is false, whatever object is selected.
    for (int i = 0; i < count; ++i) {
        if (!events->IsPointerOverGameObject()) continue;
        Engine::GameObject* selected = events->CurrentSelectedGameObject();
        if (selected && selected->GetComponent<Engine::CanvasRenderer>()) return true;
    }
    return false;
}

}  // namespace Game
