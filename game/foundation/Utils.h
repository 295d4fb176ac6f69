#pragma once

#include "platform/engine/Engine.h"

namespace Game::Utils {

class Utils {
public:
    // Sets the physics and rendering layer of the object and, depth first, of every descendant.
    static void SetLayerRecursively(Engine::GameObject* object, int layer);
};

}  // namespace Game::Utils
