/*
 * Boots the SDK in a simulated world with recording adapters in place of real analytics services,
 * sends events through the public calls and checks what reached each adapter. Adapters have to be
 * added before the boot, while filters, global parameters and services are resolved from the
 * service locator after it. The adapters' AutoSucceed flag and g_sequence are shared between
 * tests, so the fixture puts them back. Other tests skip the fixture and work directly on the
 * event sequence rules, the performance counters, the settings assets and the custom parameter
 * masks.
 */
#include <gtest/gtest.h>

#include "platform/sim/Knobs.h"

#include <fstream>
#include <stdexcept>

#include "platform/prefs/PlayerPrefs.h"
#include "sdk/OrvixModules.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/analytics/PerformanceAnalyticsService.h"
#include "sdk/core/OrvixCore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tests/sdk/analytics/RecordingAnalyticsService.h"

using namespace TestSupport;
namespace GP = OrvixSDK::Module::Analytics::AnalyticsConstants::GlobalParameters;

namespace {

// These numbers are template arguments that select a recording adapter and its installer, so they
// must stay in step with the numbering used by RecordingServiceOf.
enum : int { AppMetrica = 0, AppsFlyer = 1, Firebase = 2, Wisp = 3, GameAnalytics = 4, Facebook = 5 };

// The world is declared before the log capture and so outlives it; members are destroyed in
// reverse order.
struct AnalyticsFixture : ::testing::Test {
    TestWorld world;
    LogCapture log;

    // AutoSucceed and g_sequence outlive a test, so they are set here whatever the previous test
    // left behind. The log level is Info because several tests look for "Orvix:I:" lines.
    void SetUp() override {
        RecordingAnalyticsService::AutoSucceed = true;
        g_sequence.reset();
        Orvix::Logger().SetLogLevel(LogLevel::Info);
        Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
        ConfigureModules();
    }
    // A sequence left in place would also gate level events in tests that do not use this fixture.
    void TearDown() override { g_sequence.reset(); }
    // Adds one installer per number, in the order given, through a fold over the comma operator.
    // Call it before Start, because the boot is what brings the services up.
    template <int... Ns>
    void AddServices() {
        (Orvix::ServiceLocator().AddInstaller(std::make_shared<RecordingInstaller<Ns>>()), ...);
    }
    // Runs at most 30 frames and stops early once the SDK is ready. It does not fail when the
    // limit is reached, so a test that depends on a finished boot asserts IsInitialized itself.
    void Start() {
        world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
        for (int i = 0; i < 30 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        world.RunFrames(1);  // the user-info map goes out through the main-thread dispatcher
    }
    template <int N>
    RecordingAnalyticsService& Service() {
        // The result is dereferenced without a check, so N must have been passed to AddServices.
        // The reference stays good only while the locator holds the service.
        return *Orvix::ServiceLocator().Resolve<RecordingServiceOf<N>>();
    }
    std::shared_ptr<IAnalyticsFilter> Filter() { return Orvix::ServiceLocator().Resolve<IAnalyticsFilter>(); }
    std::shared_ptr<IAnalyticsGlobalParametersRegistry> Globals() {
        return Orvix::ServiceLocator().Resolve<IAnalyticsGlobalParametersRegistry>();
    }
};

TEST_F(AnalyticsFixture, WithoutAdaptersTheModuleCompletesAndLogsItsTiming) {
    Start();
    ASSERT_TRUE(Orvix::IsInitialized());
    EXPECT_TRUE(log.Contains("Orvix:I: Analytics Initialization time: (+"));
    auto manager = Orvix::ServiceLocator().Resolve<IAnalyticsManager>();
    ASSERT_NE(manager, nullptr);
    // With no service to wait for, the manager must still count as initialized, or the boot would
    // hang for a game without adapters.
    EXPECT_TRUE(manager->IsInitialized());
    // Nothing bound to receive them: the façade calls go nowhere without failing.
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(1, "0"));
}

// Three rules meet in one event: the mask of a global parameter, the filter of a single service
// and the mask of a custom parameter. With one adapter per service the table shows that each rule
// touches only the services it names.
TEST_F(AnalyticsFixture, FanOutFollowsMasksFiltersAndCustomParameters) {
    AddServices<AppMetrica, AppsFlyer, Firebase, Wisp, GameAnalytics, Facebook>();
    Start();
    ASSERT_TRUE(Orvix::IsInitialized());
    // The Minimal mask covers AppMetrica and Wisp among the adapters here, which is why only those
    // two rows expect the player level.
    Globals()->Set(GP::PlayerLevel, int64_t{4}, AnalyticsServicesMask::Minimal);
    Filter()->SetFirebaseAnalyticsFilter(
        std::make_shared<BlockedEventsFilter>(std::vector<std::string>{"game_start_level"}));
    AnalyticsEventCustomParameters custom;
    custom.Set("ab", std::string("b"), AnalyticsServicesMask::AppsFlyer | AnalyticsServicesMask::Facebook);
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(4, "3"), custom);

