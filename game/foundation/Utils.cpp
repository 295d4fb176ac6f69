/*
 * Sets one layer on an object and, by recursion, all its descendants; a null object is ignored.
 */
#include "game/foundation/Utils.h"

namespace Game::Utils {

void Utils::SetLayerRecursively(Engine::GameObject* object, int layer) {
    if (!object) return;
    object->SetLayer(layer);
    for (Engine::Transform* child : object->GetTransform()->Children())
        SetLayerRecursively(child->GetGameObject(), layer);
}

}  // namespace Game::Utils
