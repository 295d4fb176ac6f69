#pragma once

#include "platform/engine/Engine.h"
#include "platform/render/TextMesh.h"

namespace Game {

// The 3D label of a table button: full alpha while the button is active, dimmed otherwise.
class ButtonHintText : public Engine::Component {
public:
    Engine::TextMesh* Text() const { return _text.Get(); }
    void SetText(Engine::TextMesh* text) { _text = text; }
    float ActiveAlpha() const { return _activeAlpha; }
    void SetActiveAlpha(float alpha) { _activeAlpha = alpha; }
    float InactiveAlpha() const { return _inactiveAlpha; }
    void SetInactiveAlpha(float alpha) { _inactiveAlpha = alpha; }

    // Keeps the text's colour and sets its alpha to the active or the inactive value.
    void SetState(bool state);

private:
    Engine::Ref<Engine::TextMesh> _text;
    float _activeAlpha = 1.0f;
    float _inactiveAlpha = 0.5f;
};

}  // namespace Game
