/*
 * Measures the time in a level from one shared start point, which each StartTimer call moves to
 * the present.
 */
#include "game/flow/LevelTime.h"

#include <chrono>

namespace Game {

void LevelTime::StartTimer() {
    _startTime = Engine::Clock::Now();
    _started = true;
}

int32_t LevelTime::TimeInLevel() {
    if (!_started.Get()) return 0;
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Engine::Clock::Now() - _startTime.Get());
    return static_cast<int32_t>(elapsed.count());
}

}  // namespace Game
