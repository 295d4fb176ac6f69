#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {

// Animation control parameters. There is no state machine: triggers stay set until reset,
// and Play records the state it was asked for. Everything set is kept so tests and tools can
// read what the game asked for (TriggerHistory, PlayedStates).
class Animator : public Component {
public:
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value) { _bools[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { _floats[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { _ints[std::string(name)] = value; }
    int GetInteger(std::string_view name) const;

    void Play(std::string_view stateName);
    const std::string& CurrentState() const { return _state; }

    float Speed() const { return _speed; }
    void SetSpeed(float s) { _speed = s; }

    // Every trigger set, in order (resets are not removed from it).
    const std::vector<std::string>& TriggerHistory() const { return _triggerHistory; }
    const std::vector<std::string>& PlayedStates() const { return _playedStates; }
    void ClearHistory() {
        _triggerHistory.clear();
        _playedStates.clear();
    }

private:
    std::unordered_set<std::string> _triggers;
    std::unordered_map<std::string, bool> _bools;
    std::unordered_map<std::string, float> _floats;
    std::unordered_map<std::string, int> _ints;
    std::vector<std::string> _triggerHistory;
    std::vector<std::string> _playedStates;
    std::string _state;
    float _speed = 1;
};

}  // namespace Engine
