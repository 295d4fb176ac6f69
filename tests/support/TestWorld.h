#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"

namespace TestSupport {

// Captures what the engine logs while it lives, so tests can assert on warnings and errors.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        Engine::LogType type;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Engine::Debug::Sink _previous;
};

// A world for tests: seeded random, simulated time, frames stepped by hand. Time is never
// slept: RunSeconds(10) takes as long as 600 frames of work.
class TestWorld : public Engine::World {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(uint32_t seed = 12345);

    // Installs a fresh in-memory preference store and returns it, for tests that count saves.
    Engine::MemoryPrefsStore* UseMemoryPrefs();

    // Starts the publisher SDK with every module and the shipped settings assets, and runs
    // frames until it reports initialized (false if it did not within a simulated minute).
    bool StartSdk();

    void RunFrames(int n, float dt = kFrame);
    void RunSeconds(double seconds, float dt = kFrame);

    // ---- pointer driver (screen pixels, origin bottom left) ----
    // Queue one pointer event for the next frame; no frame is run.
    void PointerDown(Engine::Vector2 position);
    void PointerMove(Engine::Vector2 position);
    void PointerUp(Engine::Vector2 position);
    // Press in one frame, release in the next (two frames run).
    void Tap(Engine::Vector2 position);
    // Press, keep pressed for the given seconds of frames, then release (and run that frame).
    void Hold(Engine::Vector2 position, double seconds);
    // Press at from, move a step towards to in every frame for the given seconds, release at to.
    void Flick(Engine::Vector2 from, Engine::Vector2 to, double seconds);
};

}  // namespace TestSupport
