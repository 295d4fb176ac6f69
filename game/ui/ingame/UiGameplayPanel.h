/*
 * Holds the value texts of the two sides and offers one update call for each, so a caller can
 * change one side without touching the other.
 */
#pragma once

#include "game/ui/ingame/UiPanel.h"
#include "platform/ui/Graphic.h"

namespace Game {

// In-game overlay with both sides' table values.
class UiGameplayPanel : public UiPanel {
public:
    Engine::Text* PlayerCostText() const { return _playerCostText.Get(); }
    void SetPlayerCostText(Engine::Text* text) { _playerCostText = text; }
    Engine::Text* BotCostText() const { return _botCostText.Get(); }
    void SetBotCostText(Engine::Text* text) { _botCostText = text; }

    void UpdatePlayerCostText(int value);
    void UpdateBotCostText(int value);

protected:
    // Left empty because this panel adds no work of its own on showing or hiding.
    void OnShowPanel() override {}
    void OnHidePanel() override {}

private:
    Engine::Ref<Engine::Text> _playerCostText;
    Engine::Ref<Engine::Text> _botCostText;
};

}  // namespace Game
