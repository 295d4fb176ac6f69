#pragma once

#include <functional>

#include "game/ui/SystemLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Game {

// A button that switches the interface to one language. When created it names its object and
// its label after the language ("German") and makes the language its only click action.
class UILanguageSelectButton : public Engine::Component {
public:
    SystemLanguage Language() const { return _language; }
    void SetLanguage(SystemLanguage language) { _language = language; }
    // The button; the one on this object when unset.
    void SetButton(Engine::Button* button) { _button = button; }
    Engine::Text* LanguageText() const { return _languageText.Get(); }
    void SetLanguageText(Engine::Text* text) { _languageText = text; }
    // Also called with the language after each switch (set before the button wakes).
    void SetOnChosen(std::function<void(SystemLanguage)> onChosen) { _onChosen = std::move(onChosen); }

protected:
    void Awake() override;

private:
    SystemLanguage _language = SystemLanguage::English;
    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Text> _languageText;
    std::function<void(SystemLanguage)> _onChosen;
};

}  // namespace Game
