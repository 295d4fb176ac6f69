/*
 * Drives the SDK's start-up frame by frame inside a simulated world and checks the order, timing,
 * progress reports, events and log lines it produces. Fake modules append their steps to one
 * vector, reached through a global pointer that the fixture sets before each test and clears after
 * it. A typical test adds installers and subscribes to events first, starts the SDK, then steps
 * the world until it reports that it is initialized and compares what was recorded. Frame counts
 * are exact, so an added wait in start-up makes them fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/OrvixModules.h"
#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

// Points at the running fixture's trace vector and owns nothing; it is null between tests, and a
// step recorded then is dropped.
std::vector<std::string>* g_trace = nullptr;
void Trace(std::string s) {
    if (g_trace) g_trace->push_back(std::move(s));
}

// A module whose start-up takes a number of frames and records when it starts and ends.
template <ModuleType M>
class FakeModule final : public AbstractModuleInstaller {
public:
    explicit FakeModule(int frames = 0, bool needed = true) : _frames(frames), _needed(needed) {}
    ModuleType Module() const override { return M; }
    bool IsModuleNeedToBeInstalled() const override { return _needed; }
    Engine::Routine Initialize() override {
        Trace(std::string(ModuleTypeName(M)) + ":start");
        for (int i = 0; i < _frames; ++i) co_await Engine::NextFrame{};
        Trace(std::string(ModuleTypeName(M)) + ":end");
        // Set last, after the end entry, so a module that is still waiting for frames does not yet
        // count as initialized.
        SetInitialized();
    }
    void PostInitialize() override { Trace(std::string(ModuleTypeName(M)) + ":post"); }

protected:
    void InstallModule() override { Trace(std::string(ModuleTypeName(M)) + ":install"); }

private:
    int _frames;
    bool _needed;
};

struct Bootstrap : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    std::vector<std::string> trace;
    void SetUp() override {
        g_trace = &trace;
        Orvix::Logger().SetLogLevel(LogLevel::Info);
    }
    // Members are destroyed in reverse order, so trace goes before world; clearing the pointer
    // here keeps anything torn down with the world from writing to a dead vector.
    void TearDown() override { g_trace = nullptr; }
    // Steps first and checks afterwards, so the result counts from 1 and is 1 even if the SDK was
    // initialized before the call. -1 means the limit ran out, which an exact comparison then
    // reports.
    int FramesUntilInitialized(int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(TestSupport::TestWorld::kFrame);
            if (Orvix::IsInitialized()) return i;
        }
        return -1;
    }
    // Goes through the component, which costs one frame more than a direct call to
    // Orvix::Initialize: two against one when there are no modules.
    void StartWithBootstrap() { world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>(); }
};

TEST_F(Bootstrap, WithoutModulesStartsInTwoFramesAndLogsTheTiming) {
    StartWithBootstrap();
    EXPECT_EQ(FramesUntilInitialized(), 2);
    EXPECT_FLOAT_EQ(Orvix::CurrentInitializationProgress(), 1.0f);
    EXPECT_TRUE(log.Contains("Orvix:I: Start OrvixSDK initialization"));
    EXPECT_TRUE(log.Contains("Orvix:I: Core Initialization time: (+"));
    EXPECT_TRUE(log.Contains("Orvix:I: OrvixSDK initialization time "));
    ASSERT_NE(Orvix::GameObject(), nullptr);
    EXPECT_TRUE(Orvix::GameObject()->IsPersistent());
    EXPECT_EQ(Orvix::GameObject()->Name(), "Orvix");
}

TEST_F(Bootstrap, ModulesRunOneAfterAnotherInModuleTypeOrder) {
    auto& locator = Orvix::ServiceLocator();
    // Added out of order; the analytics one takes three frames, the others one.
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::Advertising>>(1));
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::Analytics>>(3));
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::PrivacyPolicy>>(1));
    std::vector<std::pair<ModuleType, int64_t>> initialized;
    auto sub = Orvix::ModuleInitialized().Subscribe([&](ModuleType t) {
        initialized.push_back({t, Engine::Time::FrameCount()});
    });
    StartWithBootstrap();
    const int frames = FramesUntilInitialized();
    // Installation follows the order of adding and is over before the first start. The starts then
    // follow module type, with no overlap, and the post steps wait until the last module has
    // ended.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"Advertising:install", "Analytics:install", "PrivacyPolicy:install",
                                        "PrivacyPolicy:start", "PrivacyPolicy:end", "Analytics:start",
                                        "Analytics:end", "Advertising:start", "Advertising:end",
                                        "PrivacyPolicy:post", "Analytics:post", "Advertising:post"}));
    // Each module adds its own waits to the frame where the one before it ended: 2 + 3 = 5 for
    // analytics, then 5 + 1 = 6 for advertising. Completion comes in the seventh step.
    EXPECT_EQ(initialized,
              (std::vector<std::pair<ModuleType, int64_t>>{
                  {ModuleType::PrivacyPolicy, 2}, {ModuleType::Analytics, 5}, {ModuleType::Advertising, 6}}));
    EXPECT_EQ(frames, 7);
    for (auto name : {"PrivacyPolicy Module Initialization", "PrivacyPolicy Initialization time: (+",
                      "Analytics Module Initialization", "Advertising Initialization time: (+"})
        EXPECT_TRUE(log.Contains(name)) << name;
    auto modules = locator.Resolve<IModulesInitializer>();
    EXPECT_TRUE(modules->IsModuleInitialized(ModuleType::Analytics));
}

TEST_F(Bootstrap, ProgressIsTenPercentThenShareOfEachModule) {
    auto& locator = Orvix::ServiceLocator();
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::PrivacyPolicy>>(1));
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::RemoteConfig>>(1));
    std::vector<float> progress;
    auto sub = Orvix::InitializationProgress().Subscribe([&](float p) { progress.push_back(p); });
    StartWithBootstrap();
    FramesUntilInitialized();
    // The first report is 0.1, and the modules share the other 0.9 equally: after one of two, 0.1
    // + 0.5 * 0.9 = 0.55, after both 1.0. Two more reports of 1.0 follow, so a listener must
    // accept repeated values.
    const std::vector<float> expected = {0.1f, 0.1f + 0.5f * 0.9f, 0.1f + 1.0f * 0.9f, 1.0f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(progress[i], expected[i]) << i;
}

TEST_F(Bootstrap, InactiveModulesAndDecliningInstallersAreSkipped) {
    auto& locator = Orvix::ServiceLocator();
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::PrivacyPolicy>>(0));
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::Analytics>>(0, /*needed=*/false));
    locator.AddInstaller(std::make_shared<FakeModule<ModuleType::Advertising>>(0));
    auto modules = locator.Resolve<IModulesInitializer>();
    EXPECT_TRUE(modules->TrySetModuleActive(ModuleType::Advertising, false));
    StartWithBootstrap();
    EXPECT_EQ(FramesUntilInitialized(), 2);
    // The inactive module still gets its post-initialization; the declining one is unknown.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"PrivacyPolicy:install", "Advertising:install", "PrivacyPolicy:start",
                                        "PrivacyPolicy:end", "PrivacyPolicy:post", "Advertising:post"}));
    EXPECT_FALSE(modules->IsModuleInitialized(ModuleType::Advertising));
    EXPECT_TRUE(modules->IsModuleInitialized(ModuleType::PrivacyPolicy));
    EXPECT_FALSE(modules->TrySetModuleActive(ModuleType::PrivacyPolicy, false));
}

