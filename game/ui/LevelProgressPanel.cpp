/*
 * Fills the level strip's number texts and bar. Init reaches the current level id through the game
 * manager and its profile system, and leaves both texts as they are when any link of that chain is
 * null.
 */
#include "game/ui/LevelProgressPanel.h"

#include <string>

#include "game/flow/BaseGameManager.h"
#include "game/meta/PlayerProfileSystem.h"

namespace Game {

void LevelProgressPanel::Init() {
    BaseGameManager* manager = BaseGameManager::Instance();
    PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr;
    PlayerData* data = profile ? profile->PlayerProfile() : nullptr;
    if (!data) return;
    const int64_t id = data->GameInfo.CurrentLevelID;
    // Level id 7 shows as "7" and "8".
    if (Engine::Text* current = _currentLevelText.Get()) current->SetText(std::to_string(id));
    if (Engine::Text* next = _nextLevelText.Get()) next->SetText(std::to_string(id + 1));
}

void LevelProgressPanel::SetImageFill(float value) {
    if (Engine::Image* image = _fillImage.Get()) image->SetFillAmount(value);
}

}  // namespace Game
