#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
// A script whose steps are malformed (an unknown operation or key, a value of the wrong kind or
// out of range, an unknown knob) is refused whole by Parse, with the step's index and the reason.
// A step that turns out impossible only while playing (no active object at the path, an object
// or point off screen) is logged, traced and skipped; the session goes on.
class ScriptPlayer final : public Engine::Component {
public:
    // Longest wait or hold, in seconds: a day, the longest run the command line allows.
    static constexpr double kMaxSeconds = 86400.0;
    // A flick moves at most a screen height, up (positive) or down.
    static constexpr double kMaxFlick = 1.0;

    // False, with the reason, when the text is not a JSON list of objects or a step is malformed
    // (see CheckStep). `screen` is the screen size in pixels when it is known before the run
    // (0 by 0: not known, points are then checked when their step plays).
    static bool Parse(const std::string& text, std::vector<nlohmann::json>& steps, std::string* error,
                      Engine::Vector2 screen = {0, 0});
    // The step's operation when it is well formed, else nothing, with the reason.
    static std::optional<std::string> CheckStep(const nlohmann::json& step, Engine::Vector2 screen,
                                                std::string* why);
    void Play(std::vector<nlohmann::json> steps);
    bool Finished() const { return _finished; }

    // The object at a path of names from a root object ("Root/UI/Canvas/StartButton").
    static Engine::GameObject* FindByPath(std::string_view path);
    // Where an object appears on screen: the centre of an interface element, or the
    // projection through the main camera of a scene object (its collider's centre if it has one).
    // `pivot` picks the point inside an interface element's rectangle ((0.5, 0.5) is its centre).
    static std::optional<Engine::Vector2> ScreenPointOf(const Engine::GameObject& object,
                                                        Engine::Vector2 pivot = {0.5f, 0.5f});
    // Where a flick on an object starts: low in an interface element, so that the finger is
    // still over it when the first physics step sees the movement.
    static constexpr Engine::Vector2 kFlickPivot{0.5f, 0.2f};
    // How long a tap, hold or flick on an interface element waits, as a player would, while
    // another element lies over it (a loading screen still up, a popup closing).
    static constexpr double kCoverWaitSeconds = 2.0;
    // The interface element that would take a press at `at` instead of `target` (an interface
    // element), or null when the press reaches the target, its parts, or no event system runs.
    static Engine::GameObject* CoverOf(const Engine::GameObject& target, Engine::Vector2 at);

    // The pointer gestures the steps are made of, for other built-in players to await: a press
    // held for `holdSeconds` (0: released the next frame), and a flick: the finger rests for two
    // frames, then moves up by `dy` of the screen height at a brisk 5.6 % of the height a frame
    // (above the inventory's 5 % per physics step, whether a step spans one frame or two).
    static Engine::Routine Press(Engine::Vector2 at, double holdSeconds);
    static Engine::Routine Flick(Engine::Vector2 from, float dy, float dx = 0);

private:
    Engine::Routine Run(std::vector<nlohmann::json> steps);
    std::optional<Engine::Vector2> Target(const nlohmann::json& path, size_t step,
                                          Engine::Vector2 pivot = {0.5f, 0.5f});
    void Fail(size_t step, const std::string& why);
    // Waits while the object at `path` is covered (at most kCoverWaitSeconds), then gives the
    // point to press; reports a cover that stays.
    Engine::Routine AwaitUncovered(const nlohmann::json& path, size_t step, Engine::Vector2 pivot,
                                   std::optional<Engine::Vector2>& at);

    bool _finished = false;
};

}  // namespace Platform
