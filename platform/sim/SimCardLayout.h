#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

// The simulated services' own screens (the consent form, the ad card) place their parts the
// same way: centred on the parent at a position and size, in reference pixels.
namespace Platform::SimCardLayout {

inline Engine::GameObject* Place(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                                 Engine::Vector2 size) {
    Engine::GameObject* go = Engine::UI::CreateObject(name, parent);
    Engine::RectTransform* r = Engine::UI::Rect(go);
    r->SetAnchorMin({0.5f, 0.5f});
    r->SetAnchorMax({0.5f, 0.5f});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return go;
}

// A centred label that lets taps through.
inline Engine::Text* Label(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                           Engine::Vector2 size, const std::string& text, int fontSize, Engine::Color color) {
    auto* t = Place(name, parent, position, size)->AddComponent<Engine::Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetAlignment(Engine::TextAnchor::MiddleCenter);
    t->SetColor(color);
    t->SetRaycastTarget(false);
    return t;
}

}  // namespace Platform::SimCardLayout
