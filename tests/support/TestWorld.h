#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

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

    void RunFrames(int n, float dt = kFrame);
    void RunSeconds(double seconds, float dt = kFrame);
};

}  // namespace TestSupport
