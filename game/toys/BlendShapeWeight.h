#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace Engine {
class Object;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace Game {

// The weight change the squish toys share: kills the running change, then tweens blend shape 0
// of the renderer from its current weight to targetValue over duration seconds (default
// easing), writing every step into the shape. onStep runs after every write, onComplete at the
// end. A renderer without a mesh or without blend shapes is left unchanged (logged), and the
// returned tween is inactive.
Engine::Tween ChangeBlendShapeWeight(Engine::SkinnedMeshRenderer* renderer, Engine::Tween& running,
                                     float targetValue, float duration, Engine::Object* owner,
                                     std::function<void()> onStep = {}, std::function<void()> onComplete = {});

}  // namespace Game
