/*
 * Works out whether clips are still sounding by comparing clocks. Starting a clip stamps a voice
 * with the current frame and an end time from the shared length table; IsPlaying later tests those
 * stamps, so nothing needs updating per frame. Disabling the component drops its voices but keeps
 * the play records.
 */
#include "platform/render/AudioSource.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Time.h"

namespace Engine {

namespace {
Static<std::unordered_map<std::string, float>> s_lengths;
}

void AudioClips::SetLength(std::string_view clip, float seconds) {
    s_lengths.Get()[std::string(clip)] = std::max(seconds, 0.0f);
}

float AudioClips::Length(std::string_view clip) {
    auto it = s_lengths.Get().find(std::string(clip));
    return it != s_lengths.Get().end() ? it->second : 0.0f;
}

bool AudioSource::Sounding(const Voice& v) {
    if (!v.active) return false;
    return v.loop || v.frame == Time::FrameCount() || Time::UnscaledTime() < v.endsAt;
}

AudioSource::Voice AudioSource::Start(std::string_view clip, bool loop) {
    Voice v;
    v.active = true;
    v.loop = loop;
    v.frame = Time::FrameCount();
    // The length is read once, at the start: a later SetLength doesn't move the end of this voice.
    v.endsAt = Time::UnscaledTime() + AudioClips::Length(clip);
    return v;
}

void AudioSource::Play() {
    if (_clip.empty()) return;
    _main = Start(_clip, _loop);
    _played.push_back({_clip, _volume, false});
}

void AudioSource::PlayOneShot(std::string_view clip, float volumeScale) {
    if (clip.empty()) return;
    Voice v = Start(clip, false);
    // One slot serves all one-shots, because IsPlaying needs only the latest end. While one ending
    // at 5 s sounds, a new one ending at 3 s is recorded but doesn't take the slot.
    if (!Sounding(_oneShot) || v.endsAt > _oneShot.endsAt) _oneShot = v;
    _played.push_back({std::string(clip), _volume * volumeScale, true});
}

void AudioSource::Stop() {
    _main = {};
    _oneShot = {};
}

bool AudioSource::IsPlaying() const {
    return Sounding(_main) || Sounding(_oneShot);
}

void AudioSource::OnEnable() {
    if (_playOnAwake && !_clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Engine
