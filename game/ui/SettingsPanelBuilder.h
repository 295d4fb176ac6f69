#pragma once

#include <vector>

#include "game/ui/SystemLanguage.h"
#include "game/ui/UISettingsPanel.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Selectable.h"

namespace Game {

struct SettingsPanelObjects {
    Engine::Ref<UISettingsPanel> Panel;
    Engine::Ref<Engine::Button> OpenButton;  // on the main menu
    Engine::Ref<Engine::Button> VibrationToggle;
    Engine::Ref<Engine::Button> SoundToggle;
    Engine::Ref<Engine::Button> CloseButton;
    std::vector<Engine::Ref<Engine::Button>> LanguageButtons;  // one per language, in the given order
};

// The settings button on the main menu (`menuRoot`) and the settings window it opens, built
// over every panel under `overlay`: the vibration and sound switches, one button per language
// and the privacy options button.
SettingsPanelObjects BuildSettingsPanel(Engine::Transform* menuRoot, Engine::Transform* overlay,
                                        const std::vector<SystemLanguage>& languages);

}  // namespace Game
