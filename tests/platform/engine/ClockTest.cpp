/*
 * Checks the conversion between local calendar time and UTC instants under named time zones,
 * including the hours that daylight saving skips or repeats. The chosen zone is state shared by
 * the whole process: SetTimeZone changes it, the conversions read it, and ClockZoneTest resets it
 * after each test. The last test follows the same rules into the simulated notification service,
 * which turns a requested local time into the instant it fires.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/sim/SimLocalNotifications.h"
#include "support/TestWorld.h"

using Engine::Clock;
using Engine::LocalDateTime;

namespace {

class ClockZoneTest : public ::testing::Test {
protected:
    // Without this a zone chosen by one test would carry over into the next. TearDown also runs
    // after a failed ASSERT, which a reset at the end of a test body would not.
    void TearDown() override { Clock::Reset(); }
};

// Local and UTC readings of the same instant, worked out from each zone's published rules.
TEST_F(ClockZoneTest, LocalTimeFollowsTheZoneAndItsDaylightSaving) {
    struct Case {
        const char* zone;
        LocalDateTime local;
        Clock::TimePoint utc;
        int offsetMinutes;
    };
    // Offsets are positive east of UTC. Los Angeles at 23:30 on 14 March is 7 hours behind, so UTC
    // already reads 06:30 on the 15th; in January it is 8 hours behind. Sydney has its summer
    // offset of 11 hours in January.
    const Case cases[] = {
        {"UTC", {2024, 3, 14, 18, 5, 0}, Clock::FromUtc(2024, 3, 14, 18, 5), 0},
        {"Asia/Tokyo", {2024, 3, 15, 0, 30, 0}, Clock::FromUtc(2024, 3, 14, 15, 30), 9 * 60},
        {"Asia/Kolkata", {2024, 1, 1, 0, 0, 0}, Clock::FromUtc(2023, 12, 31, 18, 30), 5 * 60 + 30},
        {"America/Los_Angeles", {2024, 3, 14, 23, 30, 0}, Clock::FromUtc(2024, 3, 15, 6, 30), -7 * 60},
        {"America/Los_Angeles", {2024, 1, 14, 23, 30, 0}, Clock::FromUtc(2024, 1, 15, 7, 30), -8 * 60},
        {"Europe/Berlin", {2024, 7, 1, 17, 0, 0}, Clock::FromUtc(2024, 7, 1, 15, 0), 120},
        {"Europe/Berlin", {2024, 12, 1, 17, 0, 0}, Clock::FromUtc(2024, 12, 1, 16, 0), 60},
        {"Australia/Sydney", {2024, 1, 1, 17, 0, 0}, Clock::FromUtc(2024, 1, 1, 6, 0), 11 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.local.ToString());
        ASSERT_TRUE(Clock::SetTimeZone(c.zone));
        EXPECT_EQ(Clock::TimeZone(), c.zone);
        // The conversion is checked in both directions, which works because none of these local
        // times is skipped or repeated by a clock change.
        EXPECT_EQ(Clock::FromLocal(c.local), c.utc);
        EXPECT_EQ(Clock::ToLocal(c.utc), c.local);
        EXPECT_EQ(Clock::UtcOffsetSeconds(c.utc), c.offsetMinutes * 60);
    }
}

// New York, 2024: clocks jump from 02:00 to 03:00 on 10 March and fall back from 02:00 to 01:00
// on 3 November.
TEST_F(ClockZoneTest, SkippedTimesMoveOnAndRepeatedTimesTakeTheFirst) {
    ASSERT_TRUE(Clock::SetTimeZone("America/New_York"));
    struct Case {
        LocalDateTime local;
        Clock::TimePoint utc;
        const char* readable;
    };
    // A skipped time is read with the offset from before the jump: 02:30 at -05:00 is 07:30 UTC,
    // which then displays as 03:30 at -04:00. So 02:00 and 03:00 on 10 March are the same instant.
    // On 3 November 01:30 takes the earlier offset, -04:00, giving 05:30 UTC.
    const Case cases[] = {
        {{2024, 3, 10, 1, 59, 59}, Clock::FromUtc(2024, 3, 10, 6, 59, 59), "2024-03-10T01:59:59-05:00"},
        {{2024, 3, 10, 2, 0, 0}, Clock::FromUtc(2024, 3, 10, 7, 0), "2024-03-10T03:00:00-04:00"},
        {{2024, 3, 10, 2, 30, 0}, Clock::FromUtc(2024, 3, 10, 7, 30), "2024-03-10T03:30:00-04:00"},
        {{2024, 3, 10, 3, 0, 0}, Clock::FromUtc(2024, 3, 10, 7, 0), "2024-03-10T03:00:00-04:00"},
        {{2024, 11, 3, 0, 59, 0}, Clock::FromUtc(2024, 11, 3, 4, 59), "2024-11-03T00:59:00-04:00"},
        {{2024, 11, 3, 1, 30, 0}, Clock::FromUtc(2024, 11, 3, 5, 30), "2024-11-03T01:30:00-04:00"},
        {{2024, 11, 3, 2, 0, 0}, Clock::FromUtc(2024, 11, 3, 7, 0), "2024-11-03T02:00:00-05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.ToString());
        EXPECT_EQ(Clock::FromLocal(c.local), c.utc);
        EXPECT_EQ(Clock::ToLocalString(c.utc), c.readable);
    }
    // The second 01:30 of 3 November still reads as 01:30, an hour after the first.
    EXPECT_EQ(Clock::ToLocal(Clock::FromUtc(2024, 11, 3, 6, 30)), (LocalDateTime{2024, 11, 3, 1, 30, 0}));
}

TEST_F(ClockZoneTest, AddDaysStepsCalendarDays) {
    // 2024 is a leap year, so one day on is 29 February and two days on is 1 March. The time of
    // day is carried over unchanged, also across a year end and when stepping back.
    const LocalDateTime at{2024, 2, 28, 17, 0, 0};
    EXPECT_EQ(at.AddDays(1), (LocalDateTime{2024, 2, 29, 17, 0, 0}));
    EXPECT_EQ(at.AddDays(2), (LocalDateTime{2024, 3, 1, 17, 0, 0}));
    EXPECT_EQ((LocalDateTime{2024, 12, 31, 2, 30, 15}).AddDays(1), (LocalDateTime{2025, 1, 1, 2, 30, 15}));
    EXPECT_EQ((LocalDateTime{2024, 3, 1, 0, 0, 0}).AddDays(-1), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(at.ToString(), "2024-02-28T17:00:00");
}

TEST_F(ClockZoneTest, UnknownOrPathLikeZoneNamesAreRefused) {
    // A known zone is set first so that each refusal can be seen to leave it in force, both by
    // name and by its offset of 9 hours.
    ASSERT_TRUE(Clock::SetTimeZone("Asia/Tokyo"));
    std::vector<std::string> warnings;
    // The sink writes to a local vector, so the previous one has to be put back before the test
    // returns.
    auto previous = Engine::Debug::SetSink([&](Engine::LogType type, std::string_view line) {
        if (type == Engine::LogType::Warning) warnings.emplace_back(line);
    });
    // Besides an unknown name and paths that leave the zone directory, the list has near misses: a
    // doubled slash, a trailing newline, a table file that is not a zone, and a directory. Each
    // gives one warning, hence the seven below.
    for (const char* name : {"Mars/Olympus_Mons", "../../../etc/passwd", "/etc/localtime", "Asia//Tokyo",
                             "Asia/Tokyo\n", "zone.tab", "Asia"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Clock::SetTimeZone(name));
        EXPECT_EQ(Clock::TimeZone(), "Asia/Tokyo");
        EXPECT_EQ(Clock::UtcOffsetSeconds(Clock::FromUtc(2024, 3, 14)), 9 * 3600);
    }
    Engine::Debug::SetSink(previous);
    EXPECT_EQ(warnings.size(), 7u);
}

TEST_F(ClockZoneTest, ResetGivesTheMachineZoneBack) {
    const char* before = std::getenv("TZ");
    // The text is copied because the pointer from getenv may stop being valid once the environment
    // changes. Whether TZ was set at all is kept separately, since unset and empty are different
    // states.
    const std::string original = before ? before : "";
    const bool hadTz = before != nullptr;
    const int machineOffset = Clock::UtcOffsetSeconds(Clock::FromUtc(2024, 7, 1));

    ASSERT_TRUE(Clock::SetTimeZone("Pacific/Kiritimati"));  // +14:00, unlike any build machine
    // With two changes in a row, Reset must go back to the machine's setting and not to the zone
    // that was active before the second change.
    ASSERT_TRUE(Clock::SetTimeZone("Asia/Tokyo"));
    Clock::Reset();

    EXPECT_EQ(Clock::TimeZone(), "");
    const char* after = std::getenv("TZ");
    EXPECT_EQ(after != nullptr, hadTz);
    if (after) {
        EXPECT_EQ(std::string(after), original);
    }
    EXPECT_EQ(Clock::UtcOffsetSeconds(Clock::FromUtc(2024, 7, 1)), machineOffset);
}

TEST_F(ClockZoneTest, SimulatedServiceShowsTheLocalFireTimeAndWhenItFires) {
    TestSupport::TestWorld world;
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    std::vector<nlohmann::json> lines;
    Engine::Trace::SetSink([&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    auto& sim = world.Module<Platform::SimLocalNotifications>();
    // 31 March 2024: Berlin's clocks jump from 02:00 to 03:00.
    sim.ScheduleNotification({"Title ", " text", {2024, 3, 31, 2, 30, 0}});
    sim.ScheduleNotification({"Title ", " text", {2024, 3, 31, 17, 0, 0}});
    // The sink is removed before the first ASSERT, since that can leave the test and destroy the
    // vector the sink writes to.
    Engine::Trace::SetSink({});

    ASSERT_EQ(sim.Pending().size(), 2u);
    // 02:30 does not exist that night; read at +01:00 it is 01:30 UTC, which Berlin shows as 03:30
    // at +02:00. The trace keeps both: fire_time is the time as requested, fires_at the moment it
    // really fires.
    EXPECT_EQ(sim.Pending()[0].FiresAt, Clock::FromUtc(2024, 3, 31, 1, 30));
    EXPECT_EQ(sim.Pending()[1].FiresAt, Clock::FromUtc(2024, 3, 31, 15, 0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "notification");
    EXPECT_EQ(lines[0]["title"], "Title ");
    EXPECT_EQ(lines[0]["text"], " text");
    EXPECT_EQ(lines[0]["fire_time"], "2024-03-31T02:30:00");
    EXPECT_EQ(lines[0]["fires_at"], "2024-03-31T03:30:00+02:00");
    EXPECT_EQ(lines[1]["fire_time"], "2024-03-31T17:00:00");
    EXPECT_EQ(lines[1]["fires_at"], "2024-03-31T17:00:00+02:00");
}

}  // namespace
