#include "platform/backends/ScriptPlayer.h"

#include <algorithm>
#include <cmath>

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
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

using Engine::Vector2;
using Engine::Vector3;

bool ScriptPlayer::Parse(const std::string& text, std::vector<nlohmann::json>& steps, std::string* error) {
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
        steps.push_back(doc[i]);
    }
    return true;
}

void ScriptPlayer::Play(std::vector<nlohmann::json> steps) {
    _finished = false;
    StartRoutine(Run(std::move(steps)));
}

Engine::GameObject* ScriptPlayer::FindByPath(std::string_view path) {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& go : world->Objects()) {
        if (!go || go->IsDestroying() || go->GetTransform()->Parent() || go->Name() != rootName) continue;
        if (rest.empty()) return go.get();
        if (Engine::Transform* t = go->GetTransform()->Find(rest)) return t->GetGameObject();
    }
    return nullptr;
}

std::optional<Vector2> ScriptPlayer::ScreenPointOf(const Engine::GameObject& object, Vector2 pivot) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(object.GetTransform())) {
        Engine::Canvas::ForceUpdateCanvases();
        auto corners = rect->GetWorldCorners();  // bottom left, top left, top right, bottom right
        const Vector3 span = corners[2] - corners[0];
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
    if (auto* collider = object.GetComponent<Engine::Collider>()) point = collider->Bounds().center;
    Vector3 screen = camera->WorldToScreenPoint(point);
    if (screen.z <= 0) return std::nullopt;  // behind the camera
    return Vector2(screen);
}

void ScriptPlayer::Fail(size_t step, const std::string& why) {
    Engine::Debug::LogError("script step " + std::to_string(step) + ": " + why);
    if (Engine::Trace::Enabled()) Engine::Trace::Write("script", {{"step", step}, {"error", why}});
}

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
    if (!point) Fail(step, "'" + p + "' is not on screen");
    return point;
}

Engine::Routine ScriptPlayer::Press(Vector2 at, double holdSeconds) {
    Engine::InputFeed::PointerMove(at);
    Engine::InputFeed::PointerDown(at);
    co_await Engine::NextFrame{};
    if (holdSeconds > 0) co_await Engine::RealSeconds{holdSeconds};
    Engine::InputFeed::PointerUp(at);
    co_await Engine::NextFrame{};
}

Engine::Routine ScriptPlayer::Flick(Vector2 from, float dy) {
    constexpr float kShareAFrame = 0.056f;
    const int kFrames = std::max(1, static_cast<int>(std::fabs(dy) / kShareAFrame));
    const float distance = dy * static_cast<float>(Engine::Application::ScreenHeight());
    Engine::InputFeed::PointerMove(from);
    Engine::InputFeed::PointerDown(from);
    co_await Engine::NextFrame{};
    co_await Engine::NextFrame{};
    Vector2 at = from;
    for (int i = 1; i <= kFrames; ++i) {
        at = {from.x, from.y + distance * static_cast<float>(i) / kFrames};
        Engine::InputFeed::PointerMove(at);
        co_await Engine::NextFrame{};
    }
    Engine::InputFeed::PointerUp(at);
    co_await Engine::NextFrame{};
}

Engine::Routine ScriptPlayer::Run(std::vector<nlohmann::json> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const nlohmann::json& step = steps[i];
        const std::string op = step.empty() ? std::string() : step.begin().key();
        if (Engine::Trace::Enabled()) Engine::Trace::Write("script", {{"step", i}, {"op", op}});
        if (op == "wait") {
            if (step["wait"].is_number() && step["wait"].get<double>() >= 0)
                co_await Engine::RealSeconds{step["wait"].get<double>()};
            else
                Fail(i, "wait takes a number of seconds");
        } else if (op == "tap" || op == "hold") {
            double seconds = 0;
            if (op == "hold") {
                auto s = step.find("seconds");
                seconds = s != step.end() && s->is_number() ? s->get<double>() : 1.0;
            }
            if (auto at = Target(step[op], i)) co_await Press(*at, seconds);
        } else if (op == "tap_screen") {
            const nlohmann::json& xy = step["tap_screen"];
            if (xy.is_array() && xy.size() == 2 && xy[0].is_number() && xy[1].is_number())
                co_await Press({xy[0].get<float>(), xy[1].get<float>()}, 0);
            else
                Fail(i, "tap_screen takes [x, y]");
        } else if (op == "flick") {
            const nlohmann::json& f = step["flick"];
            float dy = f.is_object() && f.contains("dy") && f["dy"].is_number() ? f["dy"].get<float>() : 0.2f;
            if (auto at = Target(f.is_object() && f.contains("from") ? f["from"] : nlohmann::json(), i,
                                 kFlickPivot))
                co_await Flick(*at, dy);
        } else if (op == "knob") {
            if (step["knob"].is_object())
                for (auto it = step["knob"].begin(); it != step["knob"].end(); ++it)
                    Knobs::Set(it.key(), it.value());
            else
                Fail(i, "knob takes an object of names and values");
        } else if (op == "stall") {  // blocks the main thread, for the ANR watchdog
            if (step["stall"].is_number() && step["stall"].get<double>() >= 0)
                MainThreadStall::StallNow(step["stall"].get<double>());
            else
                Fail(i, "stall takes a number of seconds");
        } else if (op == "quit") {
            Engine::Application::Quit();
        } else {
            Fail(i, "unknown step '" + op + "'");
        }
    }
    _finished = true;
}

}  // namespace Platform
