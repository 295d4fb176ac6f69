/*
 * Keeps named animation parameters in hash containers, one per value type, and logs triggers and
 * state requests in call order. The getters share one lookup that returns a neutral default for a
 * name never set, so reading never adds an entry.
 */
#include "platform/render/Animator.h"

namespace Engine {

namespace {
template <class Map, class T>
T Lookup(const Map& map, std::string_view name, T fallback) {
    auto it = map.find(std::string(name));
    return it != map.end() ? it->second : fallback;
}
}  // namespace

void Animator::SetTrigger(std::string_view name) {
    _triggers.emplace(name);
    // The set holds a name once, but the history grows on each call: setting one trigger twice
    // leaves one entry there and two here.
    _triggerHistory.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    _triggers.erase(std::string(name));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return _triggers.count(std::string(name)) > 0;
}

bool Animator::GetBool(std::string_view name) const {
    return Lookup(_bools, name, false);
}
float Animator::GetFloat(std::string_view name) const {
    return Lookup(_floats, name, 0.0f);
}
int Animator::GetInteger(std::string_view name) const {
    return Lookup(_ints, name, 0);
}

void Animator::Play(std::string_view stateName) {
    _state = std::string(stateName);
    _playedStates.emplace_back(stateName);
}

}  // namespace Engine