    struct Case {
        RecordingAnalyticsService* service;
        bool received, playerLevel, customParameter;
    };
    // For example, AppsFlyer gets the event with "ab" but without the player level, since it is in
    // the custom mask and not in Minimal. Firebase gets nothing, because its filter blocks the
    // event as a whole.
    const Case cases[] = {
        {&Service<AppMetrica>(), true, true, false},     {&Service<AppsFlyer>(), true, false, true},
        {&Service<Firebase>(), false, false, false},     {&Service<Wisp>(), true, true, false},
        {&Service<GameAnalytics>(), true, false, false}, {&Service<Facebook>(), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service->ServiceName());
        const auto* sent = c.service->Find("game_start_level");
        ASSERT_EQ(sent != nullptr, c.received);
        // The blocked service has no event to look into, so the property checks below would
        // dereference null.
        if (!sent) continue;
        EXPECT_EQ(sent->Properties.Text("level_number"), "4");
        EXPECT_EQ(sent->Properties.Text("level_id"), "3");
        EXPECT_EQ(sent->Properties.Contains(GP::PlayerLevel), c.playerLevel);
        EXPECT_EQ(sent->Properties.Contains("ab"), c.customParameter);
    }
    EXPECT_TRUE(log.Contains("Orvix:I: Firebase : game_start_level was blocked by filter"));
    auto manager = Orvix::ServiceLocator().Resolve<IAnalyticsManager>();
    // The manager must hand out the same object as the locator, not a second instance.
    EXPECT_EQ(manager->GetService<RecordingServiceOf<Wisp>>().get(), &Service<Wisp>());
}

// On equal keys the event's own property beats the global one, and a system property beats a
// custom one. Each conflict is logged, and custom keys without a conflict, like "extra", are still
// sent.
TEST_F(AnalyticsFixture, EventPropertyWinsOverGlobalAndSystemOverCustom) {
    AddServices<Wisp>();
    Start();
    Globals()->Set(GP::PlayerLevel, int64_t{9}, AnalyticsServicesMask::All);
    AnalyticsProperties props{{std::string(GP::PlayerLevel), AnalyticsValue(int64_t{2})},
                              {"k", AnalyticsValue(std::string("system"))}};
    AnalyticsProperties custom{{"k", AnalyticsValue(std::string("custom"))}, {"extra", AnalyticsValue(true)}};
    // Called on the service itself because this overload takes the system and custom maps
    // separately, which lets the test place the same key in both.
    Service<Wisp>().SendEvent("e", &props, &custom);
    const auto* sent = Service<Wisp>().Find("e");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Properties.Text(GP::PlayerLevel), "2");
    EXPECT_EQ(sent->Properties.Text("k"), "system");
    EXPECT_EQ(sent->Properties.Text("extra"), "true");
    EXPECT_TRUE(log.Contains("Global parameter 'player_level' conflicts with event parameter."));
    EXPECT_TRUE(log.Contains("Custom parameter 'k' conflicts with a system parameter."));
}