TEST_F(Bootstrap, AddInitializerRejections) {
    auto modules = Orvix::ServiceLocator().Resolve<IModulesInitializer>();
    EXPECT_FALSE(modules->AddInitializer(nullptr));
    EXPECT_TRUE(log.Contains("Orvix:E: Initializer cannot be null."));
    EXPECT_TRUE(modules->AddInitializer(std::make_shared<FakeModule<ModuleType::Analytics>>()));
    // A different object but the same module type: duplicates are judged by type, not by address.
    EXPECT_FALSE(modules->AddInitializer(std::make_shared<FakeModule<ModuleType::Analytics>>()));
    EXPECT_TRUE(log.Contains("Orvix:E: Analytics initializer already added!"));
    StartWithBootstrap();
    FramesUntilInitialized();
    // Advertising was not added before, so the refusal comes from the finished start-up and not
    // from the duplicate check.
    EXPECT_FALSE(modules->AddInitializer(std::make_shared<FakeModule<ModuleType::Advertising>>()));
    EXPECT_TRUE(log.Contains("Orvix:E: Cannot add module initializer, when modules already initialized."));
}

TEST_F(Bootstrap, OneShotEventsAreClearedAfterTheyFire) {
    int started = 0, initialized = 0, late = 0, afterInit = 0;
    auto s1 = Orvix::OnInitializationStarted().Subscribe([&] { ++started; });
    auto s2 = Orvix::OnInitialized().Subscribe([&] { ++initialized; });
    Orvix::InvokeAfterInitialize([&] { ++afterInit; });
    StartWithBootstrap();
    // One frame is enough for the started event but not for completion, which takes two, so the
    // queued callback has not run yet.
    world.RunFrames(1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(afterInit, 0);
    FramesUntilInitialized();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(afterInit, 1);
    auto s3 = Orvix::OnInitialized().Subscribe([&] { ++late; });
    auto s4 = Orvix::OnInitializationStarted().Subscribe([&] { ++late; });
    // The late subscriptions are accepted and stored; they stay silent because the events do not
    // fire again.
    EXPECT_TRUE(Orvix::OnInitialized().Empty() == false);
    world.RunFrames(5);
    EXPECT_EQ(late, 0);  // never called: the events fired already
    Orvix::InvokeAfterInitialize([&] { ++afterInit; });
    EXPECT_EQ(afterInit, 2);  // at once
}

TEST_F(Bootstrap, RepeatedInitializeCallsWarn) {
    Orvix::Initialize();
    Orvix::Initialize();  // the second routine waits for the first
    EXPECT_EQ(log.Count("Orvix:W: Orvix initialization has already begun"), 1);
    EXPECT_EQ(FramesUntilInitialized(), 1);
    Orvix::Initialize();
    EXPECT_EQ(log.Count("Orvix:W: Orvix already initialized"), 1);
    EXPECT_EQ(log.Count("OrvixSDK initialization time"), 1);
}

// The coroutine keeps a reference to done, so the flag must outlive the routine; it is set only
// after the awaited start-up has completed.
Engine::Routine AwaitStartup(bool& done) {
    co_await Orvix::InitializeEnumerator();
    done = true;
}

TEST_F(Bootstrap, InitializeEnumeratorCanBeAwaited) {
    struct Host : Engine::Component {};
    auto* host = world.CreateGameObject("Host")->AddComponent<Host>();
    bool done = false;
    host->StartRoutine(AwaitStartup(done));
    world.RunFrames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Orvix::IsInitialized());
}

