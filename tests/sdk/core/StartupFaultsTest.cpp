/*
 * Checks that an exception in one installer or module is logged and does not stop the startup of
 * the others. FaultyModule throws at a chosen step and writes each step it gets through to a
 * shared trace; the tests register such modules with the service locator, start Orvix, run frames
 * until it reports itself initialized, and compare the trace, the log and the announced modules.
 * The trace goes through the global g_trace, which has to point at a living vector while modules
 * run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

// The values after None follow the order of startup. InInitializeCall throws before a routine
// exists, InRoutineBody only after the routine has waited a frame, so the two reach the module
// sequence by different ways.
enum class Fault { None, InInstall, InInitializeCall, InRoutineBody, InPostInitialize };

// Borrowed from the running test, which sets it before startup and nulls it before its vector goes
// away. While it is null, trace entries are dropped.
std::vector<std::string>* g_trace = nullptr;
void Trace(std::string s) {
    if (g_trace) g_trace->push_back(std::move(s));
}

// A module that throws at one chosen step; the non-standard exception checks the catch-all.
template <ModuleType M>
class FaultyModule final : public AbstractModuleInstaller {
public:
    // The default arguments give a healthy module, used as the neighbour of a faulty one.
    explicit FaultyModule(Fault fault = Fault::None, bool standard = true)
        : _fault(fault), _standard(standard) {}
    ModuleType Module() const override { return M; }
    // Not a routine itself, so a throw here reaches the module sequence directly.
    Engine::Routine Initialize() override {
        ThrowIf(Fault::InInitializeCall);
        return Body();
    }
    void PostInitialize() override {
        // Comes before the trace entry, as in the other steps, so a step that throws is missing
        // from the trace.
        ThrowIf(Fault::InPostInitialize);
        Trace(Name() + ":post");
    }

protected:
    void InstallModule() override {
        ThrowIf(Fault::InInstall);
        Trace(Name() + ":install");
    }

private:
    std::string Name() const { return std::string(ModuleTypeName(M)); }
    void ThrowIf(Fault at) const {
        if (_fault != at) return;
        if (_standard) throw std::runtime_error("broken " + Name());
        // An int is not a std::exception: only a catch-all handler can take it, and there is no
        // message to log.
        throw 7;
    }
    // A throw here leaves ":start" in the trace without ":end". SetInitialized comes last, so such
    // a module never counts as initialized.
    Engine::Routine Body() {
        Trace(Name() + ":start");
        // Moves the rest to a later frame, so the fault strikes when the routine is resumed and
        // not inside the call to Initialize.
        co_await Engine::NextFrame{};
        ThrowIf(Fault::InRoutineBody);
        Trace(Name() + ":end");
        SetInitialized();
    }
    Fault _fault;
    bool _standard;
};

// A plain service installer that throws.
class ThrowingInstaller final : public AbstractServiceInstaller {
public:
    // The priority decides when the throw happens: an Instant installer throws inside
    // AddInstaller, a Service one during startup.
    explicit ThrowingInstaller(InstallerPriority priority) : _priority(priority) {}
    InstallerPriority Priority() const override { return _priority; }

protected:
    void Install() override { throw std::logic_error("no settings"); }

private:
    InstallerPriority _priority;
};

struct StartupFaults : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    std::vector<std::string> trace;
    void SetUp() override {
        g_trace = &trace;
        Orvix::Logger().SetLogLevel(LogLevel::Info);
    }
    // The trace vector is the fixture's last member and so is destroyed first, before the log and
    // the world. With the pointer nulled here, nothing that runs while the world is torn down can
    // write to it.
    void TearDown() override { g_trace = nullptr; }
    // Steps one frame at a time and stops after the limit, so a startup that hangs gives false
    // instead of blocking the test.
    bool StartAndWait(int limit = 20) {
        Orvix::Initialize();
        for (int i = 0; i < limit && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        return Orvix::IsInitialized();
    }
};

TEST(StartupFaultsTable, AFaultyModuleIsLoggedWithItsNameAndTheNextOneStillRuns) {
    std::vector<std::string> trace;
    g_trace = &trace;
    struct Case {
        const char* name;
        Fault fault;
        bool standard;
        std::vector<std::string> expectedTrace;
        // Fragments of log lines; each must occur exactly once in the case's log.
        std::vector<std::string> expectedLogs;
        // True only for the post-initialization fault, since that is the only one that strikes
        // after SetInitialized.
        bool analyticsInitialized;
    };
    // Each trace shows three passes: all installs, then one routine after another, then all post
    // steps. A module whose install threw is missing from all three, while one that failed in
    // Initialize or in its routine still gets its post step.
    const Case cases[] = {
        {"install throws",
         Fault::InInstall,
         true,
         {"PrivacyPolicy:install", "Advertising:install", "PrivacyPolicy:start", "PrivacyPolicy:end",
          "Advertising:start", "Advertising:end", "PrivacyPolicy:post", "Advertising:post"},
         {"Orvix:E: Installer FaultyModule<", "> failed: broken Analytics"},
         false},
        {"install throws a non-standard exception",
         Fault::InInstall,
         false,
         {"PrivacyPolicy:install", "Advertising:install", "PrivacyPolicy:start", "PrivacyPolicy:end",
          "Advertising:start", "Advertising:end", "PrivacyPolicy:post", "Advertising:post"},
         {"failed: unknown exception"},
         false},
        {"starting the routine throws",
         Fault::InInitializeCall,
         true,
         {"PrivacyPolicy:install", "Analytics:install", "Advertising:install", "PrivacyPolicy:start",
          "PrivacyPolicy:end", "Advertising:start", "Advertising:end", "PrivacyPolicy:post", "Analytics:post",
          "Advertising:post"},
         {"Orvix:E: Analytics Module initialization failed: broken Analytics",
          "Orvix:E: Analytics Module Initialization ended without initializing the module"},
         false},
        {"the routine throws half-way",
         Fault::InRoutineBody,
         true,
         {"PrivacyPolicy:install", "Analytics:install", "Advertising:install", "PrivacyPolicy:start",
          "PrivacyPolicy:end", "Analytics:start", "Advertising:start", "Advertising:end",
          "PrivacyPolicy:post", "Analytics:post", "Advertising:post"},
         {"broken Analytics",
          "Orvix:E: Analytics Module Initialization ended without initializing the module"},
         false},
        {"post-initialization throws",
         Fault::InPostInitialize,
         true,
         {"PrivacyPolicy:install", "Analytics:install", "Advertising:install", "PrivacyPolicy:start",
          "PrivacyPolicy:end", "Analytics:start", "Analytics:end", "Advertising:start", "Advertising:end",
          "PrivacyPolicy:post", "Advertising:post"},
         {"Orvix:E: Analytics Module post-initialization failed: broken Analytics"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld caseWorld;  // a fresh SDK for every case
        TestSupport::LogCapture caseLog;
        // The cases share one vector, because g_trace keeps pointing at it.
        trace.clear();
        Orvix::Logger().SetLogLevel(LogLevel::Info);
        auto& locator = Orvix::ServiceLocator();
        locator.AddInstaller(std::make_shared<FaultyModule<ModuleType::PrivacyPolicy>>());
        // The faulty module stands between two healthy ones, so the trace shows both that the
        // earlier one is unharmed and that the later one still gets its turn.
        locator.AddInstaller(std::make_shared<FaultyModule<ModuleType::Analytics>>(c.fault, c.standard));
        locator.AddInstaller(std::make_shared<FaultyModule<ModuleType::Advertising>>());
        std::vector<ModuleType> initialized;
        // Subscribed before the start, so that no announcement is missed.
        auto sub = Orvix::ModuleInitialized().Subscribe([&](ModuleType t) { initialized.push_back(t); });
        Orvix::Initialize();
        for (int i = 0; i < 20 && !Orvix::IsInitialized(); ++i) caseWorld.RunFrames(1);
        EXPECT_TRUE(Orvix::IsInitialized());
        // A failed module still counts towards the progress; otherwise it would stop short of 1.
        EXPECT_FLOAT_EQ(Orvix::CurrentInitializationProgress(), 1.0f);
        EXPECT_EQ(trace, c.expectedTrace);
        for (auto& line : c.expectedLogs) EXPECT_EQ(caseLog.Count(line), 1) << line;
        // Only modules that really initialized are announced.
        std::vector<ModuleType> expected = {ModuleType::PrivacyPolicy};
        // Announcements follow the order of startup, so Analytics belongs between the other two.
        if (c.analyticsInitialized) expected.push_back(ModuleType::Analytics);
        expected.push_back(ModuleType::Advertising);
        EXPECT_EQ(initialized, expected);
    }
    g_trace = nullptr;
}

TEST_F(StartupFaults, ThrowingServiceInstallersAreLoggedAndSkipped) {
    auto& locator = Orvix::ServiceLocator();
    // An instant installer installs inside AddInstaller: the throw must not leave it.
    EXPECT_NO_THROW(locator.AddInstaller(std::make_shared<ThrowingInstaller>(InstallerPriority::Instant)));
    EXPECT_EQ(log.Count("Orvix:E: Installer ThrowingInstaller failed: no settings"), 1);
    // Takes the Instant installer out, so the second error below can come only from the Service
    // one.
    locator.RemoveInstaller<ThrowingInstaller>();
    locator.AddInstaller(std::make_shared<ThrowingInstaller>(InstallerPriority::Service));
    // Added after the throwing installer: its full trace shows that the failure did not cut the
    // startup short.
    locator.AddInstaller(std::make_shared<FaultyModule<ModuleType::RemoteConfig>>());
    ASSERT_TRUE(StartAndWait());
    // The count covers the whole test: one failure inside AddInstaller and one during startup.
    EXPECT_EQ(log.Count("Orvix:E: Installer ThrowingInstaller failed: no settings"), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"RemoteConfig:install", "RemoteConfig:start",
                                               "RemoteConfig:end", "RemoteConfig:post"}));
    // Installed exactly once, even though it failed.
    Orvix::ConcreteServiceLocator().ProcessInstallers();
    EXPECT_EQ(log.Count("Orvix:E: Installer ThrowingInstaller failed"), 2);
}

}  // namespace
