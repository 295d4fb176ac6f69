#pragma once

#include "platform/engine/Engine.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tween.h"

namespace Game {

// The playable squish of the try-toys mode: squeezes (blend shape 0 to 100) while a finger holds
// it, buzzing all the while, relaxes slowly when the finger lifts, and asks for an interstitial
// when it has fully relaxed.
class SquishToy : public Engine::Component {
public:
    static constexpr const char* kInterstitialPlacement = "SQUISH_TRYTOYMODE";
    static constexpr float kSqueezed = 100.0f;

    // Raised when a weight change ends while the try-toys tutorial is needed.
    static Engine::Event<>& OnSquishClicked() { return _onSquishClicked.Get(); }

    float TimeToSquish() const { return _timeToSquish; }
    void SetTimeToSquish(float s) { _timeToSquish = s; }
    float TimeToUnsquish() const { return _timeToUnsquish; }
    void SetTimeToUnsquish(float s) { _timeToUnsquish = s; }
    void SetItemMeshCollider(Engine::MeshCollider* collider) { _itemMeshCollider = collider; }
    Engine::SkinnedMeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }
    bool IsSquish() const { return _isSquish; }
    float Weight() const;

    void Squish();
    void Unsquish();

protected:
    void Awake() override;
    void Update() override;

private:
    void SetBlendshapeWeight(float targetValue, float duration);
    void OnWeightStep(float targetValue);
    void OnWeightChangeComplete(float targetValue);
    bool IsPointerOnToy() const;

    float _timeToSquish = 1.0f;
    float _timeToUnsquish = 5.0f;
    Engine::Ref<Engine::MeshCollider> _itemMeshCollider;
    Engine::Ref<Engine::SkinnedMeshRenderer> _meshRenderer;
    bool _isSquish = false;
    // The relaxed toy asks for its interstitial once per release.
    bool _relaxAdAsked = false;
    Engine::Tween _weightChangeTween;

    inline static Engine::Static<Engine::Event<>> _onSquishClicked{};
};

}  // namespace Game
