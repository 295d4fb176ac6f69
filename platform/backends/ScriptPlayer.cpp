/*
 * Turns a JSON list of steps into pointer input, knob changes and application events, played by
 * one coroutine. Parse checks a whole script up front through CheckStep; Play hands the steps to
 * Run, which checks a step again just before playing it. Steps aimed at an object go through
 * AwaitUncovered, which gets a screen point from Target (FindByPath, then ScreenPointOf) and waits
 * while CoverOf reports something on top. Press and Flick then feed the pointer frame by frame.
 * Fail reports a step that cannot be played and does not stop the run.
 */
#include "platform/backends/ScriptPlayer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/health/MainThreadStall.h"
#include "platform/input/Input.h"
#include "platform/json/JsonLimits.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/sim/Knobs.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// A new operation needs its name here, an argument check in CheckStep and a branch in Run; with
// the name alone, CheckStep would accept whatever value it carries.
constexpr const char* kOperations[] = {"wait", "tap", "tap_screen", "flick", "hold", "knob", "stall", "background", "quit"};

bool IsOperation(const std::string& key) {
    for (const char* op : kOperations)
        if (key == op) return true;
    return false;
}

bool FiniteNumber(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// A number of seconds within [0, ScriptPlayer::kMaxSeconds].
bool Duration(const nlohmann::json& v) {
    return FiniteNumber(v) && v.get<double>() >= 0 && v.get<double>() <= ScriptPlayer::kMaxSeconds;
}

bool Path(const nlohmann::json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty();
}

std::string Pixels(float v) {
    return std::to_string(static_cast<int>(v));
}

// Whether a point lies on a screen of the given size (not checked when the size is not known).
bool OnScreen(Vector2 p, Vector2 screen) {
    if (p.x < 0 || p.y < 0) return false;
    // The far edges count as on screen: (1080, 1920) passes on a 1080 by 1920 screen, (1081, 1920)
    // does not.
    return screen.x <= 0 || screen.y <= 0 || (p.x <= screen.x && p.y <= screen.y);
}

}  // namespace

std::optional<std::string> ScriptPlayer::CheckStep(const nlohmann::json& step, Vector2 screen,
                                                   std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!step.is_object()) return fail("a step is an object");
    std::string op;
    // Finds the one key that names an operation. Other keys are passed over here and judged below,
    // once the operation that might allow them is known.
    for (auto it = step.begin(); it != step.end(); ++it) {
        if (!IsOperation(it.key())) continue;
        if (!op.empty())
            return fail("a step names one operation, not both '" + op + "' and '" + it.key() + "'");
        op = it.key();
    }
    if (op.empty()) {
        if (step.empty()) return fail("an empty step");
        return fail("unknown step '" + step.begin().key() + "'");
    }
    // Only hold may carry a second key, so {"tap": "A", "seconds": 1} is refused.
    for (auto it = step.begin(); it != step.end(); ++it)
        if (it.key() != op && !(op == "hold" && it.key() == "seconds"))
            return fail(op + " takes no key '" + it.key() + "'");
    const nlohmann::json& arg = step[op];
    const std::string seconds = "between 0 and " + std::to_string(static_cast<int>(kMaxSeconds));
    if (op == "wait") {
        if (!Duration(arg)) return fail("wait takes a number of seconds " + seconds + ", not " + arg.dump());
    } else if (op == "tap") {
        if (!Path(arg)) return fail("tap takes a path of names");
    } else if (op == "hold") {
        if (!Path(arg)) return fail("hold takes a path of names");
        if (step.contains("seconds") && !Duration(step["seconds"]))
            return fail("hold's seconds must be " + seconds + ", not " + step["seconds"].dump());
    } else if (op == "tap_screen") {
        if (!arg.is_array() || arg.size() != 2 || !FiniteNumber(arg[0]) || !FiniteNumber(arg[1]))
            return fail("tap_screen takes [x, y] in pixels");
        const Vector2 p{arg[0].get<float>(), arg[1].get<float>()};
        // With a 0 by 0 screen this refuses negative coordinates alone; Run repeats the check with
        // the size at that moment.
        if (!OnScreen(p, screen))
            return fail("tap_screen " + arg.dump() + " is off the screen" +
                        (screen.x > 0 ? " (" + Pixels(screen.x) + "x" + Pixels(screen.y) + ")" : ""));
    } else if (op == "flick") {
        if (!arg.is_object())
            return fail("flick takes {\"from\": PATH, \"dy\": share of the screen height, \"dx\": share of its width}");
        for (auto it = arg.begin(); it != arg.end(); ++it)
            if (it.key() != "from" && it.key() != "dy" && it.key() != "dx")
                return fail("flick takes no key '" + it.key() + "'");
        if (!arg.contains("from") || !Path(arg["from"]))
            return fail("flick takes a path of names in \"from\"");
        for (const char* key : {"dy", "dx"}) {
            if (!arg.contains(key)) continue;
            const nlohmann::json& d = arg[key];
            // The size is compared without its sign, so -1 (a full screen down or left) passes and
            // -1.2 does not.
            if (!FiniteNumber(d) || std::fabs(d.get<double>()) > kMaxFlick)
                return fail(std::string("flick's ") + key + " must be between -1 and 1 (a share of the screen " +
                            (key[1] == 'y' ? "height" : "width") + "), not " + d.dump());
        }
    } else if (op == "knob") {
        if (!arg.is_object()) return fail("knob takes an object of names and values");
        std::string reason;
        // One bad pair refuses the whole step, so Run sets none of its knobs.
        for (auto it = arg.begin(); it != arg.end(); ++it)
            if (!Knobs::Check(it.key(), it.value(), &reason)) return fail(reason);
    } else if (op == "stall") {
        if (!Duration(arg)) return fail("stall takes a number of seconds " + seconds + ", not " + arg.dump());
    } else if (op == "background") {
        if (!Duration(arg)) return fail("background takes a number of seconds " + seconds + ", not " + arg.dump());
    } else if (op == "quit") {
        if (arg != true) return fail("quit takes true");
    }
    return op;
}

