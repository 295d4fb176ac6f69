/*
 * Turns a toy's pick-up, drop and shake events into blend-shape tweens. Init has to run first,
 * since it finds the renderer and makes the three subscriptions. Each reaction ends in
 * SetBlendshapeWeight, which passes the same tween handle to the shared helper; a shake also runs
 * a sequence that squeezes and then relaxes.
 */
#include "game/toys/Squish.h"

#include "game/toys/BlendShapeWeight.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace Game {

void Squish::Init(Item& item) {
    _isPlayerOwner = item.IsPlayerItem();
    _meshRenderer = GetGameObject()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    Engine::Ref<Squish> self(this);
    _pickUp = item.OnPickUpItem().Subscribe([self] {
        if (Squish* s = self.Get()) s->OnPickUp();
    });
    _drop = item.OnDropItem().Subscribe([self] {
        if (Squish* s = self.Get()) s->OnDrop();
    });
    _shake = item.OnShake().Subscribe([self] {
        if (Squish* s = self.Get()) s->OnShake();
    });
}

void Squish::OnDestroy() {
    _touch.Kill();
    _weightChangeTween.Kill();
}

void Squish::SetBlendshapeWeight(float targetValue, float duration) {
    ChangeBlendShapeWeight(_meshRenderer.Get(), _weightChangeTween, targetValue, duration, GetGameObject());
}

void Squish::OnPickUp() {
    SetBlendshapeWeight(kSqueezed, _durationOfChangeOnPickUp);
}

void Squish::OnDrop() {
    SetBlendshapeWeight(0.0f, _durationOfChangeOnDrop);
}

void Squish::OnShake() {
    // A new shake replaces the running sequence, so the old relax step cannot cut the new squeeze
    // short.
    _touch.Kill();
    Engine::Ref<Squish> self(this);
    // The owner changes just the squeeze time. The wait before relaxing is the pick-up duration
    // for both, so by default relaxing starts after 0.1 s.
    const float squeeze = _isPlayerOwner ? _durationOfChangeOnPickUp : kBotSqueezeDuration;
    _touch = Engine::Tweens::NewSequence()
                 .AppendCallback([self, squeeze] {
                     if (Squish* s = self.Get()) s->SetBlendshapeWeight(kSqueezed, squeeze);
                 })
                 .AppendInterval(_durationOfChangeOnPickUp)
                 .AppendCallback([self] {
                     if (Squish* s = self.Get()) s->SetBlendshapeWeight(0.0f, s->_durationOfChangeOnDrop);
                 });
    _touch.SetTarget(GetGameObject());
}

}  // namespace Game
