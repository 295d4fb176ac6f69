/*
 * Fills in the level text when the panel is shown and starts the manager's current level on a
 * button press.
 */
#include "game/ui/ingame/UiMenuPanel.h"

#include <string>

#include "game/flow/BaseGameManager.h"
#include "game/meta/PlayerProfileSystem.h"

namespace Game {

void UiMenuPanel::OnShowPanel() {
    Engine::Text* text = _uiCurrentLevelText.Get();
    if (!text) return;
    BaseGameManager* manager = BaseGameManager::Instance();
    // Each link in this chain may be null; passing null along lets one test at the end cover the
    // manager, the profile system and the profile.
    PlayerProfileSystem* profiles = manager ? manager->ProfileSystem() : nullptr;
    PlayerData* profile = profiles ? profiles->PlayerProfile() : nullptr;
    if (!profile) return;  // no profile loaded yet: the text keeps what it shows
    text->SetText("Level " + std::to_string(profile->GameInfo.CurrentLevelID));
}

void UiMenuPanel::StartButtonEvent() {
    BaseGameManager* manager = BaseGameManager::Instance();
    if (BaseLevel* level = manager ? manager->CurrentLevel() : nullptr) level->StartLevel();
}

}  // namespace Game