// Use steps only after a true result: text that is not a JSON list leaves the vector as it was,
// while a bad step leaves the good steps before it in there. Step numbers in the reasons count
// from 0, as they do in Run.
bool ScriptPlayer::Parse(const std::string& text, std::vector<nlohmann::json>& steps, std::string* error,
                         Vector2 screen) {
    std::string why;
    nlohmann::json doc = Engine::ParseBoundedJson(text, &why);
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (doc.is_discarded()) return fail(why);
    if (!doc.is_array()) return fail("the script must be a JSON list of steps");
    steps.clear();
    for (size_t i = 0; i < doc.size(); ++i) {
        if (!doc[i].is_object()) return fail("step " + std::to_string(i) + " is not an object");
        if (!CheckStep(doc[i], screen, &why)) return fail("step " + std::to_string(i) + ": " + why);
        steps.push_back(doc[i]);
    }
    return true;
}

void ScriptPlayer::Play(std::vector<nlohmann::json> steps) {
    // Cleared before the routine starts, so that a player used again does not report the earlier
    // script as finished.
    _finished = false;
    StartRoutine(Run(std::move(steps)));
}

// Splits off the first name and lets that root's transform find the rest: "Root/UI/Start" looks
// for a parentless object "Root", then for "UI/Start" from there. Whether the object is active is
// not tested here but in Target. Null when there is no world, the path is empty or nothing
// matches.
Engine::GameObject* ScriptPlayer::FindByPath(std::string_view path) {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& go : world->Objects()) {
        if (!go || go->IsDestroying() || go->GetTransform()->Parent() || go->Name() != rootName) continue;
        if (rest.empty()) return go.get();
        // Several roots may share a name: when this one lacks the rest of the path, the search
        // goes on with the next.
        if (Engine::Transform* t = go->GetTransform()->Find(rest)) return t->GetGameObject();
    }
    return nullptr;
}

std::optional<Vector2> ScriptPlayer::ScreenPointOf(const Engine::GameObject& object, Vector2 pivot) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(object.GetTransform())) {
        Engine::Canvas::ForceUpdateCanvases();
        auto corners = rect->GetWorldCorners();  // bottom left, top left, top right, bottom right
        const Vector3 span = corners[2] - corners[0];
        // The pivot is a share of the diagonal from bottom left to top right. For an element 300
        // by 100 with its corner at (100, 200), the pivot (0.5, 0.2) gives (250, 220).
        Vector3 centre = corners[0] + Vector3(span.x * pivot.x, span.y * pivot.y, span.z * 0.5f);
        Engine::Canvas* canvas = object.GetComponentInParent<Engine::Canvas>();
        if (!canvas || canvas->RenderMode() == Engine::RenderMode::ScreenSpaceOverlay)
            return Vector2(centre);  // overlay canvases are laid out in pixels
        Engine::Camera* camera = canvas->WorldCamera() ? canvas->WorldCamera() : Engine::Camera::Main();
        if (!camera) return std::nullopt;
        return Vector2(camera->WorldToScreenPoint(centre));
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return std::nullopt;
    Vector3 point = object.GetTransform()->Position();
    // An object's origin can lie at the edge of its shape or outside it, so the collider's centre
    // is preferred.
    if (auto* collider = object.GetComponent<Engine::Collider>()) point = collider->Bounds().center;
    Vector3 screen = camera->WorldToScreenPoint(point);
    if (screen.z <= 0) return std::nullopt;  // behind the camera
    return Vector2(screen);
}

