#include "platform/engine/Time.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace Engine {
namespace {
struct ClockState {
    std::optional<Clock::TimePoint> setAt;
    double realtimeWhenSet = 0;
};
ClockState g_clock;

// The zone set by a test, and the process's own TZ from before the first change, so that a reset
// gives the machine's zone back.
struct ZoneState {
    std::string name;
    bool changed = false;
    std::optional<std::string> originalTz;
};
ZoneState g_zone;

using namespace std::chrono;

// A local date and time counted as if it were UTC: seconds since 1970-01-01T00:00 on the wall.
int64_t WallSeconds(const LocalDateTime& l) {
    const sys_days d = year_month_day{year{l.Year}, month{static_cast<unsigned>(l.Month)},
                                      day{static_cast<unsigned>(l.Day)}};
    return d.time_since_epoch().count() * int64_t{86400} + l.Hour * 3600 + l.Minute * 60 + l.Second;
}

int OffsetAt(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

// Zone names are looked up as files under the zone database, so only plain relative names
// ("America/New_York", "Etc/GMT+5") are accepted: no absolute paths, no "..".
bool IsPlainZoneName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '_' || c == '-' || c == '+';
        if (!ok) return false;
    }
    return name.find("//") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool IsZoneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::string_view(magic, 4) == "TZif";
}

std::string ZoneDirectory() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

void ApplyTz(const std::optional<std::string>& tz) {
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace

LocalDateTime LocalDateTime::AddDays(int days) const {
    const sys_days d = sys_days{year_month_day{year{Year}, month{static_cast<unsigned>(Month)},
                                               day{static_cast<unsigned>(Day)}}} +
                       std::chrono::days{days};
    const year_month_day ymd{d};
    LocalDateTime out = *this;
    out.Year = static_cast<int>(ymd.year());
    out.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return out;
}

std::string LocalDateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year, Month, Day, Hour, Minute, Second);
}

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
    SetTimeZone({});
}

LocalDateTime Clock::LocalNow() {
    return ToLocal(Now());
}

LocalDateTime Clock::ToLocal(TimePoint t) {
    const std::time_t seconds =
        static_cast<std::time_t>(floor<std::chrono::seconds>(t).time_since_epoch().count());
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        Debug::LogWarning(fmt::format("[Clock] Instant {} is outside the local calendar.", seconds));
        return {};
    }
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

Clock::TimePoint Clock::FromLocal(const LocalDateTime& local) {
    const int64_t wall = WallSeconds(local);
    // The offsets in force a day either side: transitions are months apart, so these are the
    // offsets before and after any change that touches this local time.
    const int before = OffsetAt(wall - 86400);
    const int after = OffsetAt(wall + 86400);
    std::optional<int64_t> found;
    for (int offset : {before, after}) {
        const int64_t candidate = wall - offset;
        if (OffsetAt(candidate) != offset) continue;
        if (!found || candidate < *found) found = candidate;  // twice on the clock: the first
    }
    // Not on the clock at all (skipped by a spring-forward): read it with the offset from before
    // the change, which lands as far past the change as the time was past its start.
    const int64_t utc = found ? *found : wall - before;
    return time_point_cast<system_clock::duration>(sys_seconds{std::chrono::seconds{utc}});
}

Clock::TimePoint Clock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    return FromLocal(LocalDateTime{year, month, day, hour, minute, second});
}

int Clock::UtcOffsetSeconds(TimePoint t) {
    return OffsetAt(floor<std::chrono::seconds>(t).time_since_epoch().count());
}

std::string Clock::ToLocalString(TimePoint t) {
    const int offset = UtcOffsetSeconds(t);
    const int magnitude = offset < 0 ? -offset : offset;
    return fmt::format("{}{}{:02}:{:02}", ToLocal(t).ToString(), offset < 0 ? '-' : '+', magnitude / 3600,
                       magnitude / 60 % 60);
}

bool Clock::SetTimeZone(std::string_view name) {
    if (name.empty()) {
        if (g_zone.changed) ApplyTz(g_zone.originalTz);
        g_zone = ZoneState{};
        return true;
    }
    std::string tz;
    if (IsPlainZoneName(name) && IsZoneFile(ZoneDirectory() + "/" + std::string(name)))
        tz = std::string(name);
    else if (name == "UTC")
        tz = "UTC0";  // no zone database on this machine: the POSIX form needs none
    else {
        Debug::LogWarning(fmt::format("[Clock] Unknown time zone '{}'; local time stays in {}.", name,
                                      g_zone.name.empty() ? "the machine's zone" : g_zone.name));
        return false;
    }
    if (!g_zone.changed) {
        const char* current = std::getenv("TZ");
        g_zone.originalTz = current ? std::optional<std::string>(current) : std::nullopt;
        g_zone.changed = true;
    }
    ApplyTz(tz);
    g_zone.name = std::string(name);
    return true;
}

const std::string& Clock::TimeZone() {
    return g_zone.name;
}

}  // namespace Engine