TEST_F(Bootstrap, ThrowingHandlersAreLoggedAndDoNotStopStartup) {
    int after = 0;
    // Subscribed ahead of the counting handler, so the count also proves that an exception does
    // not keep later subscribers of the same event from running.
    auto s1 =
        Orvix::InitializationProgress().Subscribe([](float) { throw std::runtime_error("bad progress"); });
    auto s2 = Orvix::InitializationProgress().Subscribe([&](float) { ++after; });
    // An int carries no message and is not a std::exception, hence the generic text in the log.
    auto s3 = Orvix::OnInitializationStarted().Subscribe([] { throw 42; });
    StartWithBootstrap();
    EXPECT_EQ(FramesUntilInitialized(), 2);
    // Without modules there are three progress reports: the five seen with two modules, less one
    // share for each of them.
    EXPECT_EQ(after, 3);
    EXPECT_TRUE(log.Contains("Orvix:E: An event handler threw: bad progress"));
    EXPECT_TRUE(log.Contains("Orvix:E: An event handler threw: unknown exception"));
}

TEST_F(Bootstrap, InstanceBindsTheCoreServices) {
    Orvix::Instance();
    auto& l = Orvix::ServiceLocator();
    EXPECT_TRUE(l.Resolve<ITimedRoutineRunner>());
    EXPECT_TRUE(l.Resolve<IAppEventsDispatcher>());
    EXPECT_TRUE(l.Resolve<IMainThreadDispatcher>());
    EXPECT_TRUE(l.Resolve<IInternetReachability>());
    EXPECT_TRUE(l.Resolve<IScreenOrientationService>());
    EXPECT_TRUE(l.Resolve<IInitObserver>());
    EXPECT_TRUE(l.Resolve<ILogger>());
    EXPECT_TRUE(l.Resolve<LoggingSettings>());
    EXPECT_TRUE(l.Resolve<IModulesInitializer>());
    EXPECT_EQ(l.Resolve<IUserIdStorage>(), Orvix::UserIdStorage());
    EXPECT_TRUE(l.Resolve<IUserIdStorageSetter>());
    EXPECT_TRUE(l.Resolve<AppUtility>());
    EXPECT_FALSE(l.Resolve<IDataSaver>());  // bound when start-up begins
    // No frame is stepped after this call, so the bindings checked next must be made inside it and
    // not in a later part of the routine.
    Orvix::Initialize();
    EXPECT_TRUE(l.Resolve<IDataSaver>());
    EXPECT_TRUE(l.Resolve<IDataServiceMigration>());
    EXPECT_TRUE(l.Resolve<IWebPresenter>());
}

TEST_F(Bootstrap, InitDataReportsModuleTimes) {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<FakeModule<ModuleType::RemoteConfig>>(30));
    std::map<ModuleType, float> times;
    float total = -1;
    auto sub = Orvix::Instance().Observer()->OnInitDataReady().Subscribe([&](const IOrvixInitInfo& info) {
        total = info.InitTime();
        for (auto& [t, m] : info.ModuleInfos()) times[t] = m.InitTime;
    });
    StartWithBootstrap();
    FramesUntilInitialized();
    ASSERT_TRUE(times.count(ModuleType::RemoteConfig));
    EXPECT_NEAR(times[ModuleType::RemoteConfig], 30 * TestSupport::TestWorld::kFrame, 1e-4);
    // The 30 frames of the module plus the two that a start without modules takes. The tolerance
    // absorbs rounding from adding up frame times.
    EXPECT_NEAR(total, 32 * TestSupport::TestWorld::kFrame, 1e-4);
}

TEST_F(Bootstrap, StateStartsFreshWithEveryWorld) {
    // The previous tests initialized the SDK in their worlds; this one starts from nothing.
    EXPECT_FALSE(Orvix::IsInitialized());
    // The fixture has already used Orvix::Logger() by now, so reaching the logger must not create
    // the instance.
    EXPECT_FALSE(Orvix::HasInstance());
    EXPECT_FLOAT_EQ(Orvix::CurrentInitializationProgress(), 0.0f);
}

}  // namespace
