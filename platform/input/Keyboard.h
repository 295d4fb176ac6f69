#pragma once

#include <array>
#include <atomic>

#include "platform/engine/World.h"

namespace Engine {

// The few keys the game and its tools read (a phone has no keyboard: only the desktop window
// and tests press them).
enum class KeyCode : int { F1 = 0, Count };

// Key presses for the current frame, latched at the start of the frame like the pointer.
class Keyboard {
public:
    static bool GetKeyDown(KeyCode key);
};

// The side that presses keys: the desktop backend or a test.
class KeyboardFeed {
public:
    static void KeyDown(KeyCode key);
};

class KeyboardModule final : public WorldModule, public ISystem {
public:
    explicit KeyboardModule(World& world);
    ~KeyboardModule() override;
    void Press(KeyCode key) { ++_queued[static_cast<size_t>(key)]; }
    bool DownThisFrame(KeyCode key) const { return _down[static_cast<size_t>(key)]; }
    void Tick(SystemPhase phase) override;

private:
    World& _world;
    std::array<int, static_cast<size_t>(KeyCode::Count)> _queued{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> _down{};
};

}  // namespace Engine