// A service that has not reported its status keeps events in a cache. Globals and filters are
// applied when the cache is sent, so values set after the event was raised still count.
TEST_F(AnalyticsFixture, CachedEventsAreReplayedWithTheGlobalsAndFilterOfDeliveryTime) {
    // With automatic success off, the services stay pending until the test calls Report. It has to
    // be set before the boot.
    RecordingAnalyticsService::AutoSucceed = false;
    AddServices<Wisp, Firebase>();
    // Booted by hand instead of through Start, which would use up its 30 frames waiting for
    // services that cannot report yet.
    world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
    world.RunFrames(5);
    ASSERT_FALSE(Orvix::IsInitialized());  // the services have not reported
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(1, "0"));
    CommonEvents::NotifyTutorialStepCompleted("intro");
    EXPECT_TRUE(Service<Wisp>().SentEvents.empty());
    EXPECT_EQ(Service<Wisp>().CachedEventsCount(), 2u);
    EXPECT_TRUE(log.Contains("Event 'game_start_level' was added in WispAnalytics's cache"));

    // The global and the filter are set between raising the events and Report. After Report it
    // would be too late, as that releases the cache.
    Globals()->Set(GP::PlayerLevel, int64_t{1}, AnalyticsServicesMask::Minimal);
    Filter()->SetWispAnalyticsFilter(
        std::make_shared<BlockedEventsFilter>(std::vector<std::string>{"tutorial"}));
    Service<Wisp>().Report(InitializationStatus::Success);
    // A failure also counts as a report, so the boot can finish although one service is unusable.
    Service<Firebase>().Report(InitializationStatus::Failed);
    world.RunFrames(3);
    EXPECT_TRUE(Orvix::IsInitialized());
    ASSERT_EQ(Service<Wisp>().Count("game_start_level"), 1);
    EXPECT_EQ(Service<Wisp>().Find("game_start_level")->Properties.Text(GP::PlayerLevel), "1");
    EXPECT_EQ(Service<Wisp>().Count("tutorial"), 0);
    EXPECT_TRUE(Service<Firebase>().SentEvents.empty());  // a failed service never sends
    auto manager = Orvix::ServiceLocator().Resolve<IAnalyticsManager>();
    // The manager hides a failed service, while the locator still resolves it, as the SentEvents
    // check above relies on.
    EXPECT_EQ(manager->GetService<RecordingServiceOf<Firebase>>(), nullptr);
    EXPECT_NE(manager->GetService<RecordingServiceOf<Wisp>>(), nullptr);
}

// Create takes a step and a maximum. A number passes when it is a multiple of the step and not
// above the maximum: with (5, 100), 100 passes, 7 is no multiple and 105 is too large. A step of
// -1 lets numbers up to the maximum through, and 0 lets none through.
TEST(EventsSequence, FormulaAndListDecideWhichNumbersPass) {
    struct Case {
        EventsSequenceLogicSettings settings;
        int number;
        bool passes;
    };
    auto list = EventsSequenceLogicSettings::Create(5, 100);
    // In list mode the numbers in Sequence decide and the step is ignored, so 5 fails here
    // although it is a multiple of 5.
    list.LogicType = ESequenceType::List;
    list.Sequence = {1, 3, 8};
    const Case cases[] = {
        {EventsSequenceLogicSettings::Create(5, 100), 5, true},
        {EventsSequenceLogicSettings::Create(5, 100), 100, true},
        {EventsSequenceLogicSettings::Create(5, 100), 105, false},
        {EventsSequenceLogicSettings::Create(5, 100), 7, false},
        {EventsSequenceLogicSettings::Create(-1, 10), 1, true},
        {EventsSequenceLogicSettings::Create(-1, 10), 10, true},
        {EventsSequenceLogicSettings::Create(-1, 10), 11, false},
        {EventsSequenceLogicSettings::Create(0, 10), 5, false},
        {EventsSequenceLogicSettings::Create(0, 10), 0, false},
        {list, 3, true},
        {list, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settings.NotifyEveryNEvent << " " << c.number);
        EXPECT_EQ(c.settings.IsShouldNotify(c.number), c.passes);
    }
    // Create also fills Sequence with the first multiples, up to 20 of them. (5, 100) gives
    // exactly 20 entries, 5 to 100, and (1, 1000) is cut at 20.
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back(5 * i);
    EXPECT_EQ(EventsSequenceLogicSettings::Create(5, 100).Sequence, expected);
    EXPECT_EQ(EventsSequenceLogicSettings::Create(1, 1000).Sequence.size(), 20u);
    EXPECT_TRUE(EventsSequenceLogicSettings::Create(-1, 10).Sequence.empty());
    EXPECT_TRUE(EventsSequenceLogicSettings::Create(0, 10).Sequence.empty());
    // Null settings mean no gating, so any number passes. That is the state in which the fixture
    // leaves g_sequence.
    EXPECT_TRUE(IsShouldNotify(nullptr, 12345));
}

