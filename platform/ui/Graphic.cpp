/*
 * Connects a graphic to its surroundings: its rectangle, the canvas it belongs to, and the
 * renderer component that Awake adds when needed.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const {
    return AsRect(GetTransform());
}

Canvas* Graphic::Canvas() const {
    // A disabled canvas does not end the climb, so one further up can answer.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Engine::Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

void Graphic::Awake() {
    if (!GetComponent<Engine::CanvasRenderer>()) GetGameObject()->AddComponent<Engine::CanvasRenderer>();
}

}  // namespace Engine
