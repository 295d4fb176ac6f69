/*
 * Checks the daily reminders: which day the first one falls on, which instant each local time
 * means, and what happens to older reminders when permission is granted or refused. The manager
 * schedules into a simulated notification service that records pending entries and calls. Some
 * tests call ScheduleNotifications directly; the permission tests start a BootProbe that awaits
 * Initialize over several frames. The time zone is set before the clock wherever the clock is
 * given in local time, since the conversion uses the current zone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/NotificationManager.h"
#include "platform/sim/SimLocalNotifications.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::LocalDateTime;

namespace {

// Stands in for the boot sequence: awaits the manager's start-up.
class BootProbe : public Engine::Component {
public:
    Engine::Ref<NotificationManager> manager;
    // Turns true only when the awaited Initialize has finished, so it shows whether start-up is
    // still waiting for the permission answer.
    bool done = false;
    void Start() override { StartRoutine(Run()); }
    Engine::Routine Run() {
        co_await manager->Initialize();
        done = true;
    }
};

class NotificationManagerTest : public ::testing::Test {
protected:
    // The service belongs to the world, not to a manager, so its pending list lasts across the
    // managers created in one test.
    Platform::SimLocalNotifications& Sim() { return world.Module<Platform::SimLocalNotifications>(); }
    NotificationManager* CreateManager() {
        return world.CreateGameObject("Notifications")->AddComponent<NotificationManager>();
    }
    // The manager is assigned inside the build scope, because the probe's Start awaits it.
    BootProbe* Boot(NotificationManager* manager) {
        Engine::World::BuildScope scope(world);
        auto* probe = world.CreateGameObject("Boot")->AddComponent<BootProbe>();
        probe->manager = manager;
        return probe;
    }
    // Puts the bar back between title and text and looks for the exact result. This works because
    // splitting keeps the spaces next to the bar.
    static bool IsAMessage(const Platform::LocalNotification& n) {
        const std::string joined = n.Title + "|" + n.Text;
        return std::find(NotificationManager::kMessages.begin(), NotificationManager::kMessages.end(),
                         joined) != NotificationManager::kMessages.end();
    }

    TestSupport::TestWorld world;
};

// The game starts at a local time in a zone; the first reminder is at 17:00 local on the day the
// rule picks, and its instant is worked out by hand from the zone's offset.
TEST_F(NotificationManagerTest, WeekOfRemindersStartsAtTheNextSeventeenHundredLocal) {
    struct Case {
        const char* zone;
        LocalDateTime now;
        LocalDateTime first;
        Engine::Clock::TimePoint firstUtc;
    };
    // The UTC values are 17:00 less the zone's offset: 08:00 in Tokyo (+9), 11:30 in Kolkata
    // (+5:30), and midnight of the next day in Los Angeles (-7 in mid-March). The February row
    // also crosses a leap day.
    const Case cases[] = {
        // past the hour: tomorrow; before it: today; within the hour: today, already past
        {"UTC", {2024, 3, 14, 18, 5}, {2024, 3, 15, 17}, Engine::Clock::FromUtc(2024, 3, 15, 17)},
        {"UTC", {2024, 3, 14, 16, 59}, {2024, 3, 14, 17}, Engine::Clock::FromUtc(2024, 3, 14, 17)},
        {"UTC", {2024, 3, 14, 17, 30}, {2024, 3, 14, 17}, Engine::Clock::FromUtc(2024, 3, 14, 17)},
        {"UTC", {2024, 2, 28, 23, 59}, {2024, 2, 29, 17}, Engine::Clock::FromUtc(2024, 2, 29, 17)},
        {"UTC", {2024, 12, 31, 18, 0}, {2025, 1, 1, 17}, Engine::Clock::FromUtc(2025, 1, 1, 17)},
        // East of UTC: 18:05 in Tokyo is 09:05 UTC, yet past the hour.
        {"Asia/Tokyo", {2024, 3, 14, 18, 5}, {2024, 3, 15, 17}, Engine::Clock::FromUtc(2024, 3, 15, 8)},
        // Just after local midnight, UTC is still on the day before.
        {"Asia/Tokyo", {2024, 3, 15, 0, 30}, {2024, 3, 15, 17}, Engine::Clock::FromUtc(2024, 3, 15, 8)},
        // West of UTC: 16:59 in Los Angeles is 23:59 UTC, yet before the hour.
        {"America/Los_Angeles",
         {2024, 3, 14, 16, 59},
         {2024, 3, 14, 17},
         Engine::Clock::FromUtc(2024, 3, 15, 0)},
        // Late evening, UTC already on the next day.
        {"America/Los_Angeles",
         {2024, 3, 14, 23, 30},
         {2024, 3, 15, 17},
         Engine::Clock::FromUtc(2024, 3, 16, 0)},
        {"Asia/Kolkata", {2024, 12, 31, 18, 5}, {2025, 1, 1, 17}, Engine::Clock::FromUtc(2025, 1, 1, 11, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.now.ToString());
        ASSERT_TRUE(Engine::Clock::SetTimeZone(c.zone));
        // FromLocal reads the time in the current zone, so the zone has to be in place first.
        Engine::Clock::Set(Engine::Clock::FromLocal(c.now));
        CreateManager()->ScheduleNotifications();

        const auto& pending = Sim().Pending();
        // A week is seven entries; the assertion guards the access to the first one below.
        ASSERT_EQ(pending.size(), 7u);
        EXPECT_EQ(pending[0].FiresAt, c.firstUtc);
        for (size_t i = 0; i < pending.size(); ++i) {
            // The fire time is a local date, so entry i is simply i calendar days after the first:
            // entry 0 is the first day, entry 6 the last.
            EXPECT_EQ(pending[i].Notification.FireTime, c.first.AddDays(static_cast<int>(i))) << i;
            EXPECT_TRUE(IsAMessage(pending[i].Notification)) << pending[i].Notification.Title;
        }
        // Without this the next case would find 14 entries instead of 7.
        Sim().CancelAllScheduledNotifications();
    }
}

// New York, 2024: clocks jump from 02:00 to 03:00 on 10 March and fall back from 02:00 to 01:00
// on 3 November. Reminders stay on the local hour; the service is handed the local time.
TEST_F(NotificationManagerTest, RemindersKeepTheLocalHourAcrossDaylightSaving) {
    struct Case {
        const char* label;
        LocalDateTime now;
        int hour, minute;
        // Only the leading days around the clock change are listed; the later ones are not
        // compared. Both lists must have the same length, as one index runs through them.
        std::vector<LocalDateTime> fire;
        std::vector<Engine::Clock::TimePoint> firesAt;
    };
    // New York is 5 hours behind UTC in winter and 4 in summer. So 17:00 is 22:00 UTC on 9 March
    // and 21:00 UTC on 10 March. The skipped 02:30 is taken with the winter offset, 07:30 UTC,
    // which reads 03:30 on the new clock; the doubled 01:30 is taken with the summer offset, 05:30
    // UTC.
    const Case cases[] = {
        {"17:00 over the spring change: 23 hours between two reminders",
         {2024, 3, 8, 18, 5},
         17,
         0,
         {{2024, 3, 9, 17}, {2024, 3, 10, 17}, {2024, 3, 11, 17}},
         {Engine::Clock::FromUtc(2024, 3, 9, 22), Engine::Clock::FromUtc(2024, 3, 10, 21),
          Engine::Clock::FromUtc(2024, 3, 11, 21)}},
        {"17:00 over the autumn change: 25 hours between two reminders",
         {2024, 11, 2, 18, 5},
         17,
         0,
         {{2024, 11, 3, 17}, {2024, 11, 4, 17}},
         {Engine::Clock::FromUtc(2024, 11, 3, 22), Engine::Clock::FromUtc(2024, 11, 4, 22)}},
        {"02:30 does not exist on 10 March: it fires at 03:30 summer time",
         {2024, 3, 9, 18, 5},
         2,
         30,
         {{2024, 3, 10, 2, 30}, {2024, 3, 11, 2, 30}},
         {Engine::Clock::FromUtc(2024, 3, 10, 7, 30), Engine::Clock::FromUtc(2024, 3, 11, 6, 30)}},
        {"01:30 happens twice on 3 November: it fires the first time",
         {2024, 11, 2, 18, 5},
         1,
         30,
         {{2024, 11, 3, 1, 30}, {2024, 11, 4, 1, 30}},
         {Engine::Clock::FromUtc(2024, 11, 3, 5, 30), Engine::Clock::FromUtc(2024, 11, 4, 6, 30)}},
    };
    // Set once before the loop, since the cases share the zone and FromLocal depends on it.
    ASSERT_TRUE(Engine::Clock::SetTimeZone("America/New_York"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Clock::Set(Engine::Clock::FromLocal(c.now));
        NotificationManager* manager = CreateManager();
        manager->SetHour(c.hour);
        manager->SetMinute(c.minute);
        manager->ScheduleNotifications();

        const auto& pending = Sim().Pending();
        ASSERT_EQ(pending.size(), 7u);
        for (size_t i = 0; i < c.fire.size(); ++i) {
            // The stored local time stays as asked, even the 02:30 that the clock skips; only the
            // instant below shows the shift.
            EXPECT_EQ(pending[i].Notification.FireTime, c.fire[i]) << i;
            EXPECT_EQ(pending[i].FiresAt, c.firesAt[i]) << i;
        }
        Sim().CancelAllScheduledNotifications();
    }
}

TEST_F(NotificationManagerTest, OtherHourAndMinuteAreHonoured) {
    ASSERT_TRUE(Engine::Clock::SetTimeZone("Europe/Berlin"));
    Engine::Clock::Set(Engine::Clock::FromLocal(2024, 5, 1, 9, 45));
    NotificationManager* manager = CreateManager();
    manager->SetHour(9);
    manager->SetMinute(30);
    manager->ScheduleNotifications();
    ASSERT_FALSE(Sim().Pending().empty());
    // At 09:45 the 09:30 reminder has passed, yet it stays on the same day: the day is picked by
    // the hour alone. Berlin is 2 hours ahead of UTC in May, hence 07:30.
    EXPECT_EQ(Sim().Pending()[0].Notification.FireTime, (LocalDateTime{2024, 5, 1, 9, 30}));
    EXPECT_EQ(Sim().Pending()[0].FiresAt, Engine::Clock::FromUtc(2024, 5, 1, 7, 30));
}

TEST_F(NotificationManagerTest, GrantedPermissionReplacesWhatWasPending) {
    ASSERT_TRUE(Engine::Clock::SetTimeZone("UTC"));
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 3, 14, 18, 5));
    // An earlier reminder, which must stay until permission is granted and be gone afterwards.
    Sim().ScheduleNotification({"old", "reminder", {2024, 3, 20, 17}});
    // With an answer after 3 frames, the check after 2 frames sees the request open and the one
    // after 5 sees it settled.
    Sim().SetAnswerDelayFrames(3);
    BootProbe* boot = Boot(CreateManager());

    world.RunFrames(2);
    EXPECT_FALSE(boot->done);
    EXPECT_EQ(Sim().PermissionStatus(), Platform::NotificationPermission::RequestPending);
    EXPECT_EQ(Sim().Pending().size(), 1u);
    world.RunFrames(3);

    EXPECT_TRUE(boot->done);
    EXPECT_TRUE(Sim().IsInitialized());
    EXPECT_EQ(Sim().Channel().Id, "channel_id");
    EXPECT_EQ(Sim().Channel().Name, "Default Channel");
    EXPECT_EQ(Sim().Channel().Description, "Generic notifications");
    // The first "Schedule" is the test's own and the last seven are the week of reminders. The
    // cancels come after the permission request and before the new entries; in another order they
    // would wipe out the new week.
    const std::vector<std::string> expected = {
        "Schedule",           "Initialize", "RequestPermission", "CancelAllScheduled",
        "CancelAllDelivered", "Schedule",   "Schedule",          "Schedule",
        "Schedule",           "Schedule",   "Schedule",          "Schedule"};
    EXPECT_EQ(Sim().Calls(), expected);
    ASSERT_EQ(Sim().Pending().size(), 7u);
    // 18:05 is past the hour, so the week starts on the next day.
    EXPECT_EQ(Sim().Pending()[0].Notification.FireTime, (LocalDateTime{2024, 3, 15, 17}));
}

TEST_F(NotificationManagerTest, DeniedPermissionLeavesEarlierRemindersAsTheyWere) {
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 3, 14, 10, 0));
    Sim().ScheduleNotification({"old", "reminder", {2024, 3, 20, 17}});
    Sim().SetPermissionAnswer(false);
    BootProbe* boot = Boot(CreateManager());
    world.RunFrames(3);

    // A refusal also ends the wait, so start-up goes on without reminders.
    EXPECT_TRUE(boot->done);
    EXPECT_EQ(Sim().PermissionStatus(), Platform::NotificationPermission::Denied);
    ASSERT_EQ(Sim().Pending().size(), 1u);
    EXPECT_EQ(Sim().Pending()[0].Notification.Title, "old");
    EXPECT_EQ(std::count(Sim().Calls().begin(), Sim().Calls().end(), "CancelAllScheduled"), 0);
    // The single call is the test's own, so the manager scheduled nothing.
    EXPECT_EQ(std::count(Sim().Calls().begin(), Sim().Calls().end(), "Schedule"), 1);
}

TEST_F(NotificationManagerTest, SplitKeepsTheSpacesAroundTheBar) {
    struct Case {
        size_t index;
        const char* title;
        const char* text;
    };
    // The bar itself is dropped and nothing is trimmed: the first title keeps its trailing space
    // and its text the leading one, while the title at index 4 has no space before the bar.
    const Case cases[] = {
        {0, "Ready to trade? ", " 😏 Show them who’s the coolest trader 😎 🏆"},
        {3, "Simple dimple or pop it? 🤔 ", " Choose your side 😜 and PLAY 🎮 "},
        {4, "Wow, a 🌈 pop it?! 🤯", " Tap to get your dream fidgets! 🤩"},
        {8, "Hey there 👋 Get back to the game 🙏", " We’ve got lots of fidgets to trade ✨🌟"},
    };
    for (const Case& c : cases) {
        std::string title, text;
        NotificationManager::SplitMessage(NotificationManager::kMessages[c.index], title, text);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(NotificationManagerTest, ManagerSurvivesASceneChange) {
    NotificationManager* manager = CreateManager();
    // The reference can be tested after the object's destruction, which a raw pointer cannot.
    Engine::Ref<NotificationManager> ref(manager);
    world.UnloadScene();
    // Runs a frame after the unload, so that a destruction put off until then would show.
    world.RunFrames(1);
    EXPECT_TRUE(ref);
}

}  // namespace