TEST_F(AnalyticsFixture, MilestonesGateLevelEventsAndWinsAreNotReportedTwice) {
    g_sequence = EventsSequenceLogicSettings::Create(5, 100);
    AddServices<AppMetrica>();
    Start();
    struct Step {
        int level;
        bool win;
        const char* event;
        int expectedCount;
    };
    // The rows run in order against one stored last win. The win at 5 makes the fail at 5 too low
    // to report, while the fail at 10 is both above 5 and a multiple of 5.
    const Step steps[] = {
        {3, true, "game_complete_level", 0},    // not a milestone
        {5, true, "game_complete_level", 1},    // milestone
        {5, false, "game_fail_level", 0},       // at or below the last reported win
        {10, false, "game_fail_level", 1},      // above it
        {105, true, "game_complete_level", 0},  // beyond the maximum
    };
    auto& s = Service<AppMetrica>();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        // Counted as a difference, because the same event name occurs in several rows and earlier
        // events stay recorded.
        const int before = s.Count(step.event);
        CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(step.level).WithTime(12), step.win);
        EXPECT_EQ(s.Count(step.event) - before, step.expectedCount);
    }
    EXPECT_EQ(s.Find("game_complete_level")->Properties.Text("time"), "12");
    // Every win is stored, reported or not.
    auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>();
    // 105 was too high to be reported but is still the stored last win, so storing must not depend
    // on the milestone check.
    EXPECT_EQ(saver->GetInt("CurrentNotifiedLevelCompleteKey"), 105);
    EXPECT_EQ(
        Orvix::ServiceLocator().Resolve<IGameEventsAnalyticsService>()->LastNotifiedLevelCompleteValue(),
        105);
}

// The stored value 7 suppresses the fail at 7, which is not above it, and the win at 6. Only the
// win at 8 goes out.
TEST_F(AnalyticsFixture, StoredLastWinFromAnEarlierRunSuppressesLowerLevels) {
    // Written before Start so that the boot already finds it, as it would after a restart of the
    // game.
    Engine::PlayerPrefs::SetInt("CurrentNotifiedLevelCompleteKey", 7);
    AddServices<Wisp>();
    Start();
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(7), false);
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(6), true);
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(8), true);
    EXPECT_EQ(Service<Wisp>().Count("game_fail_level"), 0);
    ASSERT_EQ(Service<Wisp>().Count("game_complete_level"), 1);
    EXPECT_EQ(Service<Wisp>().Find("game_complete_level")->Properties.Text("level_number"), "8");
}

TEST_F(AnalyticsFixture, UserIdHashReportsNewChangedAndUnchanged) {
    Start();
    // The callbacks are empty because the test calls CheckDataForChanges directly, and no service
    // is needed, hence the null.
    struct Analytics : AbstractUserIdAnalytics {
        using AbstractUserIdAnalytics::AbstractUserIdAnalytics;
        void AppsFlyerIdChanged(const std::string&) override {}
        void FirebaseIdChanged(const std::string&) override {}
    } ids(nullptr, "AF");
    struct Case {
        const char* id;
        UserIdChangeStatus status;
    };
    // The rows depend on each other: each call compares with what the previous one stored, so they
    // cannot be reordered.
    const Case cases[] = {{"abc", UserIdChangeStatus::New},
                          {"abc", UserIdChangeStatus::NoChanges},
                          {"xyz", UserIdChangeStatus::Changed},
                          {"xyz", UserIdChangeStatus::NoChanges}};
    for (const Case& c : cases)
        EXPECT_EQ(ids.CheckDataForChanges(c.id, "AppsFlyerUserIdHash"), c.status) << c.id;
    // Only the hash is stored, not the id. The key is built from the prefix, the name given to the
    // constructor ("AF") and the key passed to the check.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Orvix.Analytics.AF.AppsFlyerUserIdHash"),
              static_cast<int>(AbstractUserIdAnalytics::Hash("xyz")));
}

