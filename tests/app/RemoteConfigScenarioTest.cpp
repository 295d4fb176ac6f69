// Remote configuration end to end: the SDK with its shipped assets over the simulated
// remote-config backend, and whole game sessions relaunched on one data folder.
#include <gtest/gtest.h>

#include "content/GameSession.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimRemoteConfigBackend.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Orvix.h"
#include "sdk/remoteconfig/AbTestData.h"
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"
#include "../sdk/analytics/RecordingAnalyticsService.h"

namespace {

using namespace OrvixSDK;
using namespace OrvixSDK::Module::RemoteConfig;
using namespace TestSupport;
using Platform::Knobs;

// Runs the SDK in a test world against a simulated remote-config backend and checks how fetched
// values reach the getters, the advertising settings, the event filters and the A/B properties.
// Tests steer the backend through knobs: those for the first fetch are set before Start, later
// ones imitate a network that returns or a pushed update. Start installs recording analytics
// adapters, picked by the enum values below, and the other helpers resolve from the service
// locator, so they work only after it. The last test instead runs two full game sessions on one
// data folder.
enum : int { AppMetrica = 0, AppsFlyer = 1, Firebase = 2, Wisp = 3 };

// Records the A/B properties that reach an adapter.
struct RecordingAbTests final : Module::Analytics::IAbTestsAnalytics {
    // One entry per call, in call order and with repeats kept, so the last entry is what the
    // adapter was told most recently. Removals are not recorded.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> Set;
    void SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>& p) override {
        Set.emplace_back(std::string(abbreviation), p);
    }
    void RemoveAbProperties(std::string_view, const std::map<std::string, std::string>&) override {}
};

struct RemoteConfigScenario : ::testing::Test {
    TestWorld world;
    TraceLines trace;
    // Shared with the service locator, while the test keeps this handle to read what was recorded.
    std::shared_ptr<RecordingAbTests> abTests = std::make_shared<RecordingAbTests>();

    void Start() {
        RecordingAnalyticsService::AutoSucceed = true;
        SettingsAssets::SetRootDirectory(ContentAssetsDirectory() + "/sdk");
        Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
        ConfigureModules();
        // The recording adapters go in after the modules are configured and before the bootstrap
        // component exists, so they are already registered when initialization begins.
        Orvix::ServiceLocator().AddInstaller(std::make_shared<RecordingInstaller<AppMetrica>>());
        Orvix::ServiceLocator().AddInstaller(std::make_shared<RecordingInstaller<Firebase>>());
        Orvix::ServiceLocator().AddInstaller(std::make_shared<RecordingInstaller<Wisp>>());
        Orvix::ServiceLocator().Bind<Module::Analytics::IAbTestsAnalytics>().AddInstance(abTests);
        world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
        // Initialization is spread over frames. The loop stops as soon as it is done and allows 60
        // frames at most.
        for (int i = 0; i < 60 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        ASSERT_TRUE(Orvix::IsInitialized());
    }
    // The recording adapters have no remote-config hook: give the Firebase one the topic's base.
    void ListenToRemoteConfigEvents() {
        // Needs the Firebase recorder that Start installs. Tests call it just before the fetch or
        // update whose event they look for.
        Orvix::ServiceLocator().Bind<Module::Analytics::IRemoteConfigAnalytics>().AddInstance(
            std::make_shared<Module::Analytics::AbstractRemoteConfigAnalytics>(
                Orvix::ServiceLocator().Resolve<RecordingServiceOf<Firebase>>()));
    }
    std::shared_ptr<IRemoteConfig> Remote() { return Orvix::ServiceLocator().ResolveInterface<IRemoteConfig>(); }
    Platform::SimRemoteConfigBackend& Backend() { return world.Module<Platform::SimRemoteConfigBackend>(); }
    template <int N>
    RecordingAnalyticsService& Service() {
        // N must be an adapter that Start installs: AppMetrica, Firebase or Wisp.
        return *Orvix::ServiceLocator().Resolve<RecordingServiceOf<N>>();
    }
    // Runs frames until the remote configuration reports the status (at most two seconds).
    bool RunUntilStatus(RemoteConfigStatus status) {
        for (int i = 0; i < 120; ++i) {
            // The status alone is not enough: it already reads Defaults while the first fetch is
            // still pending, so waiting for Defaults would end before the fetch had failed.
            if (Remote()->IsFullyInitialized() && Remote()->Status() == status) return true;
            world.RunFrames(1);
        }
        return false;
    }
};

TEST_F(RemoteConfigScenario, WithoutNetworkTheDefaultsStayThenAFetchBringsNewValues) {
    Knobs::Set("network", false);
    // The server holds its values from the start although the network is off, so the false read
    // below shows that the default is in use and not that the server had nothing to give.
    Knobs::Set("remote.values", {{"RvIntSwap", "true"}, {"Extra", "7"}});
    Start();
    ASSERT_TRUE(RunUntilStatus(RemoteConfigStatus::Defaults));
    EXPECT_FALSE(Remote()->GetBool("RvIntSwap"));
    EXPECT_EQ(Remote()->GetString("FBSEventsFilter"), R"({"BlockedEvents":[""]})");
    EXPECT_GE(trace.Find({{"kind", "remote"}, {"event", "error"}, {"error_type", "FetchFailed"}}), 0);
    EXPECT_FALSE(Orvix::ServiceLocator().Resolve<AdvertisingRemoteSettings>()->IsRewardedInterstitialReplaceEnabled.Android);

    // Bound after the failed fetch, so the response event found below belongs to the second one.
    ListenToRemoteConfigEvents();
    Knobs::Set("network", true);
    Remote()->CheckForUpdates();
    ASSERT_TRUE(RunUntilStatus(RemoteConfigStatus::Remotes));
    // The backend hands out strings and the getters convert them: "true" reads as a bool and "7"
    // as an int, while the reported config_params still carry the quoted "7".
    EXPECT_TRUE(Remote()->GetBool("RvIntSwap"));
    EXPECT_EQ(Remote()->GetInt("Extra"), 7);
    EXPECT_TRUE(Orvix::ServiceLocator().Resolve<AdvertisingRemoteSettings>()->IsRewardedInterstitialReplaceEnabled.Android);
    EXPECT_GE(trace.Find({{"kind", "remote"}, {"event", "applier"}, {"key", "RvIntSwap"}, {"value", true}}), 0);
    const auto* response = Service<Firebase>().Find("remote_config_response");
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->Properties.Text("source"), "FBS");
    EXPECT_NE(response->Properties.Text("config_params").find(R"("Extra":"7")"), std::string::npos);
}

