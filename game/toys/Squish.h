#pragma once

#include "game/trading/Item.h"
#include "platform/engine/Engine.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tween.h"

namespace Game {

// Deforms a tradeable squish toy at the table: it squeezes while held and when tapped, and
// relaxes slowly after.
class Squish : public Engine::Component, public IItemSquishController {
public:
    static constexpr float kSqueezed = 100.0f;
    static constexpr float kBotSqueezeDuration = 0.1f;

    float DurationOfChangeOnPickUp() const { return _durationOfChangeOnPickUp; }
    void SetDurationOfChangeOnPickUp(float s) { _durationOfChangeOnPickUp = s; }
    float DurationOfChangeOnDrop() const { return _durationOfChangeOnDrop; }
    void SetDurationOfChangeOnDrop(float s) { _durationOfChangeOnDrop = s; }
    Engine::SkinnedMeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }
    bool IsPlayerOwner() const { return _isPlayerOwner; }

    // Remembers the owner, finds the renderer and follows the toy's pick-up, drop and shake.
    void Init(Item& item) override;
    void OnPickUp();
    void OnDrop();
    void OnShake();

protected:
    void OnDestroy() override;

private:
    void SetBlendshapeWeight(float targetValue, float duration);

    Engine::Ref<Engine::SkinnedMeshRenderer> _meshRenderer;
    float _durationOfChangeOnPickUp = 0.1f;
    float _durationOfChangeOnDrop = 1.0f;
    Engine::Sequence _touch;
    bool _isPlayerOwner = false;
    Engine::Tween _weightChangeTween;
    Engine::Subscription _pickUp;
    Engine::Subscription _drop;
    Engine::Subscription _shake;
};

}  // namespace Game