struct FakeAnrData final : IAnrCheckerData {
    std::string GetTitle() const override { return "main"; }
    std::string GetDevice() const override { return "phone"; }
    std::string GetStackTrace() const override { return "main:Runnable; ..."; }
};

struct FakeAnrChecker final : IAnrChecker {
    AnrCheckerAnalyticsVerbosityLevel level;
    explicit FakeAnrChecker(AnrCheckerAnalyticsVerbosityLevel l) : level(l) {}
    // The fake owns both events and returns them by reference, so the test can raise them at will
    // without a running checker.
    SdkEvent<const IAnrCheckerData&> possible, falseAnr;
    SdkEvent<const IAnrCheckerData&>& OnPossibleAnrDetected() override { return possible; }
    SdkEvent<const IAnrCheckerData&>& OnFalseAnrDetected() override { return falseAnr; }
    void StartChecking() override {}
    void StopChecking() override {}
    // Reports an earlier ANR in every case, so that the verbosity alone decides whether the event
    // is sent.
    bool WasAnrInPreviousSession(std::shared_ptr<const IAnrCheckerData>& data) override {
        data = std::make_shared<FakeAnrData>();
        return true;
    }
    void SetStackTraceMaxLinesNumber(int) override {}
    void SetLogAllThreads(bool) override {}
    AnrCheckerAnalyticsVerbosityLevel GetEventSettings() const override { return level; }
    void SetEventSettings(AnrCheckerAnalyticsVerbosityLevel l) override { level = l; }
    void GenerateTestAnr() override {}
    void GenerateFalsePositiveEvents(const std::string&) override {}
};

// None sends no ANR event, Minimal sends just the one about the previous session, and All sends
// the three kinds. The low-memory event is expected once in every row. Each row boots a new world
// because the previous-session event is tied to start-up.
TEST(AnalyticsHealth, VerbosityGatesAnrEventsButNeverLowMemory) {
    using V = AnrCheckerAnalyticsVerbosityLevel;
    struct Case {
        V verbosity;
        bool anr, falseAnr, previous;
    };
    const Case cases[] = {
        {V::None, false, false, false}, {V::Minimal, false, false, true}, {V::All, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.verbosity));
        TestWorld world;
        // No settings assets: the shipped first-party filter would block the ANR events it counts.
        TempDir noAssets;
        SettingsAssets::SetRootDirectory(noAssets.Path().string());
        RecordingAnalyticsService::AutoSucceed = true;
        auto checker = std::make_shared<FakeAnrChecker>(c.verbosity);
        // The fake has to be bound before the boot, so that the handler works with it when the SDK
        // comes up.
        Orvix::ServiceLocator().Bind<IAnrChecker>(std::shared_ptr<IAnrChecker>(checker));
        Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
        ConfigureModules();
        Orvix::ServiceLocator().AddInstaller(std::make_shared<RecordingInstaller<Wisp>>());
        world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
        for (int i = 0; i < 30 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        ASSERT_TRUE(Orvix::IsInitialized());
        auto handler = Orvix::ServiceLocator().Resolve<ApplicationHealthAnalyticsEventHandler>();
        handler->OnLowMemory();
        FakeAnrData data;
        // Raised by hand after the boot. The previous-session event needs no such call, since its
        // data comes from WasAnrInPreviousSession.
        checker->possible.Invoke(data);
        checker->falseAnr.Invoke(data);
        auto& s = *Orvix::ServiceLocator().Resolve<RecordingServiceOf<Wisp>>();
        EXPECT_EQ(s.Count("low_memory_detected"), 1);
        EXPECT_EQ(s.Count("anr_detected"), c.anr ? 1 : 0);
        EXPECT_EQ(s.Count("anr_false_positive_detected"), c.falseAnr ? 1 : 0);
        EXPECT_EQ(s.Count("anr_previous_session_error"), c.previous ? 1 : 0);  // reported after start-up
        if (c.anr) {
            ASSERT_NE(s.Find("anr_detected"), nullptr);
            EXPECT_EQ(s.Find("anr_detected")->Properties.Text("device"), "phone");
        }
    }
}

