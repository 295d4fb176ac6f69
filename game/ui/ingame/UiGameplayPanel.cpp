/*
 * Writes each side's value as a plain decimal number, skipping a text that is not set.
 */
#include "game/ui/ingame/UiGameplayPanel.h"

#include <string>

namespace Game {

void UiGameplayPanel::UpdatePlayerCostText(int value) {
    if (Engine::Text* text = _playerCostText.Get()) text->SetText(std::to_string(value));
}

void UiGameplayPanel::UpdateBotCostText(int value) {
    if (Engine::Text* text = _botCostText.Get()) text->SetText(std::to_string(value));
}

}  // namespace Game
