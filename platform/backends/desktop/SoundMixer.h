#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Platform {

// Short generated sounds mixed into a mono 16-bit stream. The sounds are made once, up front;
// a play takes a free voice from a fixed set (the oldest when all sound), so mixing and playing
// never allocate. Play and Mix are not synchronised: the audio device locks around them.
class SoundMixer {
public:
    enum class Sound { Pop, Blip, Count };
    static constexpr int kSampleRate = 44100;
    static constexpr int kVoices = 16;

    SoundMixer();

    // Which generated sound stands for a clip name: pops, bubbles and clicks pop; the rest blip.
    static Sound SoundFor(std::string_view clip);
    void Play(Sound sound, float volume);
    // Adds every sounding voice into out (which starts silent) and advances them.
    void Mix(int16_t* out, int samples);
    int SoundingVoices() const;
    const std::vector<float>& Samples(Sound sound) const { return _sounds[static_cast<size_t>(sound)]; }

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        size_t at = 0;
        float volume = 0;
        uint64_t started = 0;
    };
    std::array<std::vector<float>, static_cast<size_t>(Sound::Count)> _sounds;
    std::array<Voice, kVoices> _voices{};
    uint64_t _plays = 0;
};

// Turns what the scene's audio sources recorded since the last frame into sounds. Only live
// sources (enabled, on an active object) sound, at the recorded volume times the listener's
// volume; a muted source or a paused listener makes no sound. Plays recorded while a source was
// not live are dropped, so a source that comes back does not replay its past.
class AudioSourceWatcher {
public:
    AudioSourceWatcher() {
        _seen.reserve(64);
        _gone.reserve(64);
    }
    // Called once a frame with every live source of the scene; play(clip, volume) for each new play.
    template <class Play>
    void Frame(const std::vector<Engine::AudioSource*>& sources, int64_t frame, Play&& play);

private:
    struct Seen {
        Engine::Ref<Engine::AudioSource> source;
        size_t records = 0;
        int64_t frame = -1;
    };
    // Whether the source recorded a play since the last frame in which it was live.
    bool Check(Engine::AudioSource& source, int64_t frame, float& volume, std::string_view& clip);
    // Forgets sources that are gone.
    void Sweep();

    std::unordered_map<const Engine::AudioSource*, Seen> _seen;
    std::vector<const Engine::AudioSource*> _gone;
};

template <class Play>
void AudioSourceWatcher::Frame(const std::vector<Engine::AudioSource*>& sources, int64_t frame, Play&& play) {
    for (Engine::AudioSource* source : sources) {
        float volume = 0;
        std::string_view clip;
        if (Check(*source, frame, volume, clip)) play(clip, volume);
    }
    if (_seen.size() > sources.size() + 32) Sweep();
}

}  // namespace Platform
