/*
 * Checks the life of the ANR checker: its start with or without a settings asset, the rule of one
 * active checker, and the way of a report from the native side to the subscribers. StartAtLoad
 * installs a factory for a fake native checker, runs the module's configuration and resolves the
 * service; the tests then call the fake's stored callbacks as the native code would, and step the
 * world so that reports reach the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/services/INativeAnrChecker.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/OrvixCore.h"
#include "sdk/health/AnrChecker.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using namespace OrvixSDK::Module::Anr;

namespace {

// A native checker double: remembers how it was built and lets the test call back from any thread.
struct FakeNative final : Platform::INativeAnrChecker {
    Platform::NativeAnrCheckerConfig config;
    // Kept from construction, so a test can send a report at a moment and on a thread of its
    // choice.
    Platform::NativeAnrCallback possible, falseAnr;
    std::string cached;
    int starts = 0, cacheReads = 0;
    void start() override { ++starts; }
    void stop() override {}
    void generateTestAnr() override {}
    std::string getCashedStackTrace() override {
        // Counted to show that the checker asks for the cached trace once and then answers from
        // what it kept.
        ++cacheReads;
        return cached;
    }
    void setStackTraceMaxLinesNumber(int) override {}
    void setLogAllThreads(bool) override {}
};

const char* kReport = R"({"title":"x","device":"d","name":"n","callstacks":[{"name":"main","state":"BLOCKED",
    "supervised":true,"stack":[{"func":"f","file":"Update","line":0}]}]})";

// The native pointer is borrowed: the object belongs to whoever took the factory's unique_ptr. It
// stays null when the factory was not called, which is how a test sees that nothing was started.
struct Started {
    std::shared_ptr<IAnrChecker> checker;
    FakeNative* native = nullptr;
};

// Starts the checker at load as the app does, with a fake native object.
Started StartAtLoad(std::string cached = {}) {
    Started s;
    // The factory writes through this pointer into the local result, so it has to be called before
    // this function returns.
    FakeNative** slot = &s.native;
    // Must come before Configure, which would otherwise start the checker without the fake.
    Platform::NativeAnrCheckers::SetFactory(
        [cached, slot](const Platform::NativeAnrCheckerConfig& c, Platform::NativeAnrCallback p,
                       Platform::NativeAnrCallback f) -> std::unique_ptr<Platform::INativeAnrChecker> {
            auto n = std::make_unique<FakeNative>();
            n->config = c;
            n->possible = std::move(p);
            n->falseAnr = std::move(f);
            n->cached = cached;
            *slot = n.get();
            return n;
        });
    AnrCheckerConfiguration::Configure();
    s.checker = Orvix::ServiceLocator().Resolve<IAnrChecker>();
    return s;
}

TEST(AnrChecker, WithoutASettingsAssetItStartsWithTheDefaults) {
    TestSupport::TestWorld world;
    // A folder that does not exist stands for an app without the asset: the checker is on by
    // default, with the values below.
    SettingsAssets::SetRootDirectory(::testing::TempDir() + "/no-such-sdk-settings");
    Started s = StartAtLoad();
    ASSERT_TRUE(s.checker);
    ASSERT_TRUE(s.native);
    const Platform::NativeAnrCheckerConfig& c = s.native->config;
    EXPECT_EQ(c.checkInterval, 1500);
    EXPECT_EQ(c.checkTimeout, 2000);
    EXPECT_EQ(c.healthCheckTimeout, 800);
    EXPECT_TRUE(c.useAutoKilling);
    EXPECT_TRUE(c.useAutoRestart);
    EXPECT_FALSE(c.logAllThreads);
    EXPECT_EQ(c.maxStackLines, 3);
    EXPECT_EQ(s.native->starts, 1);
    EXPECT_EQ(s.checker->GetEventSettings(), AnrCheckerAnalyticsVerbosityLevel::Minimal);
    EXPECT_TRUE(world.Find(AnrCallbackDispatcher::kObjectName));
}

TEST(AnrChecker, ASecondCheckerLogsAndStaysInert) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Started s = StartAtLoad();
    ASSERT_TRUE(s.native);
    FakeNative* first = s.native;
    s.native = nullptr;
    // Built directly while the first checker is still alive, which is what makes it the inert one.
    AnrChecker second{CheckerSettings{}};
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(log.Contains(AnrChecker::kAlreadyActiveError));
    second.StartChecking();  // no native object behind it
    EXPECT_EQ(first->starts, 1);
    std::shared_ptr<const IAnrCheckerData> data;
    EXPECT_FALSE(second.WasAnrInPreviousSession(data));
}

TEST(AnrChecker, ADisabledAssetStartsNothingAndBindsNothing) {
    TestSupport::TestWorld world;
    TestSupport::TempDir dir;
    // Unlike a missing asset, which starts the checker, this one switches it off: the factory is
    // not called and Resolve gives an empty pointer.
    std::ofstream(dir.Path() / "AnrCheckerSettings.json") << R"({"_isEnabled": false})";
    SettingsAssets::SetRootDirectory(dir.Path().string());
    Started s = StartAtLoad();
    EXPECT_FALSE(s.checker);
    EXPECT_FALSE(s.native);
}

TEST(AnrChecker, ReportsFromTheCheckersThreadAreRaisedOnTheMainThread) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Started s = StartAtLoad();
    ASSERT_TRUE(s.native);
    const std::thread::id main = std::this_thread::get_id();
    int possible = 0, falseAnr = 0;
    // Once a handler has run on another thread this stays false, so one stray call among the
    // hundred is enough to fail.
    bool onMain = true;
    std::string stack;
    // Holds both subscriptions until the end of the test.
    std::vector<Engine::Subscription> keep;
    keep.push_back(s.checker->OnPossibleAnrDetected().Subscribe([&](const IAnrCheckerData& d) {
        ++possible;
        onMain = onMain && std::this_thread::get_id() == main;
        stack = d.GetStackTrace();
    }));
    keep.push_back(s.checker->OnFalseAnrDetected().Subscribe([&](const IAnrCheckerData&) {
        ++falseAnr;
        onMain = onMain && std::this_thread::get_id() == main;
    }));
    // The main thread keeps subscribing and stepping while the reports come in.
    std::atomic<bool> done{false};
    std::thread checkerThread([&] {
        for (int i = 0; i < 50; ++i) {
            s.native->possible(kReport);
            s.native->falseAnr(kReport);
        }
        done = true;
    });
    while (!done) {
        // Lives for one turn of the loop, so the list of subscribers grows and shrinks while
        // reports arrive.
        auto extra = s.checker->OnPossibleAnrDetected().Subscribe([](const IAnrCheckerData&) {});
        world.RunFrames(1);
    }
    // Joined before the last frame: no report can arrive after it, and that frame delivers those
    // still waiting. The counts of exactly 50 then show that none was lost or merged.
    checkerThread.join();
    world.RunFrames(1);
    EXPECT_EQ(possible, 50);
    EXPECT_EQ(falseAnr, 50);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(stack, "main:BLOCKED; isSupervised:True; StackTrace: f Update:0; \n");
}

TEST(AnrChecker, AMalformedReportLogsTheErrorAndRaisesNothing) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Started s = StartAtLoad();
    ASSERT_TRUE(s.native);
    int raised = 0;
    auto a = s.checker->OnPossibleAnrDetected().Subscribe([&](const IAnrCheckerData&) { ++raised; });
    auto b = s.checker->OnFalseAnrDetected().Subscribe([&](const IAnrCheckerData&) { ++raised; });
    s.native->possible("{\"callstacks\": [");
    // Valid JSON but not an object. This call feeds its text to both events, so it logs two
    // errors; with the one from the native callback that makes three.
    s.checker->GenerateFalsePositiveEvents("[]");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(log.Count("Error parsing received ANR: "), 3);
    s.checker->GenerateFalsePositiveEvents(kReport);
    // Both events again, this time with a report that parses.
    EXPECT_EQ(raised, 2);
}

TEST(AnrChecker, ThePreviousRunIsAskedOnceAndKept) {
    struct Case {
        std::string cached;
        bool was;
    };
    // No report, a good one, and one that does not parse; the last counts as no ANR.
    const Case cases[] = {{"", false}, {kReport, true}, {"garbage", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cached);
        // A new world for each case, so that the checker of the case before does not make this one
        // inert.
        TestSupport::TestWorld world;
        TestSupport::LogCapture log;
        Started s = StartAtLoad(c.cached);
        ASSERT_TRUE(s.native);
        for (int i = 0; i < 2; ++i) {
            std::shared_ptr<const IAnrCheckerData> data;
            EXPECT_EQ(s.checker->WasAnrInPreviousSession(data), c.was);
            EXPECT_EQ(static_cast<bool>(data), c.was);
            if (data) {
                EXPECT_EQ(data->GetTitle(), "main");
            }
        }
        // Two asks, one read. That holds for the negative answers too, so "nothing found" has to
        // be kept just like a report.
        EXPECT_EQ(s.native->cacheReads, 1);
    }
}

}  // namespace
