/*
 * Checks how a manager starts a set of services and decides when it is done, and how an observer
 * times those services. The manager's routine starts them, highest priority first and one per
 * frame, but completion is reached through the services' own reports, so a test runs frames to get
 * services started and then often calls Report by hand. Callbacks and the completion event write
 * to one trace, which fixes their relative order. Services are passed as plain pointers to objects
 * owned by the test, so they must live as long as the manager can use them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/InitObserver.h"
#include "sdk/core/Initializable.h"
#include "sdk/core/Orvix.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

// A service that records when it starts and reports only when told to (or at once).
class FakeService final : public AbstractInitializable {
public:
    FakeService(std::string name, int priority, std::optional<InitializationStatus> reportAtOnce = {})
        : _name(std::move(name)), _priority(priority), _atOnce(reportAtOnce) {}
    int Priority() const override { return _priority; }
    const std::string& ServiceTypeName() const override { return _name; }
    void Report(InitializationStatus status) { InvokeOnServiceInitialized(status); }
    int64_t startedInFrame = -1;
    bool trackingEnabled = false;

protected:
    void StartInitialization(bool isTrackingEnabled) override {
        // Recorded before reporting, because a report made here can run the manager's completion
        // code inside the start call.
        startedInFrame = Engine::Time::FrameCount();
        trackingEnabled = isTrackingEnabled;
        if (_atOnce) Report(*_atOnce);
    }

private:
    std::string _name;
    int _priority;
    std::optional<InitializationStatus> _atOnce;
};

// A manager that records its callbacks, and whether it was initialized when each ran.
class TestManager final : public ServicesInitializer {
public:
    // The true is handed on to each service as isTrackingEnabled.
    Engine::Routine Start(std::vector<IInitializable*> services) {
        return Initialize(std::move(services), true);
    }
    Engine::Routine StartWithNull() { return Initialize(nullptr, true); }
    std::vector<std::string> trace;
    std::vector<std::string> joined;

protected:
    // Runs while IsInitialized is still false, so its entry has no init suffix; the event and the
    // after callback follow once the flag is set.
    void BeforeInitializationCallback(InitializationStatus s) override { Note("before", s); }
    void AfterInitializationCallback(InitializationStatus s) override { Note("after", s); }
    void AvailableServicesOnCollectionChanged(IInitializable* added) override {
        joined.push_back(added->ServiceTypeName());
    }

private:
    void Note(const char* what, InitializationStatus s) {
        trace.push_back(std::string(what) + ":" + InitializationStatusName(s) +
                        (IsInitialized() ? ":init" : ""));
    }
};

struct Host : Engine::Component {};

struct ServicesInitializerTest : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    TestManager manager;
    Host* host = nullptr;
    Engine::Subscription sub;
    void SetUp() override {
        host = world.CreateGameObject("Host")->AddComponent<Host>();
        sub = manager.OnInitialized().Subscribe([this](InitializationStatus s) {
            manager.trace.push_back(std::string("event:") + InitializationStatusName(s) +
                                    (manager.IsInitialized() ? ":init" : ""));
        });
    }
    std::vector<std::string> Names(const std::vector<IInitializable*>& list) const {
        std::vector<std::string> out;
        for (auto* s : list) out.push_back(s->ServiceTypeName());
        return out;
    }
};

TEST_F(ServicesInitializerTest, StartsHighestPriorityFirstTiesByNameOnePerFrame) {
    // Expected order is Charlie, Zulu, Alpha, Bravo: the 3s before the 1s, and names in
    // alphabetical order within a priority.
    FakeService b("Bravo", 1), z("Zulu", 3), a("Alpha", 1), c("Charlie", 3);
    host->StartRoutine(manager.Start({&b, &z, &a, &c}));
    // The routine runs up to its first wait as soon as it is started, so the first service has
    // already begun in this frame.
    const int64_t first = Engine::Time::FrameCount();
    world.RunFrames(4);
    EXPECT_EQ(c.startedInFrame, first);
    EXPECT_EQ(z.startedInFrame, first + 1);
    EXPECT_EQ(a.startedInFrame, first + 2);
    EXPECT_EQ(b.startedInFrame, first + 3);
    EXPECT_TRUE(a.trackingEnabled);
    // Nobody has reported: the manager waits.
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_TRUE(manager.trace.empty());
}

TEST_F(ServicesInitializerTest, OverallStatusAndAvailableServicesFollowTheReports) {
    using S = InitializationStatus;
    struct Case {
        const char* name;
        S first, second;
        S overall;
        std::vector<std::string> available;
        int failedLines;
    };
    // One Failed makes the overall status Failed. Warning and None do not, but they do not make a
    // service available either, so Success can come with an empty list.
    const Case cases[] = {
        {"both succeed", S::Success, S::Success, S::Success, {"One", "Two"}, 0},
        {"one fails", S::Success, S::Failed, S::Failed, {"One"}, 1},
        {"both fail", S::Failed, S::Failed, S::Failed, {}, 2},
        {"warning and none count as neither", S::Warning, S::None, S::Success, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestManager m;
        std::optional<S> reported;
        auto s = m.OnInitialized().Subscribe([&](S status) { reported = status; });
        FakeService one("One", 2), two("Two", 1);
        host->StartRoutine(m.Start({&one, &two}));
        world.RunFrames(2);
        one.Report(c.first);
        EXPECT_FALSE(m.IsInitialized());  // Two has not reported yet
        // Drops what the first report logged, leaving the lines of the second alone to be counted.
        log.Clear();
        two.Report(c.second);
        EXPECT_TRUE(m.IsInitialized());
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, c.overall);
        EXPECT_EQ(Names(m.AvailableServices()), c.available);
        EXPECT_EQ(m.joined, c.available);
        EXPECT_EQ(log.Count("Orvix:E: Service Two initialized with status Failed"),
                  c.second == S::Failed ? 1 : 0);
    }
}

TEST_F(ServicesInitializerTest, FailedServiceLogsItsTypeAndStatus) {
    FakeService one("AppsFlyerAnalyticsService", 0, InitializationStatus::Failed);
    host->StartRoutine(manager.Start({&one}));
    world.RunFrames(1);
    EXPECT_EQ(log.Count("Orvix:E: Service AppsFlyerAnalyticsService initialized with status Failed"), 1);
    EXPECT_EQ(manager.trace,
              (std::vector<std::string>{"before:Failed", "event:Failed:init", "after:Failed:init"}));
}

TEST_F(ServicesInitializerTest, CompletesOnceWhenTheLastPendingServiceReports) {
    FakeService quick("Quick", 5, InitializationStatus::Success), slow("Slow", 1);
    // Quick reports during its own start, before Slow has begun; Slow counts as pending from the
    // outset, or the manager would complete too early.
    host->StartRoutine(manager.Start({&quick, &slow}));
    world.RunFrames(30);
    EXPECT_FALSE(manager.IsInitialized());  // completion is driven by reports, not by the routine
    slow.Report(InitializationStatus::Success);
    // A repeated report neither completes the manager again nor lists the service twice.
    slow.Report(InitializationStatus::Success);
    world.RunFrames(2);
    EXPECT_EQ(manager.trace,
              (std::vector<std::string>{"before:Success", "event:Success:init", "after:Success:init"}));
    EXPECT_EQ(Names(manager.AvailableServices()), (std::vector<std::string>{"Quick", "Slow"}));
}

TEST_F(ServicesInitializerTest, LaterFailureRemovesAnAvailableService) {
    FakeService one("One", 1, InitializationStatus::Success);
    host->StartRoutine(manager.Start({&one}));
    world.RunFrames(1);
    ASSERT_EQ(Names(manager.AvailableServices()), (std::vector<std::string>{"One"}));
    // Reports still count after completion: the service leaves the available list, but completion
    // is not announced again.
    one.Report(InitializationStatus::Failed);
    EXPECT_TRUE(manager.AvailableServices().empty());
    EXPECT_EQ(log.Count("Orvix:E: Service One initialized with status Failed"), 1);
    EXPECT_EQ(manager.trace.size(), 3u);  // completed once, with the first status
}

TEST_F(ServicesInitializerTest, NoServicesCompletesAtOnceWithStatusNone) {
    for (bool useNull : {true, false}) {
        SCOPED_TRACE(useNull ? "null" : "empty list");
        TestManager m;
        auto s = m.OnInitialized().Subscribe([&](InitializationStatus st) {
            m.trace.push_back(std::string("event:") + InitializationStatusName(st));
        });
        host->StartRoutine(useNull ? m.StartWithNull() : m.Start({}));
        // No frame has been stepped: with nothing to wait for, the routine completes inside
        // StartRoutine.
        EXPECT_TRUE(m.IsInitialized());
        // This path has no after callback, unlike completion through reports. The handler above
        // adds no suffix, so a missing one tells nothing about the flag.
        EXPECT_EQ(m.trace, (std::vector<std::string>{"before:None", "event:None"}));
    }
}

// ---------------------------------------------------------------- timing of services

TEST_F(ServicesInitializerTest, ObserverTimesEachServiceFromItsStartToItsReport) {
    Orvix::Logger().SetLogLevel(LogLevel::Info);
    InitObserver observer;
    observer.InitStarted();
    FakeService one("FirebaseAnalyticsService", 2), two("WispAnalyticsService", 1);
    observer.SubscribeToInitializer(one, ModuleType::Analytics, "Firebase");
    observer.SubscribeToInitializer(two, ModuleType::Analytics, "WispAnalytics");
    world.RunFrames(10);  // time before a service starts does not count
    // Firebase starts at frame 10 and its report comes at 16; the second service starts at 11 and
    // reports at 19.
    host->StartRoutine(manager.Start({&one, &two}));
    world.RunFrames(6);
    one.Report(InitializationStatus::Success);
    world.RunFrames(3);
    two.Report(InitializationStatus::Failed);  // a failed service is timed too

    const auto& records = observer.Info().ModuleInfos().at(ModuleType::Analytics).Records;
    ASSERT_EQ(records.size(), 2u);
    constexpr float f = TestSupport::TestWorld::kFrame;
    EXPECT_EQ(records[0].Name, "Firebase");
    EXPECT_NEAR(records[0].Time, 6 * f, 1e-4);
    EXPECT_EQ(records[1].Name, "WispAnalytics");
    EXPECT_NEAR(records[1].Time, 8 * f, 1e-4);  // started one frame after Firebase
    EXPECT_FALSE(records[0].IsUserDependent);
    // In parentheses is the service's own time, then the total since timing began. At 60 frames a
    // second, 6 frames give 0.100 and 16 give 0.267; for the other service, 8 give 0.133 and 19
    // give 0.317.
    EXPECT_EQ(log.Count("Orvix:I: Firebase time in Analytics (+0.100) 0.267"), 1);
    EXPECT_EQ(log.Count("Orvix:I: WispAnalytics time in Analytics (+0.133) 0.317"), 1);
}

TEST_F(ServicesInitializerTest, UserDependentUnitsAddUpSeparately) {
    InitObserver observer;
    observer.InitStarted();
    world.RunFrames(6);
    // The third argument marks when the unit began: after six frames, 0.1 seconds, Popup has
    // lasted 0.1 - 0.0 = 0.1.
    observer.SetModuleUnitInitTime(ModuleType::PrivacyPolicy, "Popup", 0.0f, /*isUserDependent=*/true);
    observer.SetModuleUnitInitTime(ModuleType::PrivacyPolicy, "Load", 0.05f);
    world.RunFrames(3);
    // At nine frames, 0.15 seconds, this unit has lasted 0.15 - 0.1 = 0.05.
    observer.SetModuleUnitInitTime(ModuleType::PrivacyPolicy, "Consent", 0.1f, true);
    const ModuleInfo& m = observer.Info().ModuleInfos().at(ModuleType::PrivacyPolicy);
    EXPECT_EQ(m.Name, "PrivacyPolicy");
    // Load also took 0.05 but is not user dependent; counting it would give 0.2 instead of 0.15.
    EXPECT_NEAR(m.UserDependentTime(), 0.1f + 0.05f, 1e-4);
}

}  // namespace
