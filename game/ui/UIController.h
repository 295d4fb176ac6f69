#pragma once

#include <functional>
#include <map>

#include "game/ui/UIPanel.h"
#include "game/ui/UIPanelType.h"
#include "game/ui/UiFadePanel.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Game {

// Owns the game's panels: registers every active panel below UIRoot by its type when the game
// manager wakes, and shows exactly one of them at a time. Also drives the overlays that are
// not panels: the full-screen fade and the "loading ad" cover.
class UIController : public Engine::Component {
public:
    // Set by Initialize; null before.
    static UIController* Instance() { return _instance.Get().Get(); }

    UiFadePanel* FadePanel() const { return _fadePanel.Get(); }
    void SetFadePanel(UiFadePanel* panel) { _fadePanel = panel; }
    Engine::GameObject* UILoadAdsPanel() const { return _uiLoadAdsPanel.Get(); }
    void SetUILoadAdsPanel(Engine::GameObject* go) { _uiLoadAdsPanel = go; }
    Engine::RectTransform* UIRoot() const { return _uiRoot.Get(); }
    void SetUIRoot(Engine::RectTransform* root) { _uiRoot = root; }
    UIPanel* ShowOnInitialization() const { return _showOnInitialization.Get(); }
    void SetShowOnInitialization(UIPanel* panel) { _showOnInitialization = panel; }

    // Called once by the game manager when it wakes: initialises localization when the scene
    // has it, becomes Instance, registers the active panels below UIRoot (first per type wins,
    // all are force-hidden) and shows ShowOnInitialization when set.
    void Initialize();

    // The current panel of that type only refreshes (UpdateView); otherwise the current panel
    // is hidden and the registered panel of that type, if any, becomes current and is shown.
    // Without a panel for the type (UNKNOWN) the hidden panel stays recorded as current.
    void ShowPanelByType(UIPanelType type);
    // Instance->ShowPanelByType(type); does nothing (with a warning) before Initialize.
    static void ShowPanel(UIPanelType type);

    UIPanel* CurrentPanel() const { return _currentPanel.Get(); }
    // The registered panel of a type, or null.
    UIPanel* GetPanel(UIPanelType type) const;

    // Runs the fade panel's transition; onDone runs at full cover.
    void DoFade(std::function<void()> onDone);
    void ShowLoadAdsPanel(bool state);

protected:
    void OnDestroy() override;

private:
    Engine::Ref<UiFadePanel> _fadePanel;
    Engine::Ref<Engine::GameObject> _uiLoadAdsPanel;
    Engine::Ref<Engine::RectTransform> _uiRoot;
    Engine::Ref<UIPanel> _showOnInitialization;
    std::map<UIPanelType, Engine::Ref<UIPanel>> _panelsPool;
    Engine::Ref<UIPanel> _currentPanel;

    inline static Engine::Static<Engine::Ref<UIController>> _instance{};
};

}  // namespace Game