TEST_F(AnalyticsFixture, AThrowingHandlerDoesNotStopTheOthers) {
    struct Throwing final : DeepGameEventsAnalytics {
        // The null service does no harm, because the overridden method throws before it would use
        // it.
        Throwing() : DeepGameEventsAnalytics(nullptr) {}
        void NotifyLevelStart(const LevelAnalyticsParams&, const CustomParameters&) override {
            throw std::runtime_error("boom");
        }
    };
    // Registered first, so it runs before the adapters' objects.
    Orvix::ServiceLocator().Bind<IDeepGameEventsAnalytics>().AddInstance(std::make_shared<Throwing>());
    AddServices<AppMetrica, Wisp>();
    Start();
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(2, "1"));
    EXPECT_EQ(Service<AppMetrica>().Count("game_start_level"), 1);
    EXPECT_EQ(Service<Wisp>().Count("game_start_level"), 1);
    // The exception text is part of the log line, so a broken handler can be found although the
    // other handlers carry on.
    EXPECT_TRUE(log.Contains("[GameEvents] An analytics handler threw: boom"));
}

// Finishing a stage that was not started gives a warning only. The event is still sent with its
// fields complete.
TEST_F(AnalyticsFixture, StageEventsAreValidatedButStillSent) {
    AddServices<Wisp>();
    Start();
    CommonEvents::NotifyStageFinish(StageAnalyticsParams(1, "0", 1, 3).WithResult("win"));
    EXPECT_TRUE(log.Contains("[GameEvents] stage close/prefail without prior stage start."));
    const auto* sent = Service<Wisp>().Find("game_stage_finish");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Properties.Text("result"), "win");
    EXPECT_EQ(sent->Properties.Text("stage_count"), "3");
}

TEST_F(AnalyticsFixture, EachStageEventCarriesItsOwnOptionalFields) {
    AddServices<Wisp>();
    Start();
    // Fills in every optional field, so a field missing from the sent event was left out by the
    // event itself and not by the caller.
    const auto full = [] {
        return StageAnalyticsParams(1, "0", 2, 3)
            .WithTime(40)
            .WithProgress(70)
            .WithContinue(1)
            .WithResult("win");
    };
    struct Case {
        const char* event;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*send)(const StageAnalyticsParams&);
        bool result, time, progress, continues;
    };
    // The start event carries only the time, the finish event all four fields, the prefail event
    // all but the result, and the continue event none. Passing a full parameter object does not
    // change that.
    const Case cases[] = {
        {"game_stage_start", [](const StageAnalyticsParams& s) { CommonEvents::NotifyStageStart(s); }, false,
         true, false, false},
        {"game_stage_finish", [](const StageAnalyticsParams& s) { CommonEvents::NotifyStageFinish(s); }, true,
         true, true, true},
        {"game_prefail_stage", [](const StageAnalyticsParams& s) { CommonEvents::NotifyStagePrefail(s); },
         false, true, true, true},
        {"game_continue_stage", [](const StageAnalyticsParams& s) { CommonEvents::NotifyStageContinue(s); },
         false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        c.send(full());
        const auto* sent = Service<Wisp>().Find(c.event);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->Properties.Text("stage_number"), "2");
        EXPECT_EQ(sent->Properties.Contains("result"), c.result);
        EXPECT_EQ(sent->Properties.Contains("time"), c.time);
        EXPECT_EQ(sent->Properties.Contains("progress"), c.progress);
        EXPECT_EQ(sent->Properties.Contains("continue"), c.continues);
    }
}