TEST_F(RemoteConfigScenario, AnEventsFilterBlocksANamedEventForOneServiceOnly) {
    Knobs::Set("remote.values", {{"AMEventsFilter", R"({"BlockedEvents":["level_start"]})"}});
    Start();
    ASSERT_TRUE(RunUntilStatus(RemoteConfigStatus::Remotes));
    auto manager = Orvix::ServiceLocator().Resolve<Module::Analytics::IAnalyticsManager>();
    ASSERT_NE(manager, nullptr);
    // Startup may already have sent events; clearing both recorders makes the counts below cover
    // only the two sends that follow.
    Service<AppMetrica>().SentEvents.clear();
    Service<Firebase>().SentEvents.clear();
    Service<AppMetrica>().SendEvent("level_start");
    Service<Firebase>().SendEvent("level_start");
    EXPECT_EQ(Service<AppMetrica>().Count("level_start"), 0);
    EXPECT_EQ(Service<Firebase>().Count("level_start"), 1);
    // The first-party default list still holds for its service.
    Service<Wisp>().SentEvents.clear();
    // The remote values replaced only the AppMetrica list, and that list names just level_start.
    // So screen_show is stopped by Wisp's default list and passes through AppMetrica.
    Service<Wisp>().SendEvent("screen_show");
    Service<AppMetrica>().SendEvent("screen_show");
    EXPECT_EQ(Service<Wisp>().Count("screen_show"), 0);
    EXPECT_EQ(Service<AppMetrica>().Count("screen_show"), 1);
}

