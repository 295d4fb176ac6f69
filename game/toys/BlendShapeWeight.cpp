/*
 * Drives blend shape 0 through a tween handle the caller owns, so a new change replaces the one
 * that handle was running instead of competing with it for the weight.
 */
#include "game/toys/BlendShapeWeight.h"

#include "platform/engine/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace Game {

Engine::Tween ChangeBlendShapeWeight(Engine::SkinnedMeshRenderer* renderer, Engine::Tween& running,
                                     float targetValue, float duration, Engine::Object* owner,
                                     std::function<void()> onStep, std::function<void()> onComplete) {
    // Killed before the mesh is checked, so even a call that finds no blend shape stops the old
    // change and leaves the caller's handle empty.
    running.Kill();
    running = {};
    if (!renderer || !renderer->SharedMesh() || renderer->SharedMesh()->BlendShapeCount() < 1) {
        Engine::Debug::Log("BlendShapeWeight: the mesh has no blend shape 0; the toy stays as it is");
        return running;
    }
    Engine::Ref<Engine::SkinnedMeshRenderer> target(renderer);
    running = Engine::Tweens::FloatTo(
                  [target] {
                      Engine::SkinnedMeshRenderer* r = target.Get();
                      return r ? r->GetBlendShapeWeight(0) : 0.0f;
                  },
                  [target, onStep = std::move(onStep)](float weight) {
                      // A renderer that is gone by now only loses the write; onStep still runs for
                      // this step.
                      if (Engine::SkinnedMeshRenderer* r = target.Get()) r->SetBlendShapeWeight(0, weight);
                      if (onStep) onStep();
                  },
                  targetValue, duration)
                  .SetTarget(owner)
                  .OnComplete(std::move(onComplete));
    return running;
}

}  // namespace Game
