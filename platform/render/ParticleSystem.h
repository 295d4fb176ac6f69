#pragma once

#include "platform/engine/Component.h"

namespace Engine {

// A particle effect's playback state. Headless runs simulate no particles; what is tracked is
// whether the effect plays: a non-looping effect stops by itself once its duration has passed
// (measured in game time, or unscaled time when asked).
class ParticleSystem : public Component {
public:
    // Starts playback from the beginning unless it already plays. With children, particle
    // systems on descendant objects follow (the engine's default).
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Drops live particles. None are simulated headless, so this only affects a drawing backend.
    void Clear(bool withChildren = true);
    bool IsPlaying() const;
    bool IsStopped() const { return !IsPlaying(); }
    // Seconds since playback began (wrapped by the duration when looping); 0 when stopped.
    float PlaybackTime() const;

    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds > 0.05f ? seconds : 0.05f; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }
    bool UseUnscaledTime() const { return _unscaled; }
    void SetUseUnscaledTime(bool v) { _unscaled = v; }
    int ClearCount() const { return _clears; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    void PlaySelf();

    float _duration = 5;
    bool _loop = true;
    bool _playOnAwake = true;
    bool _unscaled = false;
    bool _playing = false;
    double _startedAt = 0;
    int _clears = 0;
};

}  // namespace Engine