void ScriptPlayer::Fail(size_t step, const std::string& why) {
    Engine::Debug::LogError("script step " + std::to_string(step) + ": " + why);
    if (Engine::Trace::Enabled()) Engine::Trace::Write("script", {{"step", step}, {"error", why}});
}

// Resolves a path to a point that can be pressed right now. An empty result has already been
// reported through Fail, so callers just stop.
std::optional<Vector2> ScriptPlayer::Target(const nlohmann::json& path, size_t step, Vector2 pivot) {
    if (!path.is_string()) {
        Fail(step, "the target must be a path of names");
        return std::nullopt;
    }
    const std::string& p = path.get_ref<const std::string&>();
    Engine::GameObject* go = FindByPath(p);
    if (!go || !go->ActiveInHierarchy()) {
        Fail(step, "no active object at '" + p + "'");
        return std::nullopt;
    }
    auto point = ScreenPointOf(*go, pivot);
    const Vector2 screen{static_cast<float>(Engine::Application::ScreenWidth()),
                         static_cast<float>(Engine::Application::ScreenHeight())};
    if (!point || !OnScreen(*point, screen)) {
        Fail(step, "'" + p + "' is not on screen");
        return std::nullopt;
    }
    return point;
}

Engine::GameObject* ScriptPlayer::CoverOf(const Engine::GameObject& target, Vector2 at) {
    // Cover is judged for interface elements alone; a scene object counts as uncovered, so its
    // step does not wait.
    if (!dynamic_cast<const Engine::RectTransform*>(target.GetTransform())) return nullptr;
    Engine::EventSystem* events = Engine::EventSystem::Current();
    if (!events) return nullptr;
    Engine::PointerEventData data;
    data.position = at;
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(data, hits);
    Engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    if (!top) return nullptr;
    // The target itself, one of its parts, or the element it is part of (a label's button).
    for (const Engine::Transform* t = top->GetTransform(); t; t = t->Parent())
        if (t == target.GetTransform()) return nullptr;
    // Walks up from the target, so a hit on any ancestor counts as reaching it: the button around
    // a label, but also a panel that holds them both.
    for (const Engine::Transform* t = target.GetTransform(); t; t = t->Parent())
        if (t == top->GetTransform()) return nullptr;
    return top;
}

// Leaves at empty when Target fails, which tells Run to skip the gesture. Both path and at are
// references used across frames, so they must outlive the wait; Run keeps them alive while it
// awaits this routine.
Engine::Routine ScriptPlayer::AwaitUncovered(const nlohmann::json& path, size_t step, Vector2 pivot,
                                             std::optional<Vector2>& at) {
    at = Target(path, step, pivot);
    if (!at) co_return;
    double waited = 0;
    for (;;) {
        Engine::GameObject* go = FindByPath(path.get_ref<const std::string&>());
        Engine::GameObject* cover = go ? CoverOf(*go, *at) : nullptr;
        if (!cover) break;
        // When the time is up the cover is reported but at keeps its point, so the caller still
        // presses there.
        if (waited >= kCoverWaitSeconds) {
            Fail(step, "'" + path.get<std::string>() + "' is covered by '" + cover->Name() + "'");
            break;
        }
        co_await Engine::NextFrame{};
        // Unscaled time, so the limit also runs out while the game's time scale is 0.
        waited += Engine::Time::UnscaledDeltaTime();
        // The element may have moved, become inactive or left the screen during the frame, so the
        // point is taken afresh.
        at = Target(path, step, pivot);
        if (!at) co_return;
    }
    if (waited > 0 && Engine::Trace::Enabled())
        Engine::Trace::Write("script", {{"step", step}, {"waited", waited}});
}

// Down and up fall in different frames even for a hold of 0, so a frame passes with the pointer
// pressed. The last wait likewise gives the release a frame before the next step can press again.
Engine::Routine ScriptPlayer::Press(Vector2 at, double holdSeconds) {
    Engine::InputFeed::PointerMove(at);
    Engine::InputFeed::PointerDown(at);
    co_await Engine::NextFrame{};
    if (holdSeconds > 0) co_await Engine::RealSeconds{holdSeconds};
    Engine::InputFeed::PointerUp(at);
    co_await Engine::NextFrame{};
}

