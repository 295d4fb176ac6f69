/*
 * Checks the consent flow of AdMobConsentManager against a simulated consent platform: fetching
 * the information, showing the first-launch and privacy-options forms, retrying failed loads, and
 * reporting closed forms to the analytics. Knobs set how the simulator behaves and have to be set
 * before the step they affect. The fixture runs the manager's routines on a host component and
 * steps frames by hand, while a recording analytics service bound in the locator collects what the
 * manager reports. Initialize has to come before a form is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimConsentPlatform.h"
#include "sdk/OrvixModules.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/OrvixCore.h"
#include "sdk/privacy/consent/AdMobConsentManager.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using OrvixSDK::Module::AdMob::AdMobConsentManager;
using OrvixSDK::Module::AdMob::AdMobSettings;
using Platform::ConsentStatus;
using Platform::SimConsentChoice;
using Platform::SimConsentPlatform;

namespace {

// Records what the consent manager reports to the user analytics.
struct RecordingUserAnalytics final : Module::Analytics::IUserAnalyticsService {
    // A copy of the values, since the info arrives as a reference that need not outlive the call.
    struct Closed {
        int num;
        std::string tcf, additional;
        float time;
    };
    std::vector<Closed> closed;
    std::vector<int> updateAttempts;

    void SendConsentFormClosed(const Module::Analytics::ICmpInfo& info) override {
        closed.push_back({info.Num(), info.TcfString(), info.AdditionalConsents(), info.Time()});
    }
    void SendConsentUpdateFormShowAttempt(int formNumber) override { updateAttempts.push_back(formNumber); }
    // This and the methods below only complete the interface; the tests do not look at them.
    void SendUserInfo() override {}
    void SendOrvixSdkInitialized(const IOrvixInitInfo&) override {}
    void RegisterConversionSource(std::string_view) override {}
    void SendConversion(std::string_view, const Module::Analytics::AnalyticsProperties&) override {}
    void SendAppBackground() override {}
    void SendAppForeground() override {}
    void AppsFlyerIdChanged(const std::string&) override {}
    void FirebaseIdChanged(const std::string&) override {}
};

// An analytics module that has not finished starting.
struct PendingModule final : IModuleInitializer {
    // Stays false for good, so a report held back for analytics can be released only by the module
    // event that the test raises itself.
    bool IsInitialized() const override { return false; }
    ModuleType Module() const override { return ModuleType::Analytics; }
    Engine::Routine Initialize() override { co_return; }
    void PostInitialize() override {}
};

struct Host : Engine::Component {};

// Wraps a routine so that its end can be seen from outside. The inner routine is moved into the
// wrapper, which owns it while it runs; the flag is set only after it has ended.
Engine::Routine Track(Engine::Routine inner, bool& done) {
    co_await std::move(inner);
    done = true;
}

class AdMobConsentManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::SetScreenSize(1080, 1920);
        Orvix::Logger().SetLogLevel(LogLevel::Info);
        host = world.CreateGameObject("Host")->AddComponent<Host>();
        Orvix::Instance();  // the routine runner and the init observer
        analytics = std::make_shared<RecordingUserAnalytics>();
        // Bound before the manager is made, so that its reports end up in the recorder.
        Orvix::ServiceLocator().Bind<Module::Analytics::IUserAnalyticsService>().FromInstance(analytics);
        settings = std::make_shared<AdMobSettings>();
        world.RunFrames(1);
    }

    // Made on first use, so a test can change settings and knobs beforehand. After manager.reset()
    // the next call makes a new one, as a new launch would.
    AdMobConsentManager& Manager() {
        if (!manager) manager = std::make_unique<AdMobConsentManager>(settings);
        return *manager;
    }
    SimConsentPlatform& Sim() { return world.Module<SimConsentPlatform>(); }

    // Runs a routine to its end; returns the real seconds it took (-1 if it did not end).
    double Run(Engine::Routine routine, double maxSeconds = 30) {
        bool done = false;
        const double start = Engine::Time::RealtimeSinceStartup();
        // The routine starts inside this call. One that ends at once has set the flag before the
        // loop, so no frame is run and the result is 0.
        host->StartRoutine(Track(std::move(routine), done));
        // Counts 60 frames to the second: the default of 30 gives up after 1800 frames. Callers
        // therefore check for a result of at least 0.
        for (int i = 0; i < maxSeconds * 60 && !done; ++i) world.RunFrames(1);
        return done ? Engine::Time::RealtimeSinceStartup() - start : -1;
    }

    // First launch in a consent region: information, then the first-launch form answered.
    void FirstLaunchWithChoice(SimConsentChoice choice) {
        Platform::Knobs::Set("consent.required", true);
        ASSERT_GE(Run(Manager().Initialize()), 0);
        ASSERT_TRUE(Manager().IsUserConsentRequired());
        bool done = false;
        // Started directly and not through Run, because the form has to be answered while the
        // routine is still waiting for it.
        host->StartRoutine(Track(Manager().ShowInitialConsentForm(), done));
        for (int i = 0; i < 20 && !Sim().IsFormShowing(); ++i) world.RunFrames(1);
        ASSERT_TRUE(Sim().IsFormShowing());
        Sim().Choose(choice);
        for (int i = 0; i < 20 && !done; ++i) world.RunFrames(1);
        ASSERT_TRUE(done);
    }

    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Host* host = nullptr;
    std::shared_ptr<RecordingUserAnalytics> analytics;
    std::shared_ptr<AdMobSettings> settings;
    // Declared last and so destroyed first, while the settings, the log and the world still exist.
    std::unique_ptr<AdMobConsentManager> manager;
};

TEST_F(AdMobConsentManagerTest, InformationAnsweredFailedOrLostStillEndsInitialization) {
    struct Case {
        const char* info;
        bool required;
        ConsentStatus status;
        double minSeconds, maxSeconds;
    };
    // A configured time-out of 0.2 s counts as 1 s.
    const std::vector<Case> cases{
        {"answer", true, ConsentStatus::Required, 0, 0.1},
        {"answer", false, ConsentStatus::NotRequired, 0, 0.1},
        {"fail", true, ConsentStatus::Unknown, 0, 0.1},
        {"never", true, ConsentStatus::Unknown, 1.0, 1.05},
    };
    settings->_consentInfoUpdateTimeout = 0.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info) + (c.required ? " required" : " not required"));
        Engine::PlayerPrefs::DeleteAll();
        // With the preferences cleared above and a new manager below, each case looks like a first
        // launch.
        Sim().Reset();
        manager.reset();
        log.Clear();
        Platform::Knobs::Set("consent.info", c.info);
        Platform::Knobs::Set("consent.required", c.required);
        const double took = Run(Manager().Initialize());
        EXPECT_GE(took, c.minSeconds);
        EXPECT_LE(took, c.maxSeconds);
        EXPECT_EQ(Sim().GetConsentStatus(), c.status);
        // Without an answer the status stays Unknown, and that does not count as required, even
        // where the knob says that consent is needed.
        EXPECT_EQ(Manager().IsUserConsentRequired(), c.status == ConsentStatus::Required);
        // Only silence is a time-out; a reported failure must not log this line.
        EXPECT_EQ(log.Contains("consent info update timed out after 1 s"), std::string(c.info) == "never");
        // A second call ends at once.
        EXPECT_EQ(Run(Manager().Initialize()), 0);
    }
}

TEST_F(AdMobConsentManagerTest, FirstLaunchFormReportsItsRecordAndCountsTheForm) {
    FirstLaunchWithChoice(SimConsentChoice::AcceptAll);
    EXPECT_TRUE(Manager().IsInitialConsentFormPassed());
    EXPECT_EQ(Sim().GetConsentStatus(), ConsentStatus::Obtained);
    // The stored number is that of the next form: the form just closed was reported as 1.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Orvix.Cmp.FormNum"), 2);
    ASSERT_EQ(analytics->closed.size(), 1u);
    const auto& r = analytics->closed[0];
    EXPECT_EQ(r.num, 1);
    // The report must carry the same consent string that is stored under the key of the IAB
    // consent framework.
    EXPECT_EQ(r.tcf, Engine::PlayerPrefs::GetString("IABTCF_TCString"));
    EXPECT_FALSE(r.tcf.empty());
    EXPECT_EQ(r.additional, "2~1.35.41.101~dv.");
    EXPECT_GT(r.time, 0.0f);
    // The reported time is a point on the clock since startup, taken when the form closed, not the
    // time the form was open.
    EXPECT_NEAR(r.time, Engine::Time::RealtimeSinceStartup(), 0.5);
    // A later launch sees Obtained and shows nothing.
    log.Clear();
    EXPECT_GE(Run(Manager().ShowInitialConsentForm()), 0);
    EXPECT_TRUE(log.Contains("ShowInitialConsentForm is skipped"));
    // Still the one form from the first launch, although the routine ran again.
    EXPECT_EQ(Sim().FormsShown(), 1);
}

TEST_F(AdMobConsentManagerTest, FormLoadIsRetriedWithPausesUntilItLoads) {
    Platform::Knobs::Set("consent.required", true);
    // The first two loads fail and the third succeeds, the last one the settings allow.
    Platform::Knobs::Set("consent.form_load_failures", 2);
    Platform::Knobs::Set("consent.choice", "reject_all");
    ASSERT_GE(Run(Manager().Initialize()), 0);
    const double took = Run(Manager().ShowInitialConsentForm());
    ASSERT_GE(took, 0);
    // Two pauses of 0.5 s and the automatic answer's 0.5 s.
    EXPECT_GE(took, 1.5);
    EXPECT_TRUE(log.Contains("consent form is not available. Attempt 1 of 3"));
    EXPECT_TRUE(log.Contains("consent form is not available. Attempt 2 of 3"));
    // Only failed attempts are logged, and the third one loaded.
    EXPECT_FALSE(log.Contains("Attempt 3 of 3"));
    EXPECT_EQ(Sim().FormsShown(), 1);
    EXPECT_TRUE(Manager().IsInitialConsentFormPassed());
    EXPECT_EQ(analytics->closed.size(), 1u);
}

TEST_F(AdMobConsentManagerTest, ThreeFailedLoadsGiveUpAndReleaseListenersOnce) {
    Platform::Knobs::Set("consent.required", true);
    // As many failures as there are attempts, so no form is ever shown.
    Platform::Knobs::Set("consent.form_load_failures", 3);
    ASSERT_GE(Run(Manager().Initialize()), 0);
    int closedEvents = 0;
    auto sub = Manager().OnConsentFormClosed().Subscribe([&] { ++closedEvents; });
    const double took = Run(Manager().ShowInitialConsentForm());
    // Three attempts have two pauses of 0.5 s between them, at least 1 s in all.
    ASSERT_GE(took, 1.0);
    EXPECT_TRUE(log.Contains("Attempt 1 of 3"));
    EXPECT_TRUE(log.Contains("Attempt 2 of 3"));
    EXPECT_TRUE(
        log.Contains("the initial consent form was not passed after 3 attempts. ConsentStatus: Required"));
    // The closing event comes although no form was shown, so that listeners waiting for it can go
    // on. It comes once in all, not once for each attempt.
    EXPECT_EQ(closedEvents, 1);
    EXPECT_EQ(Sim().FormsShown(), 0);
    EXPECT_TRUE(analytics->closed.empty());
    // The default of 1 covers a number that was never stored: a form that did not show must not
    // use up a number.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Orvix.Cmp.FormNum", 1), 1);
}

TEST_F(AdMobConsentManagerTest, PrivacyOptionsFormOpenedTwiceShowsOneAndCountsTheThirdForm) {
    FirstLaunchWithChoice(SimConsentChoice::AcceptAll);
    ASSERT_TRUE(Manager().IsPrivacySettingsAvailable());
    // Through the SDK's routine runner, the way the settings panel opens it.
    Orvix::ServiceLocator().Bind<IConsentManager>().FromInstance(Manager());
    int showed = 0;
    auto sub = Manager().OnConsentFormShowed().Subscribe([&] { ++showed; });
    // Two calls before a frame has run, and a third below while the form is showing: together they
    // must give one form and one event.
    Manager().TryShowUpdateConsentForm();
    Manager().TryShowUpdateConsentForm();
    for (int i = 0; i < 20 && !Sim().IsFormShowing(); ++i) world.RunFrames(1);
    ASSERT_TRUE(Sim().IsFormShowing());
    Manager().TryShowUpdateConsentForm();
    world.RunFrames(3);
    EXPECT_EQ(Sim().FormsShown(), 2);  // the first-launch form and one privacy-options form
    EXPECT_EQ(showed, 1);
    // Form 1 was the first-launch form, so this attempt is number 2, and the stored number moves
    // on to 3 when it closes.
    EXPECT_EQ(analytics->updateAttempts, std::vector<int>{2});
    Sim().Choose(SimConsentChoice::RejectAll);
    world.RunFrames(3);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Orvix.Cmp.FormNum"), 3);
    ASSERT_EQ(analytics->closed.size(), 2u);
    EXPECT_EQ(analytics->closed[1].num, 2);
    EXPECT_EQ(analytics->closed[1].tcf, Engine::PlayerPrefs::GetString("IABTCF_TCString"));
    // A different choice must give a different record, so the second report cannot be a repeat of
    // the first.
    EXPECT_NE(analytics->closed[1].tcf, analytics->closed[0].tcf);
}

TEST_F(AdMobConsentManagerTest, OutsideTheConsentRegionNoFormIsShown) {
    // The consent.required knob is left alone here, and the status comes out as NotRequired.
    ASSERT_GE(Run(Manager().Initialize()), 0);
    EXPECT_GE(Run(Manager().ShowInitialConsentForm()), 0);
    EXPECT_TRUE(log.Contains("user consent is not required. ConsentStatus: NotRequired"));
    // The update form is refused for its own reason, and the settings entry must be hidden as
    // well.
    EXPECT_GE(Run(Manager().ShowUpdateConsentForm()), 0);
    EXPECT_TRUE(log.Contains("user consent is not mutable. ConsentStatus: NotRequired"));
    EXPECT_FALSE(Manager().IsPrivacySettingsAvailable());
    EXPECT_EQ(Sim().FormsShown(), 0);
}

TEST_F(AdMobConsentManagerTest, FormClosedBeforeAnalyticsHasStartedIsReportedWhenItHas) {
    auto modules = Orvix::ServiceLocator().Resolve<IModulesInitializer>();
    ASSERT_TRUE(modules);
    // Adds an analytics module that reports itself as not started, which is what makes the manager
    // hold its report back.
    ASSERT_TRUE(modules->AddInitializer(std::make_shared<PendingModule>()));
    FirstLaunchWithChoice(SimConsentChoice::Custom);
    EXPECT_TRUE(analytics->closed.empty());
    ASSERT_NE(Manager().PendingCmpInfo(), nullptr);
    // The start of some other module must not release the held report.
    modules->OnModuleInitialized().Invoke(ModuleType::PrivacyPolicy);
    EXPECT_TRUE(analytics->closed.empty());
    modules->OnModuleInitialized().Invoke(ModuleType::Analytics);
    ASSERT_EQ(analytics->closed.size(), 1u);
    EXPECT_EQ(analytics->closed[0].num, 1);
    // Emptied once sent, so a later event cannot send the same form again.
    EXPECT_EQ(Manager().PendingCmpInfo(), nullptr);
}

TEST(AdMobConfiguration, BindsTheManagerAndItsSettingsAsset) {
    TestSupport::TestWorld world;
    // Points at the content folder of the project instead of a temporary one. It has to come
    // before ConfigureModules, so that the configuration finds the asset there.
    SettingsAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory() + "/sdk");
    ConfigureModules();
    auto consent = Orvix::ServiceLocator().Resolve<IConsentManager>();
    ASSERT_NE(consent, nullptr);
    // Resolving twice must give the same manager, since it carries the state of the consent flow.
    EXPECT_EQ(consent, Orvix::ServiceLocator().Resolve<IConsentManager>());
    EXPECT_EQ(consent->PluginVersion(), "10.7.0");
    auto s = Orvix::ServiceLocator().Resolve<AdMobSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->_initialConsentFormShowAttempts, 3);
    EXPECT_FLOAT_EQ(s->_initialConsentFormRetryDelay, 0.5f);
    EXPECT_FLOAT_EQ(s->_consentInfoUpdateTimeout, 10.0f);
    EXPECT_FALSE(s->_appId.empty());
}

}  // namespace
