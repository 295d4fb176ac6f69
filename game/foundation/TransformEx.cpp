/*
 * Requests destruction of each direct child's object, keeps the parent, and returns a null
 * transform unchanged.
 */
#include "game/foundation/TransformEx.h"

namespace Game {

Engine::Transform* TransformEx::Clear(Engine::Transform* transform) {
    if (!transform) return transform;
    for (Engine::Transform* child : transform->Children())
        transform->GetWorld().Destroy(child->GetGameObject());
    return transform;
}

}  // namespace Game
