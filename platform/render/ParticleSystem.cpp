#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
template <class F>
void ForEachSystem(ParticleSystem& self, bool withChildren, F&& f) {
    if (!withChildren) {
        f(self);
        return;
    }
    // Reused between calls: Play and Stop come with every button press and toy contact. The
    // callbacks only flip flags, so the list is never walked twice at once.
    static thread_local std::vector<ParticleSystem*> systems;
    systems.clear();
    self.GetGameObject()->GetComponentsInChildren(systems);
    // An inactive object lists nothing; the system the call was made on still follows it.
    bool selfSeen = false;
    for (ParticleSystem* p : systems) {
        f(*p);
        selfSeen |= p == &self;
    }
    if (!selfSeen) f(self);
}
}  // namespace

double ParticleSystem::Now() const {
    return _unscaled ? Time::UnscaledTime() : Time::TimeSinceStart();
}

void ParticleSystem::PlaySelf() {
    if (IsPlaying()) return;
    _playing = true;
    _startedAt = Now();
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& p) { p._playing = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& p) { ++p._clears; });
}

bool ParticleSystem::IsPlaying() const {
    if (!_playing) return false;
    return _loop || Now() - _startedAt < static_cast<double>(_duration);
}

float ParticleSystem::PlaybackTime() const {
    if (!IsPlaying()) return 0;
    const double t = Now() - _startedAt;
    return static_cast<float>(_loop ? std::fmod(t, static_cast<double>(_duration)) : t);
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) {
        _playing = false;
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    _playing = false;
}

}  // namespace Engine
