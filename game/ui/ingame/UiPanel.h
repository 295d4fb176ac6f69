#pragma once

#include "game/ui/ingame/UiPanelType.h"
#include "platform/engine/Engine.h"

namespace Game {

class UIManager;

// Base of the in-game panels managed by UIManager. A panel shows and hides by switching its own
// object; subclasses react in OnShowPanel and OnHidePanel.
class UiPanel : public Engine::Component {
public:
    UiPanelType Type() const { return _type; }
    void SetType(UiPanelType type) { _type = type; }
    Game::UIManager* UiManager() const;

    // Stores the manager that switches this panel.
    void Init(Game::UIManager* manager);
    // Own object on, then OnShowPanel.
    void ShowPanel();
    // Own object off, then OnHidePanel.
    void HidePanel();

protected:
    virtual void OnShowPanel() = 0;
    virtual void OnHidePanel() = 0;

private:
    UiPanelType _type = UiPanelType::UNKNOWN;
    Engine::Ref<Game::UIManager> _uiManager;
};

}  // namespace Game
