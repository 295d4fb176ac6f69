#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"

namespace Game {

// The wall-clock start of the current level, for the time reported with its result.
class LevelTime {
public:
    static void StartTimer();
    // Whole seconds since StartTimer, truncated (0 before it ran).
    static int32_t TimeInLevel();

private:
    inline static Engine::Static<Engine::Clock::TimePoint> _startTime{};
    inline static Engine::Static<bool> _started{false};
};

}  // namespace Game
