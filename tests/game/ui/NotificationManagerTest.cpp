#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/NotificationManager.h"
#include "platform/sim/SimLocalNotifications.h"
#include "support/TestWorld.h"

using namespace Game;
using std::chrono::days;
using std::chrono::hours;

namespace {

// Stands in for the boot sequence: awaits the manager's start-up.
class BootProbe : public Engine::Component {
public:
    Engine::Ref<NotificationManager> manager;
    bool done = false;
    void Start() override { StartRoutine(Run()); }
    Engine::Routine Run() {
        co_await manager->Initialize();
        done = true;
    }
};

class NotificationManagerTest : public ::testing::Test {
protected:
    Platform::SimLocalNotifications& Sim() { return world.Module<Platform::SimLocalNotifications>(); }
    NotificationManager* CreateManager() {
        return world.CreateGameObject("Notifications")->AddComponent<NotificationManager>();
    }
    BootProbe* Boot(NotificationManager* manager) {
        Engine::World::BuildScope scope(world);
        auto* probe = world.CreateGameObject("Boot")->AddComponent<BootProbe>();
        probe->manager = manager;
        return probe;
    }
    static bool IsAMessage(const Platform::LocalNotification& n) {
        const std::string joined = n.Title + "|" + n.Text;
        return std::find(NotificationManager::kMessages.begin(), NotificationManager::kMessages.end(),
                         joined) != NotificationManager::kMessages.end();
    }

    TestSupport::TestWorld world;
};

TEST_F(NotificationManagerTest, WeekOfRemindersStartsAtTheNextSeventeenHundred) {
    struct Case {
        int month, day, hour, minute;
        int firstMonth, firstDay;  // the first reminder, at 17:00
        int firstYear = 2024;
    };
    const Case cases[] = {
        {3, 14, 18, 5, 3, 15},                                // past the hour: tomorrow
        {3, 14, 16, 59, 3, 14},                               // before it: today
        {3, 14, 17, 30, 3, 14},                               // within the hour: today, already past
        {3, 14, 0, 0, 3, 14},        {2, 28, 23, 59, 2, 29},  // leap day
        {12, 31, 18, 0, 1, 1, 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " " << c.hour << ":" << c.minute);
        Engine::Clock::Set(Engine::Clock::FromUtc(2024, c.month, c.day, c.hour, c.minute));
        CreateManager()->ScheduleNotifications();

        const auto& pending = Sim().Pending();
        ASSERT_EQ(pending.size(), 7u);
        const auto first = Engine::Clock::FromUtc(c.firstYear, c.firstMonth, c.firstDay, 17, 0, 0);
        for (size_t i = 0; i < pending.size(); ++i) {
            EXPECT_EQ(pending[i].Notification.FireTime, first + days{static_cast<int>(i)}) << i;
            EXPECT_TRUE(IsAMessage(pending[i].Notification)) << pending[i].Notification.Title;
        }
        Sim().CancelAllScheduledNotifications();
    }
}

TEST_F(NotificationManagerTest, OtherHourAndMinuteAreHonoured) {
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 5, 1, 9, 45));
    NotificationManager* manager = CreateManager();
    manager->SetHour(9);
    manager->SetMinute(30);
    manager->ScheduleNotifications();
    ASSERT_FALSE(Sim().Pending().empty());
    EXPECT_EQ(Sim().Pending()[0].Notification.FireTime, Engine::Clock::FromUtc(2024, 5, 1, 9, 30));
}

TEST_F(NotificationManagerTest, GrantedPermissionReplacesWhatWasPending) {
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 3, 14, 18, 5));
    Sim().ScheduleNotification({"old", "reminder", Engine::Clock::FromUtc(2024, 3, 20, 17)});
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
    const std::vector<std::string> expected = {
        "Schedule",           "Initialize", "RequestPermission", "CancelAllScheduled",
        "CancelAllDelivered", "Schedule",   "Schedule",          "Schedule",
        "Schedule",           "Schedule",   "Schedule",          "Schedule"};
    EXPECT_EQ(Sim().Calls(), expected);
    ASSERT_EQ(Sim().Pending().size(), 7u);
    EXPECT_EQ(Sim().Pending()[0].Notification.FireTime, Engine::Clock::FromUtc(2024, 3, 15, 17));
}

TEST_F(NotificationManagerTest, DeniedPermissionLeavesEarlierRemindersAsTheyWere) {
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 3, 14, 10, 0));
    Sim().ScheduleNotification({"old", "reminder", Engine::Clock::FromUtc(2024, 3, 20, 17)});
    Sim().SetPermissionAnswer(false);
    BootProbe* boot = Boot(CreateManager());
    world.RunFrames(3);

    EXPECT_TRUE(boot->done);
    EXPECT_EQ(Sim().PermissionStatus(), Platform::NotificationPermission::Denied);
    ASSERT_EQ(Sim().Pending().size(), 1u);
    EXPECT_EQ(Sim().Pending()[0].Notification.Title, "old");
    EXPECT_EQ(std::count(Sim().Calls().begin(), Sim().Calls().end(), "CancelAllScheduled"), 0);
    EXPECT_EQ(std::count(Sim().Calls().begin(), Sim().Calls().end(), "Schedule"), 1);
}

TEST_F(NotificationManagerTest, SplitKeepsTheSpacesAroundTheBar) {
    struct Case {
        size_t index;
        const char* title;
        const char* text;
    };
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
    Engine::Ref<NotificationManager> ref(manager);
    world.UnloadScene();
    world.RunFrames(1);
    EXPECT_TRUE(ref);
}

}  // namespace