Engine::Routine ScriptPlayer::Flick(Vector2 from, float dy, float dx) {
    constexpr float kShareAFrame = 0.056f;
    // At most a screen height either way: a larger share would only run the finger off screen
    // for a long time (and a huge one would overflow the frame count).
    if (!std::isfinite(dy)) dy = 0;
    if (!std::isfinite(dx)) dx = 0;
    dy = std::clamp(dy, static_cast<float>(-kMaxFlick), static_cast<float>(kMaxFlick));
    dx = std::clamp(dx, static_cast<float>(-kMaxFlick), static_cast<float>(kMaxFlick));
    // The count is rounded down, so a flick of at least one share moves no slower than that share
    // a frame: 0.2 / 0.056 = 3.57 gives 3 frames of about 6.7 % each. A smaller dy still gets one
    // frame.
    const int kFrames = std::max(1, static_cast<int>(std::fabs(dy) / kShareAFrame));
    const Vector2 distance{dx * static_cast<float>(Engine::Application::ScreenWidth()),
                           dy * static_cast<float>(Engine::Application::ScreenHeight())};
    // The sideways part starts after the first third, as a finger lifts a card before it
    // carries it across.
    const int lift = dx == 0 ? 0 : std::max(1, kFrames / 3);
    Engine::InputFeed::PointerMove(from);
    Engine::InputFeed::PointerDown(from);
    co_await Engine::NextFrame{};
    co_await Engine::NextFrame{};
    Vector2 at = from;
    for (int i = 1; i <= kFrames; ++i) {
        // Grows to 1 over the frames after the lift. With dy 0.5 and a sideways part there are 8
        // frames and a lift of 2: frame 2 gives 0, frame 5 gives 3 / 6 = 0.5 and frame 8 gives 1.
        const float across = i <= lift ? 0 : static_cast<float>(i - lift) / static_cast<float>(kFrames - lift);
        at = {from.x + distance.x * across, from.y + distance.y * static_cast<float>(i) / kFrames};
        Engine::InputFeed::PointerMove(at);
        co_await Engine::NextFrame{};
    }
    Engine::InputFeed::PointerUp(at);
    co_await Engine::NextFrame{};
}

// The list is taken by value, so the coroutine owns it and references into it stay good across the
// waits below.
Engine::Routine ScriptPlayer::Run(std::vector<nlohmann::json> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const nlohmann::json& step = steps[i];
        std::string why;
        // Checked again here: steps may come from a caller that did not go through Parse, and
        // the screen may have changed size since.
        const Vector2 screen{static_cast<float>(Engine::Application::ScreenWidth()),
                             static_cast<float>(Engine::Application::ScreenHeight())};
        const std::optional<std::string> checked = CheckStep(step, screen, &why);
        // A refused step has no checked operation, so the trace names its first key, or nothing
        // when it is empty or not an object.
        const std::string op = checked.value_or(step.is_object() && !step.empty() ? step.begin().key() : "");
        if (Engine::Trace::Enabled()) Engine::Trace::Write("script", {{"step", i}, {"op", op}});
        if (!checked) {
            Fail(i, why);
            continue;
        }
        if (op == "wait") {
            co_await Engine::RealSeconds{step["wait"].get<double>()};
        } else if (op == "tap" || op == "hold") {
            // A tap is a hold of 0 seconds, which lets both share one branch; a hold without
            // "seconds" lasts 1 second.
            const double seconds = op == "hold" ? step.value("seconds", 1.0) : 0.0;
            std::optional<Vector2> at;
            co_await AwaitUncovered(step[op], i, {0.5f, 0.5f}, at);
            if (at) co_await Press(*at, seconds);
        } else if (op == "tap_screen") {
            const nlohmann::json& xy = step["tap_screen"];
            // No object is looked up for a bare point, so this press does not wait for a cover to
            // go away.
            co_await Press({xy[0].get<float>(), xy[1].get<float>()}, 0);
        } else if (op == "flick") {
            const nlohmann::json& f = step["flick"];
            // The defaults apply separately: a flick with just "dx": 0.3 also moves up by 0.2 of
            // the screen height.
            const float dy = f.value("dy", 0.2f), dx = f.value("dx", 0.0f);
            std::optional<Vector2> at;
            co_await AwaitUncovered(f["from"], i, kFlickPivot, at);
            if (at) co_await Flick(*at, dy, dx);
        } else if (op == "knob") {
            for (auto it = step["knob"].begin(); it != step["knob"].end(); ++it)
                Knobs::Set(it.key(), it.value());
        } else if (op == "stall") {  // blocks the main thread, for the ANR watchdog
            MainThreadStall::StallNow(step["stall"].get<double>());
        } else if (op == "background") {  // the player leaves the app and comes back
            Engine::World& world = Engine::World::Current();
            // Leaving takes the focus first and then pauses; coming back undoes the two in reverse
            // order.
            world.SendApplicationFocus(false);
            world.SendApplicationPause(true);
            co_await Engine::RealSeconds{step["background"].get<double>()};
            world.SendApplicationPause(false);
            world.SendApplicationFocus(true);
        } else if (op == "quit") {
            // The loop does not end here: steps after a quit are still started as long as this
            // routine is run.
            Engine::Application::Quit();
        }
    }
    // Reached after failed steps as well, so Finished tells that the script has run through, not
    // that it succeeded.
    _finished = true;
}

}  // namespace Platform
