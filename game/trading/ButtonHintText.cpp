/*
 * Dims or brightens a label by rewriting only the alpha of its current colour.
 */
#include "game/trading/ButtonHintText.h"

namespace Game {

void ButtonHintText::SetState(bool state) {
    Engine::TextMesh* text = _text.Get();
    if (!text) return;
    Engine::Color c = text->Color();
    c.a = state ? _activeAlpha : _inactiveAlpha;
    text->SetColor(c);
}

}  // namespace Game