TEST_F(AnalyticsFixture, UserInfoGoesOutOnceWhenEveryServiceHasReported) {
    struct UserAnalytics final : AbstractUserAnalytics {
        using AbstractUserAnalytics::AbstractUserAnalytics;
    };
    AddServices<Wisp>();
    Start();
    // The recording installer adds no user object: register one now and send again.
    Orvix::ServiceLocator().Bind<IUserAnalytics>().AddInstance(
        std::make_shared<UserAnalytics>(Orvix::ServiceLocator().Resolve<RecordingServiceOf<Wisp>>()));
    Orvix::ServiceLocator().Resolve<IUserAnalyticsService>()->SendUserInfo();
    world.RunFrames(1);
    const auto* sent = Service<Wisp>().Find("application_start");
    ASSERT_NE(sent, nullptr);
    // Most values depend on the device, so only the presence of the keys is checked. The SDK
    // version is fixed and compared exactly, which means that this test changes with each release.
    for (const char* key : {"model", "cpu_cores", "ram_total", "screen_width", "locale", "time", "conn_type",
                            "sdk_version", "volume_music_value", "gms_version"})
        EXPECT_TRUE(sent->Properties.Contains(key)) << key;
    EXPECT_EQ(sent->Properties.Text("sdk_version"), "3.5.0");
}

// A bucket counts seconds and a drop counts frames. The second at 60 fps lands in bucket 60, the
// one at 10 fps in bucket 20 and the one at 200 fps in the extra last bucket above 120. The 10
// slow frames are below the threshold of 20 and give 10 drops.
TEST(PerformanceAnalytics, CountsSecondsIntoBucketsDropsAndRoundedMemory) {
    TestWorld world;
    PerformanceAnalyticsSettings settings;  // buckets 20 30 40 60 90 120, drop below 20
    auto service = std::make_shared<PerformanceAnalyticsService>(settings);
    service->SetRamSource([] { return 1234; });
    struct Phase {
        float dt;
        int frames;
    };
    // One second at 60 fps, one at 10 fps, a little over one at 200 fps.
    const Phase phases[] = {{1.0f / 60, 60}, {0.1f, 10}, {1.0f / 200, 210}};
    for (const Phase& p : phases)
        for (int i = 0; i < p.frames; ++i) service->Tick(p.dt);
    const std::vector<int64_t> expected{1, 0, 0, 1, 0, 0, 1};
    EXPECT_EQ(service->BucketCounters(), expected);
    EXPECT_EQ(service->DropCount(), 10);
    EXPECT_EQ(service->FramesCount(), 280);
    // Memory is reported in whole hundreds, so 1234 becomes 1200.
    EXPECT_EQ(service->RamUsage(), 1200);

    AnalyticsProperties p;
    // Writing the data into the properties also resets the frame and bucket counters. That is why
    // the counters are checked before this call and expected to be zero after it.
    service->AddPerformanceDataToEventProperties(p);
    EXPECT_EQ(p.Text("frames_count"), "280");
    EXPECT_EQ(p.Text("fps_drop_count"), "10");
    EXPECT_EQ(p.Text("fps_drop_threshold"), "20");
    EXPECT_EQ(p.Text("ram_usage"), "1200");
    EXPECT_EQ(p.Text("fps_range_counters"), R"({"20":1,"30":0,"40":0,"60":1,"90":0,"120":0,">120":1})");
    EXPECT_EQ(service->FramesCount(), 0);  // reset by the report
    EXPECT_EQ(service->BucketCounters(), std::vector<int64_t>(7, 0));

    // Switching the frame statistics off removes their fields only; the memory value is still
    // added.
    service->SetFpsAnalyticsEnabled(false);
    AnalyticsProperties off;
    service->AddPerformanceDataToEventProperties(off);
    EXPECT_FALSE(off.Contains("frames_count"));
    EXPECT_TRUE(off.Contains("ram_usage"));
}

TEST(PerformanceAnalytics, ObserverSamplesEveryFrameOfTheWorld) {
    TestWorld world;
    auto service = std::make_shared<PerformanceAnalyticsService>();
    service->SetRamSource([] { return 250; });
    service->StartObservation(*world.CreateGameObject("Host"));
    world.RunSeconds(2.0);
    // Two seconds at 60 fps are about 120 frames; one frame of slack is allowed at the edges.
    EXPECT_GE(service->FramesCount(), 119);
    // Index 3 is the bucket for 60 in the default limits 20, 30, 40, 60, 90, 120.
    EXPECT_EQ(service->BucketCounters()[3], 2);  // two seconds at 60 fps
    // 250 becomes 200, so an exact half is not rounded up.
    EXPECT_EQ(service->RamUsage(), 200);
    EXPECT_GT(PerformanceAnalyticsService::ReadResidentMemoryMb(), 0);
}

