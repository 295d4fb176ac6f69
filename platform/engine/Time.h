#pragma once

#include <chrono>
#include <cstdint>

namespace Engine {

// Frame time as the frame loop advances it. Scaled time stops when the time scale is 0;
// unscaled and real time keep running. Real time is the sum of the frame loop's unscaled
// steps, so simulated runs are exact and repeatable.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    double time = 0;
    double fixedTime = 0;
    double unscaledTime = 0;
    double realtime = 0;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
    static float UnscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float FixedDeltaTime() { return s.fixedDeltaTime; }
    static void SetFixedDeltaTime(float v) { s.fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
    static float MaximumDeltaTime() { return s.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float v) { s.maximumDeltaTime = v; }
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float v) { s.timeScale = v < 0 ? 0 : v; }
    static double TimeSinceStart() { return s.inFixedStep ? s.fixedTime : s.time; }  // scaled
    static double FixedTime() { return s.fixedTime; }
    static double UnscaledTime() { return s.unscaledTime; }
    static double RealtimeSinceStartup() { return s.realtime; }
    static int64_t FrameCount() { return s.frameCount; }
    static int64_t FixedStepCount() { return s.fixedStepCount; }
    static bool InFixedTimeStep() { return s.inFixedStep; }

    // The frame loop's access; everything else reads through the getters.
    static TimeState& Mutable() { return s; }
    static void Reset() { s = TimeState{}; }

private:
    inline static TimeState s{};
};

// The wall clock. Unset, it follows the system clock; once set (tests, scripted sessions), it
// starts at the given instant and then advances with real time since start-up.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    static void Set(TimePoint t);
    // Convenience for tests and scripts: a UTC calendar date and time.
    static TimePoint FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static void Reset();
};

}  // namespace Engine
