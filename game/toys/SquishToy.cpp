/*
 * Lets the player squeeze a toy by holding the fire button over it. Update polls the button and
 * pointer each frame and calls Squish or Unsquish, which flip _isSquish and start a tween of blend
 * shape 0. The tween reports back through OnWeightStep, which gives haptics or asks for the
 * interstitial, and through OnWeightChangeComplete, which raises the tutorial event. Awake
 * prepares the renderer and the collider that the pointer ray has to hit.
 */
#include "game/toys/SquishToy.h"

#include "game/toys/BlendShapeWeight.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/ToyPlay.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Game {

namespace {

// The playable toy's name, for the trace: the squish's body sits right under the toy's root.
std::string ToyName(const Engine::Component& c) {
    const Engine::Transform* parent = c.GetTransform()->Parent();
    return parent ? parent->GetGameObject()->Name() : c.GetGameObject()->Name();
}

}  // namespace

void SquishToy::Awake() {
    Engine::SkinnedMeshRenderer* renderer = GetGameObject()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    _meshRenderer = renderer;
    // A collider assigned beforehand wins; otherwise the one on this object is used.
    Engine::MeshCollider* collider = _itemMeshCollider.Get();
    if (!collider) collider = GetComponent<Engine::MeshCollider>();
    _itemMeshCollider = collider;
    // Taps hit the visible shape: the collider takes the renderer's mesh.
    if (collider && renderer && renderer->SharedMesh())
        collider->SetTriangles(renderer->SharedMesh()->Vertices(), renderer->SharedMesh()->Triangles());
}

float SquishToy::Weight() const {
    Engine::SkinnedMeshRenderer* r = _meshRenderer.Get();
    return r && r->SharedMesh() && r->SharedMesh()->BlendShapeCount() > 0 ? r->GetBlendShapeWeight(0) : 0.0f;
}

bool SquishToy::IsPointerOnToy() const {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return false;
    Engine::RaycastHit hit;
    const Engine::Ray ray = camera->ScreenPointToRay(Engine::Input::MousePosition());
    if (!Engine::Physics::Raycast(ray, hit)) return false;
    // The first thing the ray meets has to be this very object, so another collider in front of
    // the toy blocks the squeeze.
    return hit.collider && hit.collider->GetGameObject() == GetGameObject();
}

void SquishToy::Update() {
    if (Engine::Input::GetButton("Fire1")) {
        // Sliding off the toy with the button still down changes nothing; it relaxes on release.
        if (IsPointerOnToy()) Squish();
    } else {
        Unsquish();
    }
}

void SquishToy::Squish() {
    // Update calls this on every frame of a hold; the flag lets the tween, and the trace line,
    // start once.
    if (_isSquish) return;
    _isSquish = true;
    ToyPlay::Trace("squeeze_started", {{"toy", ToyName(*this)}, {"weight", Weight()}});
    SetBlendshapeWeight(kSqueezed, _timeToSquish);
}

void SquishToy::Unsquish() {
    if (!_isSquish) return;
    _isSquish = false;
    _relaxAdAsked = false;
    ToyPlay::Trace("squeeze_released", {{"toy", ToyName(*this)}, {"weight", Weight()}});
    SetBlendshapeWeight(0.0f, _timeToUnsquish);
}

void SquishToy::SetBlendshapeWeight(float targetValue, float duration) {
    Engine::Ref<SquishToy> self(this);
    ChangeBlendShapeWeight(
        _meshRenderer.Get(), _weightChangeTween, targetValue, duration, GetGameObject(),
        [self, targetValue] {
            // The captured target tells the step handler which way the weight is moving.
            if (SquishToy* toy = self.Get()) toy->OnWeightStep(targetValue);
        },
        [self, targetValue] {
            if (SquishToy* toy = self.Get()) toy->OnWeightChangeComplete(targetValue);
        });
}

void SquishToy::OnWeightStep(float targetValue) {
    if (targetValue == kSqueezed) {
        ToyPlay::LightHaptic();
    } else if (targetValue == 0.0f && Weight() == 0.0f && !_relaxAdAsked) {
        _relaxAdAsked = true;
        ToyPlay::Trace("relaxed", {{"toy", ToyName(*this)}});
        ToyPlay::ShowInterstitial(kInterstitialPlacement);
    }
}

void SquishToy::OnWeightChangeComplete(float targetValue) {
    (void)targetValue;
    if (PopitTryGame::IsTutorialNeeded() > 0) OnSquishClicked().Invoke();
}

}  // namespace Game
