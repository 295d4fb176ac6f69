#pragma once

#include <string_view>

#include "game/ui/UIPanelType.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Game {

// Base of every panel of the game. The panel's visual root is switched on to show it and off
// to hide it; the UIPanel component itself stays alive (and may sit outside Root) while hidden.
class UIPanel : public Engine::Component {
public:
    Engine::RectTransform* Root() const { return _root.Get(); }
    void SetRoot(Engine::RectTransform* root) { _root = root; }
    UIPanelType PanelType() const { return _panelType; }
    void SetPanelType(UIPanelType type) { _panelType = type; }

    // Root on, then UpdateView, then OnShow.
    void Show();
    // Root off, then OnHide.
    void Hide();
    // Root off only (sent as the "ForceHide" message when the controller registers panels).
    void ForceHide();

    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void UpdateView() {}

    bool ReceiveMessage(std::string_view name) override;

private:
    void SetRootActive(bool active);

    Engine::Ref<Engine::RectTransform> _root;
    UIPanelType _panelType = UIPanelType::UNKNOWN;
};

}  // namespace Game