// Covers wrong types, broken JSON, limits out of order and a frequency of zero. An invalid asset
// must neither throw nor be taken over in part: the caller gets the defaults and the log names the
// asset.
TEST(AnalyticsSettingsAsset, BadInputIsLoggedWithTheAssetNameAndGivesDefaults) {
    struct Case {
        const char* asset;
        const char* text;
    };
    const Case cases[] = {
        {"AnalyticsSettings", R"({"UseLegacyEventSystem": "yes"})"},
        {"AnalyticsSettings", R"({"SendRewardEventsToFirebaseAndAppsflyer": {"Android": 1}})"},
        {"AnalyticsSettings", "{ not json"},
        {"PerformanceAnalyticsSettings", R"({"FPSBuckets": [30, 20]})"},
        {"PerformanceAnalyticsSettings", R"({"FPSBuckets": "many"})"},
        {"PerformanceAnalyticsSettings", R"({"RAMCheckFrequency": 0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestWorld world;
        LogCapture log;
        TempDir dir;
        // The stream is a temporary, so the file is closed and flushed at the end of this
        // statement, before it is loaded.
        std::ofstream(dir.Path() / (std::string(c.asset) + ".json")) << c.text;
        SettingsAssets::SetRootDirectory(dir.Path().string());
        const AnalyticsSettings analytics = SettingsAssets::Load<AnalyticsSettings>();
        // Both assets are loaded in every row although only one file exists. The other one must
        // fall back to its defaults as well, so the checks below are the same for all rows.
        const PerformanceAnalyticsSettings performance = SettingsAssets::Load<PerformanceAnalyticsSettings>();
        EXPECT_TRUE(log.Contains(std::string("Settings asset '") + c.asset + "' is invalid"));
        EXPECT_FALSE(analytics.UseLegacyEventSystem);
        EXPECT_TRUE(analytics.SendRewardEventsToFirebaseAndAppsflyer.Android);
        EXPECT_EQ(performance.FPSBuckets, (std::vector<int>{20, 30, 40, 60, 90, 120}));
        EXPECT_FLOAT_EQ(performance.RAMCheckFrequency, 1.0f);
    }
}

// Sets no root directory of its own, so a mistake in the assets delivered with the project shows
// up here instead of being hidden by defaults at run time.
TEST(AnalyticsSettingsAsset, ShippedAssetsLoadCleanly) {
    TestWorld world;
    LogCapture log;
    const AnalyticsSettings analytics = SettingsAssets::Load<AnalyticsSettings>();
    const PerformanceAnalyticsSettings performance = SettingsAssets::Load<PerformanceAnalyticsSettings>();
    EXPECT_FALSE(log.Contains("is invalid"));
    EXPECT_EQ(performance.FPSDropThreshold, 20);
    EXPECT_TRUE(analytics.SendRewardEventsToFirebaseAndAppsflyer.IPhone);
}

TEST(AnalyticsCustomParameters, ResolveForSelectsByMaskAndLaterEntriesWin) {
    AnalyticsEventCustomParameters c;
    // The first entry has no mask and goes to every known service. The second repeats the key for
    // Firebase alone and wins there because it comes later.
    c.Set("a", int64_t{1})
        .Set("a", int64_t{2}, AnalyticsServicesMask::Firebase)
        .Set("", true)
        .Set("b", true, AnalyticsServicesMask::Minimal);
    struct Case {
        const char* service;
        const char* a;
        bool hasB;
    };
    // Firebase gets 2 for "a" and is outside Minimal, so it has no "b". An unknown service name
    // gets nothing, not even the entry without a mask, and Text gives an empty string for the
    // missing key.
    const Case cases[] = {{"Firebase", "2", false},
                          {"AppMetrica", "1", true},
                          {"WispAnalytics", "1", true},
                          {"Unknown", "", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.service);
        AnalyticsProperties p = c.ResolveFor(k.service);
        EXPECT_EQ(p.Text("a"), k.a);
        EXPECT_EQ(p.Contains("b"), k.hasB);
        // The entry with the empty key is dropped for every service.
        EXPECT_FALSE(p.Contains(""));
    }
}

}  // namespace
