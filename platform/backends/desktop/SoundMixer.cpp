/*
 * Synthesises two short sounds, mixes playing copies of them into 16-bit samples, and decides
 * which recorded plays of the scene's audio sources should be heard. A voice is a read position in
 * one of the shared sample vectors, so those must stay unchanged while it sounds. The watcher
 * remembers for each source how many records it has handled and in which frame.
 */
#include "platform/backends/desktop/SoundMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/render/AudioSource.h"

namespace Platform {

namespace {

constexpr float kPi = 3.14159265f;

// A pop: a falling sine sweep with a fast decay, like a bubble pressed flat.
std::vector<float> MakePop() {
    const int n = SoundMixer::kSampleRate * 60 / 1000;
    std::vector<float> s(static_cast<size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SoundMixer::kSampleRate;
        const float frequency = 320 + 900 * std::exp(-t * 60);
        // The phase is accumulated because the frequency changes with every sample, falling from
        // 1220 Hz towards 320 Hz; the sine stays continuous.
        phase += 2 * kPi * frequency / SoundMixer::kSampleRate;
        const float attack = std::min(1.0f, static_cast<float>(i) / 40.0f);
        s[static_cast<size_t>(i)] = std::sin(phase) * std::exp(-t * 55) * attack;
    }
    return s;
}

// A blip: a short soft square-ish tone with a quick fade, for buttons.
std::vector<float> MakeBlip() {
    const int n = SoundMixer::kSampleRate * 80 / 1000;
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SoundMixer::kSampleRate;
        const float tone = std::sin(2 * kPi * 1046.5f * t) + 0.3f * std::sin(2 * kPi * 3139.5f * t);
        const float attack = std::min(1.0f, static_cast<float>(i) / 60.0f);
        // Full level until the middle, then a straight fade: with n = 3528 it starts after sample
        // 1764.
        const float release = std::min(1.0f, static_cast<float>(n - i) / (n * 0.5f));
        s[static_cast<size_t>(i)] = 0.6f * tone * attack * release;
    }
    return s;
}

}  // namespace

SoundMixer::SoundMixer() {
    _sounds[static_cast<size_t>(Sound::Pop)] = MakePop();
    _sounds[static_cast<size_t>(Sound::Blip)] = MakeBlip();
}

// Lowercases at most the first 64 characters in a stack buffer, so "UI_Click" matches "click" and
// gives Pop. A word beyond that limit is not seen.
SoundMixer::Sound SoundMixer::SoundFor(std::string_view clip) {
    std::array<char, 64> lower{};
    const size_t n = std::min(clip.size(), lower.size());
    for (size_t i = 0; i < n; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(clip[i])));
    const std::string_view name(lower.data(), n);
    for (std::string_view word : {"pop", "bubble", "click", "squish"})
        if (name.find(word) != std::string_view::npos) return Sound::Pop;
    return Sound::Blip;
}

// Takes the first free voice, or else the one with the lowest play number: with plays 1 to 16
// sounding, the 17th replaces play 1.
void SoundMixer::Play(Sound sound, float volume) {
    if (sound == Sound::Count || volume <= 0) return;
    Voice* voice = &_voices[0];
    for (Voice& v : _voices) {
        if (!v.samples) {
            voice = &v;
            break;
        }
        if (v.started < voice->started) voice = &v;
    }
    *voice = {&_sounds[static_cast<size_t>(sound)], 0, std::min(volume, 1.0f), ++_plays};
}

void SoundMixer::Mix(int16_t* out, int samples) {
    std::fill(out, out + samples, int16_t{0});
    for (Voice& v : _voices) {
        if (!v.samples) continue;
        const size_t left = v.samples->size() - v.at;
        const size_t count = std::min(left, static_cast<size_t>(samples));
        for (size_t i = 0; i < count; ++i) {
            // One voice peaks at about 20000, so two loud ones can reach 40000 and are clamped to
            // 32767. The clamp applies after each voice, not to the final sum.
            const float mixed = out[i] + (*v.samples)[v.at + i] * v.volume * 20000.0f;
            out[i] = static_cast<int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
        }
        v.at += count;
        // Clearing the sample pointer is what marks the voice free for Play.
        if (v.at >= v.samples->size()) v = {};
    }
}

int SoundMixer::SoundingVoices() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.samples; }));
}

bool AudioSourceWatcher::Check(Engine::AudioSource& source, int64_t frame, float& volume,
                               std::string_view& clip) {
    auto it = _seen.find(&source);
    bool first = false;
    if (it == _seen.end() || it->second.source.Get() != &source) {
        // A new source (or a new one at the address of one that is gone).
        it = _seen.insert_or_assign(&source, Seen{Engine::Ref<Engine::AudioSource>(&source), 0, frame}).first;
        first = true;
    }
    Seen& seen = it->second;
    const auto& played = source.PlayedClips();
    if (played.size() < seen.records) seen.records = 0;  // the record was cleared
    // Live means checked in this frame or the one before. A source last checked in frame 10 and
    // next in frame 14 has its new records counted but not played.
    const bool wasLive = first || seen.frame == frame - 1 || seen.frame == frame;
    const bool fresh = played.size() > seen.records;
    // Updated before the early return, so plays made while muted or paused are used up rather than
    // heard later.
    seen.records = played.size();
    seen.frame = frame;
    if (!fresh || !wasLive || source.Mute() || Engine::AudioListener::Pause()) return false;
    // Several new records in one frame yield one sound, that of the latest.
    volume = played.back().volume * Engine::AudioListener::Volume();
    clip = played.back().clip;
    return volume > 0;
}

// Keys are collected first because erasing inside the loop would invalidate its iterator.
void AudioSourceWatcher::Sweep() {
    _gone.clear();
    for (auto& [key, seen] : _seen)
        if (seen.source.Get() != key) _gone.push_back(key);
    for (const Engine::AudioSource* key : _gone) _seen.erase(key);
}

}  // namespace Platform
