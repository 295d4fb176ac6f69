#include "platform/engine/Time.h"

#include <optional>

namespace Engine {
namespace {
struct ClockState {
    std::optional<Clock::TimePoint> setAt;
    double realtimeWhenSet = 0;
};
ClockState g_clock;
}  // namespace

Clock::TimePoint Clock::Now() {
    if (!g_clock.setAt) return std::chrono::system_clock::now();
    auto elapsed = std::chrono::duration<double>(Time::RealtimeSinceStartup() - g_clock.realtimeWhenSet);
    return *g_clock.setAt + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

void Clock::Set(TimePoint t) {
    g_clock.setAt = t;
    g_clock.realtimeWhenSet = Time::RealtimeSinceStartup();
}

Clock::TimePoint Clock::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                std::chrono::day{static_cast<unsigned>(day)}};
    return time_point_cast<system_clock::duration>(d + hours{hour} + minutes{minute} + seconds{second});
}

void Clock::Reset() {
    g_clock = ClockState{};
}

}  // namespace Engine
