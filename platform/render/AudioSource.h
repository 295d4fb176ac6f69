#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Statics.h"

namespace Engine {

// Known clip lengths in seconds, filled by the content loader (or tests). A clip of unknown
// length counts as 0 s long: it reads as playing only in the frame it was started.
class AudioClips {
public:
    static void SetLength(std::string_view clip, float seconds);
    static float Length(std::string_view clip);
};

// Plays named clips. Headless runs make no sound; every play is recorded (PlayedClips) and
// IsPlaying follows the clip's length in unscaled time (a looping clip plays until stopped).
class AudioSource : public Component {
public:
    struct PlayRecord {
        std::string clip;
        float volume;  // the source volume times the one-shot scale
        bool oneShot;
    };

    const std::string& Clip() const { return _clip; }
    void SetClip(std::string clip) { _clip = std::move(clip); }
    float Volume() const { return _volume; }
    void SetVolume(float v) { _volume = v < 0 ? 0 : v > 1 ? 1 : v; }
    float Pitch() const { return _pitch; }
    void SetPitch(float p) { _pitch = p; }
    bool Mute() const { return _mute; }
    void SetMute(bool m) { _mute = m; }
    bool Loop() const { return _loop; }
    void SetLoop(bool l) { _loop = l; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }

    // Restarts the assigned clip (nothing without a clip).
    void Play();
    // Plays a clip over whatever plays, without changing the assigned clip.
    void PlayOneShot(std::string_view clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    bool IsPlaying() const;

    const std::vector<PlayRecord>& PlayedClips() const { return _played; }
    void ClearPlayedClips() { _played.clear(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        bool active = false;
        double endsAt = 0;
        int64_t frame = 0;
        bool loop = false;
    };
    static bool Sounding(const Voice& v);
    static Voice Start(std::string_view clip, bool loop);

    std::string _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = true;
    Voice _main;
    Voice _oneShot;  // the latest-ending one-shot
    std::vector<PlayRecord> _played;
};

// Hears the sources; the global volume and pause apply to every source.
class AudioListener : public Component {
public:
    static float Volume() { return s_volume; }
    static void SetVolume(float v) { s_volume = v < 0 ? 0.0f : v > 1 ? 1.0f : v; }
    static bool Pause() { return s_pause; }
    static void SetPause(bool p) { s_pause = p; }

private:
    inline static Static<float> s_volume{1.0f};
    inline static Static<bool> s_pause{false};
};

}  // namespace Engine
