#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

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

// A calendar date and time of day on the player's own clock, with no zone attached: what a
// player reads on the phone, and what a local notification is scheduled for.
struct LocalDateTime {
    int Year = 1970;
    int Month = 1;   // 1..12
    int Day = 1;     // 1..31
    int Hour = 0;    // 0..23
    int Minute = 0;  // 0..59
    int Second = 0;  // 0..59

    // The same time of day the given number of calendar days later (or earlier); a day is a
    // calendar step, not 24 hours, so it keeps the time of day across a daylight-saving change.
    LocalDateTime AddDays(int days) const;
    // "2024-03-14T17:00:00".
    std::string ToString() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// The wall clock. Unset, it follows the system clock; once set (tests, scripted sessions), it
// starts at the given instant and then advances with real time since start-up. Local dates and
// times are read in the machine's time zone (TZ, else /etc/localtime) with its daylight-saving
// rules, or in the zone a test sets.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    static void Set(TimePoint t);
    // Convenience for tests and scripts: a UTC calendar date and time.
    static TimePoint FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Forgets the set instant and the set time zone.
    static void Reset();

    // The local date and time now, and of any instant.
    static LocalDateTime LocalNow();
    static LocalDateTime ToLocal(TimePoint t);
    // The instant a local date and time stands for. A time that a spring-forward skips is moved
    // on by the length of the gap (02:30 becomes 03:30 summer time); a time that a fall-back
    // repeats is its first occurrence.
    static TimePoint FromLocal(const LocalDateTime& local);
    static TimePoint FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // The zone's offset from UTC at an instant, in seconds east of UTC.
    static int UtcOffsetSeconds(TimePoint t);
    // An instant as local ISO 8601 with its offset: "2024-03-15T17:00:00+09:00".
    static std::string ToLocalString(TimePoint t);

    // Reads local time in the named zone of the zone database ("Europe/Berlin", "UTC") instead
    // of the machine's. An empty name goes back to the machine's zone. A name that is not a zone
    // of the database is refused (false, warning logged) and the zone stays as it was.
    static bool SetTimeZone(std::string_view name);
    // The zone set by SetTimeZone, or empty for the machine's.
    static const std::string& TimeZone();
};

}  // namespace Engine
