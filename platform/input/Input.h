#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/World.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 0;
    TouchPhase phase = TouchPhase::Canceled;
};

// The primary pointer's state for the current frame (touch or left mouse button). Positions
// are in pixels with the origin at the bottom left of the screen. Reads the state latched at
// the start of the frame, so every caller in one frame sees the same answer.
class Input {
public:
    static Vector3 MousePosition();
    // Only button 0 (the primary pointer) exists; other buttons always read as up.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Virtual buttons: "Fire1" is the primary pointer. Unknown names log an error once and read as up.
    static bool GetButtonDown(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // The primary pointer as a touch: present while pressed and in the frame it is released.
    static int TouchCount();
    static Touch GetTouch(int index);
};

// The side that produces pointer events: a platform backend or a test. Calls may come at any
// time; they queue and are applied in order at the start of the coming frames.
class InputFeed {
public:
    static void PointerDown(Vector2 position);
    static void PointerMove(Vector2 position);
    static void PointerUp(Vector2 position);
    // Moves the pointer there and then presses or releases it when the state differs.
    static void SetPointer(Vector2 position, bool down);
};

// Per-world input state. At FrameStart it takes queued events until it meets a second
// press/release transition, so each press and each release owns at least one frame: a press
// and release queued within one frame read as down in the next frame and up in the one after.
class InputModule final : public WorldModule, public ISystem {
public:
    explicit InputModule(World& world);
    ~InputModule() override;

    void Tick(SystemPhase phase) override;

    enum class EventKind { Move, Down, Up };
    void Enqueue(EventKind kind, Vector2 position);

    Vector2 Position() const { return _position; }
    Vector2 Delta() const { return _delta; }
    Vector2 PressPosition() const { return _pressPosition; }
    bool Held() const { return _held; }
    bool DownThisFrame() const { return _down; }
    bool UpThisFrame() const { return _up; }
    size_t PendingEvents() const { return _queue.size(); }

    // Logs the first use of an unknown virtual button name (once per name).
    void ReportUnknownButton(std::string_view name);

private:
    struct Event {
        EventKind kind;
        Vector2 position;
    };
    World& _world;
    std::vector<Event> _queue;
    std::vector<std::string> _reportedButtons;
    Vector2 _position;
    Vector2 _delta;
    Vector2 _pressPosition;
    bool _held = false;
    bool _down = false;
    bool _up = false;
};

}  // namespace Engine
