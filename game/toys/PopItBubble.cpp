/*
 * Handles one bubble's press and its eased motion. Presses and resets change only the target scale
 * and the pressed flag, and Update moves the visible scale toward that target. The height saved in
 * Start is what the resets return to.
 */
#include "game/toys/PopItBubble.h"

#include <algorithm>

#include "game/toys/ToyPlay.h"
#include "platform/engine/Time.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

namespace Game {

Engine::ParticleSystem* PopItBubble::Particles() const {
    return _particles.Get();
}

void PopItBubble::SetParticles(Engine::ParticleSystem* particles) {
    _particles = particles;
    if (particles) particles->Stop();
}

void PopItBubble::Awake() {
    // The sphere is what a tap finds; the toy's builder may have sized one already.
    if (!GetComponent<Engine::SphereCollider>()) GetGameObject()->AddComponent<Engine::SphereCollider>();
    if (Engine::ParticleSystem* p = _particles.Get()) p->Stop();
}

void PopItBubble::Start() {
    // Without this, Update would ease the bubble toward the default target of 1 on each axis.
    _targetScale = GetTransform()->LocalScale();
    _ls = _targetScale.y;
}

void PopItBubble::Update() {
    // At 60 frames a second this is 16 / 60, about 0.27 of the remaining way. The clamp stops a
    // long frame from overshooting.
    const float k = std::clamp(Engine::Time::DeltaTime() * _scaleSmoothnes, 0.0f, 1.0f);
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 s = t->LocalScale();
    t->SetLocalScale({s.x + (_targetScale.x - s.x) * k, s.y + (_targetScale.y - s.y) * k,
                      s.z + (_targetScale.z - s.z) * k});
}

void PopItBubble::OnPointerClick(const Engine::PointerEventData& data) {
    (void)data;
    PoopBubble();
}

void PopItBubble::PoopBubble() {
    if (_isBusy || _isPooped) return;
    const Engine::Vector3 s = GetTransform()->LocalScale();
    _targetScale = {s.x, -s.y, s.z};
    ToyPlay::LightHaptic();
    // Set before the handler runs, because the board records the bubble only if it already reads
    // as pressed.
    _isPooped = true;
    if (Engine::ParticleSystem* p = _particles.Get()) p->Stop();
    // Copied: the handler may replace itself (the board re-binds every bubble on a new pass).
    if (auto handler = _onBubblePoped) handler(*this);
}

void PopItBubble::ResetBubble() {
    _isPooped = false;
    _targetScale.y = _ls;
}

void PopItBubble::InverseResetBubble() {
    _isPooped = false;
    _targetScale.y = -_ls;
}

void PopItBubble::EnableParticles() {
    if (Engine::ParticleSystem* p = _particles.Get()) p->Play();
}

}  // namespace Game