TEST_F(RemoteConfigScenario, AnAbPairReachesTheUserPropertiesUnderTheProvidersAbbreviation) {
    // Name and group are paired by their number. Test 7 has both and becomes bigger_prizes = B;
    // test 8 has a name but no group and is left out, which is why the active count is 1.
    Knobs::Set("remote.values", {{"AbTestName7", "bigger_prizes"}, {"AbTestGroup7", "B"}, {"AbTestName8", "orphan"}});
    Start();
    ASSERT_TRUE(RunUntilStatus(RemoteConfigStatus::Remotes));
    world.RunFrames(1);
    // Must hold before the checks below, since back() on an empty vector is undefined.
    ASSERT_FALSE(abTests->Set.empty());
    EXPECT_EQ(abTests->Set.back().first, "FBS");
    EXPECT_EQ(abTests->Set.back().second, (std::map<std::string, std::string>{{"bigger_prizes", "B"}}));
    EXPECT_EQ(Orvix::ServiceLocator().Resolve<AbTestData>()->ActiveABTestsCount(), 1);
    EXPECT_GE(trace.Find({{"kind", "remote"}, {"event", "ab_groups"}}), 0);
}

TEST_F(RemoteConfigScenario, ARealTimeUpdateMidSessionChangesTheValues) {
    // Starts from an explicit "false" on the server, so the later true can come only from the
    // update.
    Knobs::Set("remote.values", {{"RvSwapDestroy", "false"}});
    Start();
    ASSERT_TRUE(RunUntilStatus(RemoteConfigStatus::Remotes));
    ListenToRemoteConfigEvents();
    world.RunSeconds(5);
    ASSERT_EQ(Remote()->Status(), RemoteConfigStatus::Remotes);  // no refresh since
    Knobs::Set("remote.update", {{"RvSwapDestroy", "true"}});
    // No CheckForUpdates is called: the pushed update has to arrive by itself within ten frames.
    for (int i = 0; i < 10 && !Remote()->GetBool("RvSwapDestroy"); ++i) world.RunFrames(1);
    EXPECT_TRUE(Remote()->GetBool("RvSwapDestroy"));
    EXPECT_TRUE(Orvix::ServiceLocator().Resolve<AdvertisingRemoteSettings>()->IsRewardedDestroyOnRevenueReplaceEnabled.Android);
    EXPECT_GE(trace.Find({{"kind", "remote"}, {"event", "update_received"}}), 0);
    // Exactly one event, so an update reported twice would fail too.
    EXPECT_EQ(Service<Firebase>().Count("remote_config_update"), 1);
}

TEST_F(RemoteConfigScenario, AFetchThatNeverAnswersLeavesTheDefaultsAndInitializationWaits) {
    Knobs::Set("remote.fetch", "never");
    Knobs::Set("remote.values", {{"RvIntSwap", "true"}});
    Start();
    // RunUntilStatus cannot be used here, as it also waits for full initialization, which this
    // fetch never lets happen. Start still succeeds, so the SDK itself does not wait for the
    // answer.
    world.RunSeconds(2);
    EXPECT_FALSE(Remote()->IsFullyInitialized());
    EXPECT_EQ(Remote()->Status(), RemoteConfigStatus::Defaults);
    EXPECT_FALSE(Remote()->GetBool("RvIntSwap"));
}

// Two launches of the game on one data folder: the second, offline, starts from the values the
// first one activated.
TEST(RemoteConfigRelaunch, AnOfflineLaunchStartsFromTheCachedValues) {
    // Declared outside the first session's block so that the folder, and the values cached in it,
    // last into the second launch.
    TempDir data;
    {
        Content::SessionOptions options;
        options.dataDir = data.Path();
        options.seed = 3;
        options.maxFrames = 120;
        options.knobs = {R"(remote.values={"RvIntSwap":"true"})", "privacy.pre_accepted=true"};
        Content::RunSession(std::move(options));
    }
    // Created only after the first session has ended, so the lines searched below are all from the
    // offline launch.
    TraceLines trace;
    Content::SessionOptions options;
    options.dataDir = data.Path();
    options.seed = 3;
    options.maxFrames = 120;
    options.knobs = {"network=false", "privacy.pre_accepted=true"};
    Content::RunSession(std::move(options));
    // The kept values are younger than the cache expiration: the SDK answers the fetch from them
    // without the network, and they reach the settings although no server value was given.
    const int status = trace.Find({{"kind", "remote"}, {"event", "status"}});
    ASSERT_GE(status, 0);
    // This looks at the first status traced: the cached values must count from the start, not
    // replace the defaults later on.
    EXPECT_NE(trace.lines[static_cast<size_t>(status)]["status"], "Defaults");
    EXPECT_GE(trace.Find({{"kind", "remote"}, {"event", "applier"}, {"key", "RvIntSwap"}, {"value", true}}), 0)
        << nlohmann::json(trace.All({{"kind", "remote"}})).dump();
}

}  // namespace
