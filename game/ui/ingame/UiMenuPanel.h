#pragma once

#include "game/ui/ingame/UiPanel.h"
#include "platform/ui/Graphic.h"

namespace Game {

// In-game menu panel: shows the current level and starts it.
class UiMenuPanel : public UiPanel {
public:
    Engine::Text* UiCurrentLevelText() const { return _uiCurrentLevelText.Get(); }
    void SetUiCurrentLevelText(Engine::Text* text) { _uiCurrentLevelText = text; }

    // Start button: starts the game manager's current level.
    void StartButtonEvent();

protected:
    // "Level " and the profile's current level id.
    void OnShowPanel() override;
    void OnHidePanel() override {}

private:
    Engine::Ref<Engine::Text> _uiCurrentLevelText;
};

}  // namespace Game
