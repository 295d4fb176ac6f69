#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Platform {

// Plays a scripted session through the real pointer: a JSON list of steps, run one after
// another in real (unscaled) time:
//   {"wait": 2.5}                          seconds
//   {"tap": "Root/UI/Canvas/Start"}        press and release on an object (path of names)
//   {"tap_screen": [540, 960]}             the same at a screen point (pixels, origin bottom left)
//   {"flick": {"from": "...", "dy": 0.2}}  press, move up by dy of the screen height, release
//   {"hold": "...", "seconds": 1}          press, keep pressed, release
//   {"knob": {"network": false}}           set simulation knobs
//   {"quit": true}                         ask the application to quit
// A step that cannot be carried out (unknown object, unknown operation) is logged, traced and
// skipped; the session goes on.
class ScriptPlayer final : public Engine::Component {
public:
    // False, with the reason, when the text is not a JSON list of objects.
    static bool Parse(const std::string& text, std::vector<nlohmann::json>& steps, std::string* error);
    void Play(std::vector<nlohmann::json> steps);
    bool Finished() const { return _finished; }

    // The object at a path of names from a root object ("Root/UI/Canvas/StartButton").
    static Engine::GameObject* FindByPath(std::string_view path);
    // Where an object appears on screen: the centre of an interface element, or the
    // projection through the main camera of a scene object (its collider's centre if it has one).
    static std::optional<Engine::Vector2> ScreenPointOf(const Engine::GameObject& object);

private:
    Engine::Routine Run(std::vector<nlohmann::json> steps);
    Engine::Routine Press(Engine::Vector2 at, double holdSeconds);
    Engine::Routine Flick(Engine::Vector2 from, float dy);
    std::optional<Engine::Vector2> Target(const nlohmann::json& path, size_t step);
    void Fail(size_t step, const std::string& why);

    bool _finished = false;
};

}  // namespace Platform
