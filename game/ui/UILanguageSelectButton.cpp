/*
 * Fixes one language choice at wake: the click handler gets its own copies of the language and
 * callback, so later setter calls do not change it.
 */
#include "game/ui/UILanguageSelectButton.h"

#include <string>

#include "game/ui/Localization.h"

namespace Game {

void UILanguageSelectButton::Awake() {
    const std::string name(SystemLanguageName(_language));
    GetGameObject()->SetName(name);
    if (auto* label = _languageText.Get()) label->SetText(name);
    Engine::Button* button = _button.Get();
    if (!button) button = GetComponent<Engine::Button>();
    if (!button) return;
    button->OnClick().Clear();
    const SystemLanguage language = _language;
    // Captures no pointer to this component, hence no Ref check.
    button->OnClick().SubscribeForever([language, onChosen = _onChosen] {
        Localization::SetLanguage(language);
        if (onChosen) onChosen(language);
    });
}

}  // namespace Game
