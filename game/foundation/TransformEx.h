#pragma once

#include "platform/engine/Engine.h"

namespace Game {

class TransformEx {
public:
    // Destroys every child object (at the end of the frame) and returns the transform.
    static Engine::Transform* Clear(Engine::Transform* transform);
};

}  // namespace Game
