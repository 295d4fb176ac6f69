/*
 * Turns queued pointer events into one state per frame and answers input queries from it. The feed
 * functions append to the queue of the current world's module, and Tick moves a prefix of that
 * queue into position, delta and button flags. Queries for mouse, button and touch read those same
 * fields, so they agree with each other until the next Tick.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
InputModule& Module() {
    return World::Current().Module<InputModule>();
}
bool IsFire1(std::string_view name) {
    if (name == "Fire1") return true;
    // The name is reported here, and the false result then stops the caller's && before it reads
    // any state.
    Module().ReportUnknownButton(name);
    return false;
}
}  // namespace

// ---------------------------------------------------------------- module

InputModule::InputModule(World& world) : _world(world) {
    _queue.reserve(32);
    _world.AddSystem(SystemPhase::FrameStart, this);
}

InputModule::~InputModule() {
    _world.RemoveSystem(this);
}

void InputModule::Enqueue(EventKind kind, Vector2 position) {
    _queue.push_back({kind, position});
}

// With Down (10,10), Move (20,10) and Up (20,10) queued, the first frame applies two events: down
// is set, the pointer ends at (20,10), and Up stays queued for the next frame.
void InputModule::Tick(SystemPhase) {
    _down = _up = false;
    const Vector2 start = _position;
    bool transitioned = false;
    size_t i = 0;
    for (; i < _queue.size(); ++i) {
        const Event& e = _queue[i];
        if (e.kind != EventKind::Move) {
            const bool press = e.kind == EventKind::Down;
            // A Down while held, or an Up while released, is no transition: it only moves the
            // pointer and never ends the loop.
            if (press != _held) {
                // A second transition waits for the next frame, so that each one is seen.
                if (transitioned) break;
                transitioned = true;
                _held = press;
                (press ? _down : _up) = true;
                if (press) _pressPosition = e.position;
            }
        }
        // The break above skips this, so a deferred press or release keeps its position for the
        // frame that applies it.
        _position = e.position;
    }
    // Index i is the first event not applied, so exactly the consumed ones go and the rest keep
    // their order.
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<long>(i));
    _delta = _position - start;
}

void InputModule::ReportUnknownButton(std::string_view name) {
    if (std::find(_reportedButtons.begin(), _reportedButtons.end(), name) != _reportedButtons.end()) return;
    _reportedButtons.emplace_back(name);
    Debug::LogError("Input button " + std::string(name) + " is not set up");
}

// ---------------------------------------------------------------- queries

Vector3 Input::MousePosition() {
    return Vector3(Module().Position());
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Module().DownThisFrame();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Module().Held();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Module().UpThisFrame();
}

bool Input::GetButtonDown(std::string_view name) {
    return IsFire1(name) && Module().DownThisFrame();
}
bool Input::GetButton(std::string_view name) {
    return IsFire1(name) && Module().Held();
}
bool Input::GetButtonUp(std::string_view name) {
    return IsFire1(name) && Module().UpThisFrame();
}

int Input::TouchCount() {
    const InputModule& m = Module();
    // The release frame still counts as a touch although held is already false; otherwise no
    // caller could fetch the Ended phase.
    return m.Held() || m.UpThisFrame() ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        Debug::LogError("Input::GetTouch: index out of bounds");
        return {};
    }
    const InputModule& m = Module();
    Touch t;
    t.fingerId = 0;
    t.position = m.Position();
    t.deltaPosition = m.Delta();
    t.deltaTime = Time::UnscaledDeltaTime();
    t.tapCount = 1;
    // Began and Ended win over movement. Both flags cannot be set together, as Tick allows one
    // transition per frame.
    if (m.DownThisFrame())
        t.phase = TouchPhase::Began;
    else if (m.UpThisFrame())
        t.phase = TouchPhase::Ended;
    else
        t.phase = m.Delta() == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    return t;
}

// ---------------------------------------------------------------- feed

void InputFeed::PointerDown(Vector2 p) {
    Module().Enqueue(InputModule::EventKind::Down, p);
}
void InputFeed::PointerMove(Vector2 p) {
    Module().Enqueue(InputModule::EventKind::Move, p);
}
void InputFeed::PointerUp(Vector2 p) {
    Module().Enqueue(InputModule::EventKind::Up, p);
}

void InputFeed::SetPointer(Vector2 p, bool down) {
    // Queued first, so the pointer can arrive even in a frame that has to put off the press or
    // release.
    PointerMove(p);
    if (down)
        PointerDown(p);
    else
        PointerUp(p);
}

}  // namespace Engine
