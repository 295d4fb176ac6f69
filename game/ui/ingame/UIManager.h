#pragma once

#include <vector>

#include "game/foundation/Singleton.h"
#include "game/meta/UICashView.h"
#include "game/ui/ingame/UiPanel.h"
#include "game/ui/ingame/UiPanelType.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Game {

class UiFadePanel;
class UiGameplayPanel;

// Switches the small in-game panel family: shows the panel of a requested type and hides the
// others. Once HideAllUiPanels has run, it shows nothing any more.
class UIManager : public SceneSingleton<UIManager> {
public:
    UICashView* UiCashView() const { return _uiCashView.Get(); }
    void SetUiCashView(UICashView* view) { _uiCashView = view; }
    Game::UiFadePanel* UiFadePanel() const;
    void SetUiFadePanel(Game::UiFadePanel* panel);
    Game::UiGameplayPanel* UiGameplayPanel() const;
    void SetUiGameplayPanel(Game::UiGameplayPanel* panel);
    const std::vector<Engine::Ref<UiPanel>>& UiPanelsInGame() const { return _uiPanelsInGame; }
    // Empty entries are allowed and skipped.
    void SetUiPanelsInGame(const std::vector<UiPanel*>& panels);
    Engine::RectTransform* UIPrivacyPanel() const { return _uiPrivacyPanel.Get(); }
    void SetUIPrivacyPanel(Engine::RectTransform* rect) { _uiPrivacyPanel = rect; }

    UiPanel* CurrentActivePanel() const { return _currentActivePanel.Get(); }
    UiPanel* LastActivePanel() const { return _lastActivePanel.Get(); }
    bool IsHidePanels() const { return _isHidePanels; }

    // Hides every active panel of another type and shows the panel(s) of this type that are not
    // active, in array order; then refreshes every canvas. Does nothing after HideAllUiPanels.
    void ShowPanel(UiPanelType uiPanelType);
    // ShowPanel after delay seconds of game time (a tween sequence that dies with this manager).
    Engine::Sequence ShowPanelWithDelay(UiPanelType uiPanelType, float delay);
    // ShowPanel with the type of the panel hidden last (does nothing when there is none).
    void ShowLastActivePanel();
    // Switches every panel's object off without OnHidePanel, and blocks ShowPanel from now on.
    void HideAllUiPanels();

    // Whether a current touch is over an interface element while the selected object of the
    // event system exists and carries a canvas renderer.
    static bool IsClickOnUI();

protected:
    void Awake() override;

private:
    Engine::Ref<UICashView> _uiCashView;
    Engine::Ref<Game::UiFadePanel> _uiFadePanel;
    Engine::Ref<Game::UiGameplayPanel> _uiGameplayPanel;
    std::vector<Engine::Ref<UiPanel>> _uiPanelsInGame;
    Engine::Ref<Engine::RectTransform> _uiPrivacyPanel;
    Engine::Ref<UiPanel> _lastActivePanel;
    Engine::Ref<UiPanel> _currentActivePanel;
    bool _isHidePanels = false;
};

}  // namespace Game
