// The six analytics adapters over their simulated SDKs, with the shipped settings: what each SDK
// receives, in its own form, for the game's reports, ads, consent strings and ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/TcStringEncoder.h"
#include "sdk/adapters/appmetrica/AppMetricaAnalyticsService.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"
#include "sdk/adapters/facebook/FacebookAnalyticsService.h"
#include "sdk/adapters/firebase/FirebaseAnalyticsService.h"
#include "sdk/adapters/gameanalytics/GAAnalyticsService.h"
#include "sdk/adapters/wispanalytics/WispAnalyticsService.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Orvix.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using namespace OrvixSDK;
using namespace OrvixSDK::Module;
using namespace OrvixSDK::Module::Analytics;
using Platform::Knobs;
using Platform::SimAnalyticsOutbox;
using TestSupport::LogCapture;
using TestSupport::TestWorld;

// An ad whose getters read plain fields, so a test changes a field and the next call sees it.
// Strings and the impression map are returned by reference, so the ad has to outlive whatever
// holds on to them.
struct FakeAd final : IMediationAdActionParams {
    AdType Type = AdType::RewardedVideo;
    std::string Med = "AppLovin", Network = "Unity", Place = "MULTIPLY_BUTTON", Creative = "cr-1", Unit = "unit-7";
    std::string Error, TypeName = "RewardedVideo", Format = "REWARDED", Country = "DE";
    // Serves as both the session and the lifetime show count, so the milestone cases do not depend
    // on which of the two an adapter reads.
    int Lifetime = 1;
    double Rev = 0.0125;
    std::map<std::string, std::string> Impression;
    // Not owned. Null means the ad replaced no other; otherwise the data has to stay alive while
    // the ad is being reported.
    const AdReplacementData* Replacement = nullptr;
    AdType GetAdType() const override { return Type; }
    AdActionResultType ActionResultType() const override { return AdActionResultType::Success; }
    int ErrorCode() const override { return 0; }
    const std::string& ErrorMessage() const override { return Error; }
    const std::string& MediationName() const override { return Med; }
    const std::string& AdNetworkName() const override { return Network; }
    const std::string& Placement() const override { return Place; }
    const std::string& CreativeId() const override { return Creative; }
    const std::string& AdTypeName() const override { return TypeName; }
    int RetryCount() const override { return 0; }
    int ShowInSessionCount() const override { return Lifetime; }
    int ShowInLifetimeCount() const override { return Lifetime; }
    const AdReplacementData* GetAdReplacementData() const override { return Replacement; }
    const std::string& AdUnitId() const override { return Unit; }
    const std::string& AdFormatName() const override { return Format; }
    const std::string& CountryCode() const override { return Country; }
    double Revenue() const override { return Rev; }
    const std::map<std::string, std::string>& GetImpressionParameters() const override { return Impression; }
};

// One event as an SDK got it, with its parameters parsed so that comparisons ignore the spacing
// and key order of the text.
struct Received {
    std::string Event;
    nlohmann::json Parameters;
};

// Shared by all the tests below. Start is an explicit call and not a SetUp because some tests
// first set knobs that the SDKs read while starting. The usual pattern after it is to note an
// outbox's received count, act, and look at what Since returns for that count.
struct Adapters : ::testing::Test {
    TestWorld world;
    LogCapture log;

    void Start() {
        // ASSERT_TRUE can only be used in a function returning void, so Start cannot hand back a
        // result.
        ASSERT_TRUE(world.StartSdk());
        world.RunFrames(5);  // Facebook and Firebase answer on later frames
        Orvix::Logger().SetLogLevel(LogLevel::Info);
        // Drops the lines of the start-up itself, so that the exact counts in the tests cover only
        // what the test did.
        log.Clear();
    }
    Platform::SimAnalyticsSdks& Sims() { return world.Module<Platform::SimAnalyticsSdks>(); }
    template <class T>
    std::shared_ptr<T> Get() {
        return Orvix::ServiceLocator().Resolve<T>();
    }
    // What the SDK received after receipt number `after`, oldest first.
    static std::vector<Received> Since(const SimAnalyticsOutbox& outbox, uint64_t after) {
        std::vector<Received> out;
        // The comparison is strict, so a ReceivedCount taken before an action selects just the
        // records that follow: after a count of 7, those from 8 on. Zero gives everything since
        // start-up. Empty parameter text becomes an empty object, because the parser throws on
        // empty input.
        for (const auto& r : outbox.Records())
            if (r.Seq > after) out.push_back({r.Event, nlohmann::json::parse(r.Parameters.empty() ? "{}" : r.Parameters)});
        return out;
    }
    // Comparing the whole list of names checks the order, the number and the absence of extra
    // events in one step.
    static std::vector<std::string> Names(const std::vector<Received>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.Event);
        return out;
    }
};

// Starting and forwarding are separate things here: GameAnalytics and Facebook come up like the
// others, but neither level events nor direct sends may reach their SDKs.
TEST_F(Adapters, EveryAdapterStartsAndOnlyTheForwardingOnesReceiveEvents) {
    Start();
    auto manager = Get<IAnalyticsManager>();
    ASSERT_TRUE(manager && manager->IsInitialized());
    EXPECT_TRUE(manager->GetService<AppsFlyer::AppsFlyerAnalyticsService>());
    EXPECT_TRUE(manager->GetService<Firebase::FirebaseAnalyticsService>());
    EXPECT_TRUE(manager->GetService<GameAnalytics::GAAnalyticsService>());
    EXPECT_TRUE(manager->GetService<WispAnalytics::WispAnalyticsService>());
    EXPECT_TRUE(manager->GetService<AppMetrica::AppMetricaAnalyticsService>());
    EXPECT_TRUE(manager->GetService<Facebook::FacebookAnalyticsService>());

    // Start-up calls in their order, keys never in the clear.
    EXPECT_TRUE(Sims().AppsFlyer.IsInitCalled());
    EXPECT_TRUE(Sims().AppsFlyer.IsStarted());
    EXPECT_TRUE(Sims().AppsFlyer.Outbox().HasCall("initSDK devKey=(set) appId=6450000001"));
    EXPECT_TRUE(Sims().GameAnalytics.IsInitialized());
    EXPECT_TRUE(Sims().AppMetrica.IsActivated());
    EXPECT_EQ(Sims().WispAnalytics.Instance(), "$default_instance");
    const auto wispCalls = Sims().WispAnalytics.Outbox().Calls();
    // The debug call repeats this logging setting, so the expectation is taken from it and holds
    // for either value.
    const bool debug = Get<LoggingSettings>()->IsExternalSdkInfoLogEnabled();
    const std::vector<std::string> expected{"setLibraryName wispanalytics-bridge",
                                            std::string("setDebug ") + (debug ? "true" : "false"), "setServer EU1",
                                            "disableCoppaControl", "init $default_instance apiKey=(set)",
                                            "enableForegroundTracking"};
    // Keeps the range below within the list: it takes the first six calls, as many as are
    // expected. Further calls may follow them.
    ASSERT_GE(wispCalls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(wispCalls.begin(), wispCalls.begin() + 6), expected);
    EXPECT_EQ(Sims().Facebook.DataProcessingOptions(), std::vector<std::string>{"LDU"});

    const uint64_t ga = Sims().GameAnalytics.Outbox().ReceivedCount();
    const uint64_t fb = Sims().Facebook.Outbox().ReceivedCount();
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(1, "1"));
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(5, "5"), true);
    Get<GameAnalytics::GAAnalyticsService>()->SendEvent("direct");
    Get<Facebook::FacebookAnalyticsService>()->SendEvent("direct");
    EXPECT_EQ(Sims().GameAnalytics.Outbox().ReceivedCount(), ga);
    EXPECT_EQ(Sims().Facebook.Outbox().ReceivedCount(), fb);
    // One line from the direct send alone. The two level events above add none, so they are not
    // even offered to this service's SendEvent.
    EXPECT_EQ(log.Count("GameAnalytics event sending not supported"), 1);
    EXPECT_EQ(log.Count("Facebook Analytics event sending not supported"), 1);
}

// Wins of levels 1 to 22, then level 10 again and a failed 23: the milestone names on 5, 10, 15
// and 20 only, the every-level event with "af_level" on each win.
TEST_F(Adapters, LevelMilestonesReachAppsFlyerAndFirebaseOnTheConfiguredLevels) {
    Start();
    const uint64_t af = Sims().AppsFlyer.Outbox().ReceivedCount();
    const uint64_t fbs = Sims().Firebase.Outbox().ReceivedCount();
    for (int level = 1; level <= 22; ++level)
        CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(level, std::to_string(level)), true);
    // On a milestone level the numbered name comes before the general one: level 5 gives
    // "af_level_achieved5" and then "af_level_achieved". Over 22 levels AppsFlyer gets 22 + 4 = 26
    // events and Firebase only the 4 numbered ones.
    std::vector<std::string> expectedAf, expectedFbs;
    for (int level = 1; level <= 22; ++level) {
        if (level % 5 == 0) {
            expectedAf.push_back("af_level_achieved" + std::to_string(level));
            expectedFbs.push_back("af_level_achieved" + std::to_string(level));
        }
        expectedAf.push_back("af_level_achieved");
    }
    auto afEvents = Since(Sims().AppsFlyer.Outbox(), af);
    EXPECT_EQ(Names(afEvents), expectedAf);
    EXPECT_EQ(Names(Since(Sims().Firebase.Outbox(), fbs)), expectedFbs);
    for (const auto& e : afEvents) {
        if (e.Event == "af_level_achieved")
            EXPECT_EQ(e.Parameters.size(), 1u) << e.Parameters;  // "af_level" alone, as text
        else
            EXPECT_TRUE(e.Parameters.empty()) << e.Event;
    }
    // Level 1 sends a single event, so index 1 belongs to level 2. The level travels as text, not
    // as a number.
    EXPECT_EQ(afEvents[1].Parameters, (nlohmann::json{{"af_level", "2"}}));

    const uint64_t afAfter = Sims().AppsFlyer.Outbox().ReceivedCount();
    const uint64_t fbsAfter = Sims().Firebase.Outbox().ReceivedCount();
    // Level 10 had its milestone in the loop, so a second win brings only the general event. The
    // failed level 23 brings nothing at all, and Firebase, which gets milestones only, stays where
    // it was.
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(10, "10"), true);
    CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(23, "23"), false);
    auto again = Since(Sims().AppsFlyer.Outbox(), afAfter);
    ASSERT_EQ(Names(again), std::vector<std::string>{"af_level_achieved"});
    EXPECT_EQ(again[0].Parameters, (nlohmann::json{{"af_level", "10"}}));
    EXPECT_EQ(Sims().Firebase.Outbox().ReceivedCount(), fbsAfter);
}

// Two objects share the rewarded ads: one sends the numbered milestones, the other an event for
// each ad watched. They are built here by hand, on the running service and the override settings,
// so that each call can be made with a chosen show count.
TEST_F(Adapters, AdMilestonesFollowTheShowCountAndTheRewardSwitch) {
    Start();
    auto appsFlyer = Get<AppsFlyer::AppsFlyerAnalyticsService>();
    auto overrides = AppsFlyer::AppsFlyerAnalyticsOverridesSettings();
    AppsFlyer::AppsFlyerMediationAdsAnalytics milestones(appsFlyer, "AppsFlyerMediationAdsAnalytics",
                                                         overrides.InterstitialEventsSettings(),
                                                         overrides.RewardedEventsSettings());
    AppsFlyer::AppsFlyerNewRewardedAdsAnalytics every(appsFlyer, overrides.NewRewardedEventsSettings());
    struct Case {
        AdType type;
        int count;
        std::vector<std::string> events;
    };
    // Milestones end: rewarded ads have one at 5 and 10 but not at 20, interstitials at 15 but not
    // at 20. In each list the numbered event stands first because the milestones object is called
    // first.
    const std::vector<Case> cases{
        {AdType::RewardedVideo, 5, {"af_ad_reward5", "af_ad_reward"}},
        {AdType::RewardedVideo, 10, {"af_ad_reward10", "af_ad_reward"}},
        {AdType::RewardedVideo, 20, {"af_ad_reward"}},
        {AdType::RewardedVideo, 7, {"af_ad_reward"}},
        {AdType::Interstitial, 15, {"af_ad_interstitial15"}},
        {AdType::Interstitial, 20, {}},
        {AdType::Banner, 5, {}},
    };
    for (const Case& c : cases) {
        FakeAd ad;
        ad.Type = c.type;
        ad.Lifetime = c.count;
        const uint64_t before = Sims().AppsFlyer.Outbox().ReceivedCount();
        milestones.AdFullyWatched(ad);
        every.AdFullyWatched(ad);
        auto got = Since(Sims().AppsFlyer.Outbox(), before);
        EXPECT_EQ(Names(got), c.events) << AdTypeToString(c.type) << " " << c.count;
        // The per-ad event is sent second, so it is the last one when present. It carries the show
        // count as text, for example "7".
        if (!got.empty() && got.back().Event == "af_ad_reward") {
            EXPECT_EQ(got.back().Parameters, (nlohmann::json{{"af_rewarded_count", std::to_string(c.count)}}));
        }
    }
    // Only the milestones object is expected to log this under its name; the banner case runs
    // once, hence one line.
    EXPECT_EQ(log.Count("AppsFlyerMediationAdsAnalytics: Not supported AdType (Banner)"), 1);

    // The switch off: both objects skip, with a line each.
    Get<AnalyticsSettings>()->SendRewardEventsToFirebaseAndAppsflyer.Current() = false;
    // Ten gave two events in the table above, so silence now can only come from the switch. It was
    // turned off after both objects were built, which means they read it on each call and not at
    // construction.
    FakeAd tenth;
    tenth.Lifetime = 10;
    const uint64_t before = Sims().AppsFlyer.Outbox().ReceivedCount();
    milestones.AdFullyWatched(tenth);
    every.AdFullyWatched(tenth);
    EXPECT_EQ(Sims().AppsFlyer.Outbox().ReceivedCount(), before);
    EXPECT_EQ(log.Count("Skipped sending rewarded event"), 2);
}

// Each impression goes to both adapters. AppsFlyer reports it as revenue whatever the network;
// Firebase sends its custom event each time but holds "ad_impression" back for the networks on its
// list.
TEST_F(Adapters, ImpressionsBecomeAppsFlyerRevenueAndFirebaseImpressionsBehindTheNetworkFilter) {
    Start();
    AppsFlyer::AppsFlyerMediationAdsAnalytics appsFlyer(Get<AppsFlyer::AppsFlyerAnalyticsService>(), "x",
                                                        EventsSequenceLogicSettings::Create(5, 15),
                                                        EventsSequenceLogicSettings::Create(5, 10));
    // The last argument is that list. It is matched without regard to case and as part of a longer
    // name, so "ADMOB network" falls under "AdMob".
    Firebase::FirebaseMediationAdsAnalytics firebase(Get<Firebase::FirebaseAnalyticsService>(),
                                                     EventsSequenceLogicSettings::Create(5, 15),
                                                     EventsSequenceLogicSettings::Create(5, 10),
                                                     {"AdMob", "Google Ad Manager"});
    struct Case {
        std::string mediation, network;
        // The number AppsFlyer should get for the mediation name. "Editor" and the unknown "Other"
        // share one, but only "Other" is logged as not supported.
        int mediationNumber;
        std::vector<std::string> firebaseEvents;
    };
    for (const Case& c : std::vector<Case>{
             {"AppLovin", "Unity", 3, {"custom_ad_impression", "ad_impression"}},
             {"Editor", "ADMOB network", 13, {"custom_ad_impression"}},
             {"Other", "google ad manager", 13, {"custom_ad_impression"}},
         }) {
        FakeAd ad;
        ad.Med = c.mediation;
        ad.Network = c.network;
        const uint64_t af = Sims().AppsFlyer.Outbox().ReceivedCount();
        const uint64_t fbs = Sims().Firebase.Outbox().ReceivedCount();
        appsFlyer.AdImpressionReceived(ad);
        firebase.AdImpressionReceived(ad);
        auto revenue = Since(Sims().AppsFlyer.Outbox(), af);
        // Stops here when the count is wrong, since the checks below index the first record.
        ASSERT_EQ(revenue.size(), 1u);
        EXPECT_EQ(revenue[0].Event, "logAdRevenue");
        EXPECT_EQ(revenue[0].Parameters["mediationNetwork"], c.mediationNumber) << c.mediation;
        EXPECT_EQ(revenue[0].Parameters["monetizationNetwork"], c.network);
        EXPECT_EQ(revenue[0].Parameters["currencyIso4217Code"], "USD");
        auto impressions = Since(Sims().Firebase.Outbox(), fbs);
        EXPECT_EQ(Names(impressions), c.firebaseEvents) << c.network;
        ASSERT_FALSE(impressions.empty());
        // The first record is the custom event, the one that all three cases send. Its value is
        // the default revenue of FakeAd.
        EXPECT_DOUBLE_EQ(impressions[0].Parameters["value"].get<double>(), 0.0125);
        EXPECT_EQ(impressions[0].Parameters["ad_source"], c.network);
    }
    EXPECT_EQ(log.Count("Not supported mediation: Other."), 1);
}

// The source remembers the last data it raised. It raises again only when something other than the
// first-launch flag differs, and it strips the advertising ids before its listeners see the data.
TEST_F(Adapters, ConversionDataIsReportedOncePerChangeWithoutTheDeviceIds) {
    Start();
    AppsFlyer::AppsFlyerConversionSource source;
    std::vector<AnalyticsProperties> raised;
    auto sub = source.OnConversionDataReceived().Subscribe([&](const AnalyticsProperties& p) { raised.push_back(p); });
    AnalyticsProperties data{{"media_source", "tiktok"}, {"IDFA", "x"}, {"advertising_id", "y"},
                             {"is_first_launch", true}, {"Campaign", "spring"}};
    source.Handle(data);
    data.Set("is_first_launch", false);  // a relaunch: only the first-launch flag differs
    source.Handle(data);
    ASSERT_EQ(raised.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : raised[0]) keys.push_back(k);
    // The two id keys are gone. The rest comes out sorted by character code, so the capital C of
    // "Campaign" goes before the small letters although it was added last.
    EXPECT_EQ(keys, (std::vector<std::string>{"Campaign", "is_first_launch", "media_source"}));
    // A change in the media source is a real one, so it is raised a second time.
    data.Set("media_source", "unity");
    source.Handle(data);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(Adapters, AConversionFromTheSdkReachesWispAsConversionInfo) {
    // Set before Start, because the simulated SDK hands over its conversion data as part of
    // starting up.
    Knobs::Set("analytics.appsflyer.conversion", {{"media_source", "tiktok"}, {"advertising_id", "a-1"}});
    Start();
    world.RunFrames(2);
    bool found = false;
    // Reads from zero and not from a count, since the event may already have arrived during Start.
    for (const auto& r : Since(Sims().WispAnalytics.Outbox(), 0))
        if (r.Event == "conversion_info") {
            found = true;
            EXPECT_EQ(r.Parameters["_service"], "AppsFlyer");
            EXPECT_EQ(r.Parameters["media_source"], "tiktok");
            EXPECT_FALSE(r.Parameters.contains("advertising_id"));
        }
    // Without this the test would pass when no conversion event came, as the checks inside the
    // loop would never run.
    EXPECT_TRUE(found);
}

// Follows one link through two launches. The first service flattens, stores and reports it; the
// second loads it from the store, recognises the same link and stays quiet. Links that are not
// deferred skip that comparison.
TEST_F(Adapters, AnInstallDeepLinkIsFlattenedCachedAndReportedOnce) {
    Start();
    const uint64_t before = Sims().WispAnalytics.Outbox().ReceivedCount();
    Platform::IAppsFlyerSdk::DeepLinkResult link;
    link.Status = Platform::IAppsFlyerSdk::DeepLinkStatus::Found;
    link.IsDeferred = true;
    // The fields of the nested click_event are lifted to the top level and the object itself is
    // dropped, so "campaign" ends up beside "deep_link_value".
    link.ParametersJson = R"({"deep_link_value": "toy_42", "click_event": {"campaign": "spring", "af_sub1": "x"}})";
    {
        // The block ends this service's life before the next one is made, as quitting the app
        // would.
        AppsFlyer::AppsFlyerDeepLinkService service;
        service.Initialise();
        service.OnDeepLinkReceived(link);
    }
    {
        AppsFlyer::AppsFlyerDeepLinkService relaunch;  // the next launch loads it from the cache
        relaunch.Initialise();
        // Read before any link is handed over, so the value can only come from the cache, and it
        // was stored already flattened.
        EXPECT_EQ(relaunch.InstallDeepLinkData().Text("campaign"), "spring");
        relaunch.OnDeepLinkReceived(link);
    }
    auto sent = Since(Sims().WispAnalytics.Outbox(), before);
    // One event for both launches together: the second delivery of the same link added nothing.
    ASSERT_EQ(Names(sent), std::vector<std::string>{"appsflyer_deeplink_received"});
    EXPECT_EQ(sent[0].Parameters["deep_link_value"], "toy_42");
    EXPECT_EQ(sent[0].Parameters["campaign"], "spring");
    EXPECT_EQ(sent[0].Parameters["deep_link_type"], "Install");
    EXPECT_FALSE(sent[0].Parameters.contains("click_event"));

    // A foreground link has no hash: each one is reported.
    link.IsDeferred = false;
    AppsFlyer::AppsFlyerDeepLinkService foreground;
    foreground.OnDeepLinkReceived(link);
    foreground.OnDeepLinkReceived(link);
    // One install link plus two foreground links, 1 + 2 = 3.
    EXPECT_EQ(Sims().WispAnalytics.Outbox().ReceivedCount(), before + 3);
    int appMetrica = 0;
    // The comparison counts as 1 or 0, so the sum is the number of matching events.
    for (const auto& r : Since(Sims().AppMetrica.Outbox(), 0)) appMetrica += r.Event == "appsflyer_deeplink_received";
    EXPECT_EQ(appMetrica, 3) << "AppMetrica reports AppsFlyer's links too";
}

// The consent flags Firebase takes from the stored TCF strings.
TEST_F(Adapters, FirebaseConsentFlagsFollowTheDecodedPurposes) {
    Start();
    // Turns a list of consented purposes into the encoded text a consent platform would store;
    // purposes not listed count as refused.
    auto tc = [](std::vector<int> purposes) {
        Platform::TcCoreSegment core;
        core.PurposeConsents = std::move(purposes);
        return Platform::EncodeTcString(core);
    };
    struct Case {
        const char* name;
        int gdprApplies;
        std::string tcString;
        bool analytics, ad, userData, personalization;
    };
    // Refusing purpose 7 clears analytics and user data, and refusing 4 clears personalization.
    // Outside the zone the string is not consulted: its row passes one with no consent and still
    // expects everything allowed. A missing or unreadable string inside the zone clears analytics
    // but leaves the three ad flags on.
    const std::vector<Case> cases{
        {"outside the zone", 0, tc({}), true, true, true, true},
        {"all purposes", 1, tc({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true, true, true, true},
        {"purpose 7 refused", 1, tc({1, 3, 4}), false, true, false, true},
        {"purpose 4 refused", 1, tc({1, 3, 7}), true, true, true, false},
        {"nothing consented", 1, tc({}), false, false, false, false},
        {"in the zone without a string", 1, "", false, true, true, true},
        {"a broken string", 1, "%%%not-tcf", false, true, true, true},
    };
    for (const Case& c : cases) {
        // The flags are worked out from the stored values on each call, so all the cases can share
        // one started SDK and simply overwrite them.
        Engine::PlayerPrefs::SetInt("IABTCF_gdprApplies", c.gdprApplies);
        Engine::PlayerPrefs::SetString("IABTCF_TCString", c.tcString);
        const auto flags = Firebase::FirebaseUtility::GetFirebaseConsentFlags();
        EXPECT_EQ(flags.AnalyticsStorage, c.analytics) << c.name;
        EXPECT_EQ(flags.AdStorage, c.ad) << c.name;
        EXPECT_EQ(flags.AdUserData, c.userData) << c.name;
        EXPECT_EQ(flags.AdPersonalization, c.personalization) << c.name;
        // The getter returns what the last update stored, so the update has to come first after
        // each change. In every row it agrees with the analytics flag.
        Firebase::FirebaseUtility::UpdateIsStoreAndAccessDeviceInfoAllowed();
        EXPECT_EQ(Firebase::FirebaseUtility::GetIsStoreAndAccessDeviceInfoAllowed(), c.analytics) << c.name;
    }
    // A lower bound, because more than one call reads the broken string in its case and each may
    // log it.
    EXPECT_GE(log.Count("Failed to parse tcf string: "), 1);
}

TEST_F(Adapters, FacebookCollectsTheAdvertiserIdOnlyWithTheTcfPurposesAndMeta) {
    Start();
    struct Ac {
        const char* text;
        bool meta;
    };
    // Only the list between the first and second tilde grants consent. 89 after "dv." or in front
    // of the first tilde does not count, nor does 890, so ids are compared whole and not as text
    // fragments. Text without a list means no consent.
    for (const Ac& c : std::vector<Ac>{{"2~89.100~dv.", true},
                                       {"2~1.89", true},
                                       {"2~1.2~dv.89", false},
                                       {"89~1.2", false},
                                       {"2~890.8", false},
                                       {"2", false},
                                       {"", false}})
        EXPECT_EQ(Facebook::FacebookConsentUtility::IsAdditionalConsentGiven(c.text, 89), c.meta) << c.text;

    Platform::TcCoreSegment all;
    all.PurposeConsents = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Platform::TcCoreSegment without9 = all;
    // Lists 1, 3, 4 and 7 only, so 9 is one of several purposes refused here.
    without9.PurposeConsents = {1, 3, 4, 7};
    struct Case {
        const char* name;
        int gdprApplies;
        std::string tc, ac;
        bool allowed;
    };
    // Inside the zone both strings have to agree: the TCF purposes and Meta in the additional
    // consent. Outside it neither is needed, as the empty strings show. A broken TCF string
    // refuses even when Meta is listed, unlike the ad flags of Firebase above.
    for (const Case& c : std::vector<Case>{
             {"outside the zone", 0, "", "", true},
             {"purposes and Meta", 1, Platform::EncodeTcString(all), "2~89~dv.", true},
             {"purposes without Meta", 1, Platform::EncodeTcString(all), "2~1.2~dv.", false},
             {"purpose 9 refused", 1, Platform::EncodeTcString(without9), "2~89~dv.", false},
             {"a broken string", 1, "%%", "2~89~dv.", false},
         }) {
        Engine::PlayerPrefs::SetInt("IABTCF_gdprApplies", c.gdprApplies);
        Engine::PlayerPrefs::SetString("IABTCF_TCString", c.tc);
        Engine::PlayerPrefs::SetString("IABTCF_AddtlConsent", c.ac);
        EXPECT_EQ(Facebook::FacebookConsentUtility::IsAdvertiserIdCollectionAllowed(), c.allowed) << c.name;
    }
    // A consent change re-applies it to the SDK.
    Engine::PlayerPrefs::SetInt("IABTCF_gdprApplies", 1);
    // Stored before the notification, since the handler reads the strings again when it runs. The
    // additional consent left by the last case still lists Meta, so the purposes alone decide.
    Engine::PlayerPrefs::SetString("IABTCF_TCString", Platform::EncodeTcString(without9));
    Get<IConsentManager>()->OnConsentStatusUpdate().Invoke();
    // An optional, so false differs from never having been set: the SDK must really have been
    // told.
    EXPECT_EQ(Sims().Facebook.AdvertiserIdCollection(), std::optional<bool>(false));
    EXPECT_EQ(log.Count("[Facebook] Consent status changed, updating advertiser tracking."), 1);
}

TEST_F(Adapters, WispAndAppMetricaGetTheGameEventsAsJsonWithTheLevelAndFlushes) {
    Start();
    // Both services have to fall under this mask, because the loop below finds the parameter on
    // the events of each.
    Get<IAnalyticsManager>()->SetGlobalEventParameter("player_level", int64_t{3}, AnalyticsServicesMask::Minimal);
    const uint64_t wisp = Sims().WispAnalytics.Outbox().ReceivedCount();
    const uint64_t metrica = Sims().AppMetrica.Outbox().ReceivedCount();
    const uint64_t flushes = Sims().AppMetrica.FlushCount();
    CommonEvents::NotifyLevelStart(LevelAnalyticsParams(3, "3"));
    auto w = Since(Sims().WispAnalytics.Outbox(), wisp);
    auto m = Since(Sims().AppMetrica.Outbox(), metrica);
    ASSERT_EQ(Names(w), std::vector<std::string>{"game_start_level"});
    ASSERT_EQ(Names(m), std::vector<std::string>{"game_start_level"});
    // Level number and global parameter arrive as JSON numbers, while the level id stays text.
    for (const auto* e : {&w[0], &m[0]}) {
        EXPECT_EQ(e->Parameters["level_number"], 3);
        EXPECT_EQ(e->Parameters["level_id"], "3");
        EXPECT_EQ(e->Parameters["player_level"], 3);
    }
    EXPECT_EQ(Sims().WispAnalytics.GameLevel(), 3);
    EXPECT_EQ(Sims().AppMetrica.FlushCount(), flushes + 1);
    // The count noted at the flush equals the present total, so the flush came after the event and
    // not before it.
    EXPECT_EQ(Sims().AppMetrica.ReceivedAtLastFlush(), Sims().AppMetrica.Outbox().ReceivedCount());

    // AppMetrica has no screens; WispAnalytics warns about a game screen without a level (the
    // shipped first-party filter then holds the screen events back).
    CommonEvents::SendScreenShow("win");
    CommonEvents::SendScreenShow("store");
    // Still just the level start: neither screen call added anything.
    EXPECT_EQ(Sims().AppMetrica.Outbox().ReceivedCount(), metrica + 1);
    EXPECT_EQ(log.Count("SendScreenShow: Please pass level argument for win screen!"), 1);
    // Searches for the part of the warning that does not name a screen, so a total of one shows
    // that "store" raised none.
    EXPECT_EQ(log.Count("Please pass level argument"), 1);

    // No properties reach the native side as an empty object.
    Get<WispAnalytics::WispAnalyticsService>()->Wrapper()->SendEvent("plain");
    EXPECT_EQ(Sims().WispAnalytics.Outbox().Records().back().Parameters, "{}");
}

// Events sent without a network are kept by the simulated SDK and handed over when it returns: the
// queue goes from 3 to 0 while the delivered count rises by 3, with nothing lost or sent twice.
TEST_F(Adapters, WhileOfflineTheSdksQueueAndDeliverOnceInOrder) {
    Start();
    TestSupport::TraceLines trace;
    Knobs::Set("network", false);
    // Gives the knob a frame to take effect before the delivered count is noted, so that the count
    // belongs to the offline state.
    world.RunFrames(1);
    auto& outbox = Sims().WispAnalytics.Outbox();
    const uint64_t delivered = outbox.DeliveredCount();
    for (int level = 1; level <= 3; ++level) CommonEvents::NotifyLevelStart(LevelAnalyticsParams(level, ""));
    // Ten idle frames, the same number that is allowed for delivery later, so an empty result here
    // is not merely a matter of too little time.
    world.RunFrames(10);
    EXPECT_EQ(outbox.DeliveredCount(), delivered);
    EXPECT_EQ(outbox.QueuedCount(), 3u);
    Knobs::Set("network", true);
    world.RunFrames(10);
    EXPECT_EQ(outbox.DeliveredCount(), delivered + 3);
    EXPECT_EQ(outbox.QueuedCount(), 0u);
    // Filtered by service, because the level starts go to other SDKs as well and their deliveries
    // are traced too.
    auto lines = trace.All({{"kind", "analytics_delivered"}, {"service", "WispAnalytics"}});
    ASSERT_EQ(lines.size(), 3u);
    // Rising sequence numbers show that the queue was emptied in the order it was filled.
    EXPECT_LT(lines[0]["seq"], lines[1]["seq"]);
    EXPECT_LT(lines[1]["seq"], lines[2]["seq"]);
}

// A service that failed must not hoard events for a start that will not come: they are counted as
// dropped, and the cache stays empty.
TEST_F(Adapters, FirebaseWithoutItsDependenciesFailsAndDropsItsEvents) {
    Knobs::Set("remote.dependencies", "missing");
    Start();
    auto firebase = Orvix::ServiceLocator().Resolve<Firebase::FirebaseAnalyticsService>();
    ASSERT_TRUE(firebase);
    EXPECT_EQ(firebase->Status(), InitializationStatus::Failed);
    // Noted first because events may already have been dropped during start-up. Of the ten wins
    // only the two milestones are meant for Firebase, so the count grows by 2.
    const uint64_t dropped = firebase->DroppedEventsCount();
    for (int level = 1; level <= 10; ++level)
        CommonEvents::NotifyLevelCompleted(LevelAnalyticsParams(level, ""), true);
    EXPECT_EQ(Sims().Firebase.Outbox().ReceivedCount(), 0u);
    EXPECT_EQ(firebase->CachedEventsCount(), 0u);
    EXPECT_EQ(firebase->DroppedEventsCount(), dropped + 2);  // levels 5 and 10
}

// The service still resolves after its failure, so callers have to look at its status and not only
// at whether they got an object.
TEST_F(Adapters, FacebookThatDoesNotStartIsReportedFailed) {
    Knobs::Set("analytics.facebook.start", "fail");
    Start();
    auto facebook = Orvix::ServiceLocator().Resolve<Facebook::FacebookAnalyticsService>();
    ASSERT_TRUE(facebook);
    EXPECT_EQ(facebook->Status(), InitializationStatus::Failed);
    EXPECT_TRUE(Get<IAnalyticsManager>()->IsInitialized()) << "a failed service does not hold the others up";
    // Activation is skipped altogether after the failed start, not tried and ignored.
    EXPECT_FALSE(Sims().Facebook.Outbox().HasCall("ActivateApp"));
}

TEST_F(Adapters, TheIdsReachTheUserDataAndAChangedAppsFlyerIdIsPickedUpWithinThirtySeconds) {
    // Both simulated ids come from knobs; this one has to be set before Start to be the first id
    // the SDK reports.
    Knobs::Set("analytics.firebase.instance_id", "fbs-1");
    Start();
    auto info = Get<UserInfo>();
    EXPECT_EQ(info->AppsFlyerId(), Sims().AppsFlyer.getAppsFlyerId());
    EXPECT_EQ(info->FirebaseId(), "fbs-1");
    EXPECT_EQ(Sims().WispAnalytics.AppsFlyerId(), info->AppsFlyerId());
    const uint64_t before = Sims().WispAnalytics.Outbox().ReceivedCount();
    Knobs::Set("analytics.appsflyer.id", "af-changed");
    // One second more than the thirty within which the change must be noticed, so the test does
    // not depend on where in that interval it fell.
    world.RunSeconds(31);
    EXPECT_EQ(info->AppsFlyerId(), "af-changed");
    auto sent = Since(Sims().WispAnalytics.Outbox(), before);
    // One event for the change, even though the new id stays in place for the rest of the run.
    ASSERT_EQ(Names(sent), std::vector<std::string>{"sdk_appsflyer_id_changed"});
    EXPECT_EQ(sent[0].Parameters["appsflyer_device_id"], "af-changed");
    // With a consent platform in the build AppsFlyer reads the TCF strings itself.
    EXPECT_TRUE(Sims().AppsFlyer.Outbox().HasCall("enableTCFDataCollection true"));
}

// Two reporters are involved. One sends an event about the swap itself, with the figures of both
// ads; the other reports the life of the interstitial and adds the reason to its events when the
// ad carries replacement data.
TEST_F(Adapters, WispReportsAnInterstitialShownForARewardedAdAndWhy) {
    Start();
    auto wisp = Get<WispAnalytics::WispAnalyticsService>();
    WispAnalytics::WispAdReplaceAnalytics replace(wisp);
    namespace I = AdAnalyticsEvents::Interstitial;
    WispAnalytics::WispFullScreenAdsAnalytics<AbstractMediationInterstitialAdsAnalyticsWithCounters> inter(
        wisp, I::TryDestroy, I::Destroy, I::DestroyError, false, true);
    auto shown = std::make_shared<FakeAd>();
    shown->Type = AdType::Interstitial;
    shown->Network = "Mintegral";
    shown->Rev = 0.02;
    auto asked = std::make_shared<FakeAd>();
    // The rewarded ad that was asked for earns 0.05 and the interstitial shown earns 0.02.
    // Different amounts make it visible if the two were swapped in the event.
    asked->Rev = 0.05;
    struct Case {
        AdType original, replacement;
        AdReplacementType reason;
        std::vector<std::string> events;
        // The expected reason text, also printed when the list of events does not match.
        const char* text;
    };
    // Only a rewarded ad replaced by an interstitial is reported; the opposite direction in the
    // last row sends nothing. A reason of None is still sent, as "none", and logs a line.
    for (const Case& c : std::vector<Case>{
             {AdType::RewardedVideo, AdType::Interstitial, AdReplacementType::NoFill, {"ad_reward_replaced_with_inter"}, "no_fill"},
             {AdType::RewardedVideo, AdType::Interstitial, AdReplacementType::Revenue, {"ad_reward_replaced_with_inter"}, "higher_ecpm"},
             {AdType::RewardedVideo, AdType::Interstitial, AdReplacementType::None, {"ad_reward_replaced_with_inter"}, "none"},
             {AdType::Interstitial, AdType::RewardedVideo, AdReplacementType::NoFill, {}, ""},
         }) {
        AdReplacementData data;
        data.OriginalAdType = c.original;
        data.ReplacementAdType = c.replacement;
        data.Placement = "MULTIPLY_BUTTON";
        data.ReplacementType = c.reason;
        data.OriginalAdParams = asked;
        data.ReplacementAdParams = shown;
        const uint64_t before = Sims().WispAnalytics.Outbox().ReceivedCount();
        replace.AdReplaced(data);
        auto sent = Since(Sims().WispAnalytics.Outbox(), before);
        ASSERT_EQ(Names(sent), c.events) << c.text;
        if (sent.empty()) continue;
        EXPECT_EQ(sent[0].Parameters["replacement_reason"], c.text);
        // The network is that of the interstitial shown, not of the rewarded ad, which keeps the
        // default "Unity".
        EXPECT_EQ(sent[0].Parameters["ad_network"], "Mintegral");
        EXPECT_DOUBLE_EQ(sent[0].Parameters["revenue_inter"].get<double>(), 0.02);
        EXPECT_DOUBLE_EQ(sent[0].Parameters["revenue_rewarded"].get<double>(), 0.05);
    }
    EXPECT_EQ(log.Count("None replacement type"), 1);

    // The replacement interstitial's own events say why it showed.
    AdReplacementData data;
    data.OriginalAdType = AdType::RewardedVideo;
    data.ReplacementAdType = AdType::Interstitial;
    data.ReplacementType = AdReplacementType::NoFill;
    // The ad only points at this local data, so every call that reads it has to be made before the
    // test ends. The reason texts need no more than the replacement type.
    shown->Replacement = &data;
    const uint64_t before = Sims().WispAnalytics.Outbox().ReceivedCount();
    inter.AdShowFailed(*shown);
    inter.AdTryDestroy(*shown);
    inter.AdClosed(*shown);  // not sent to WispAnalytics
    auto sent = Since(Sims().WispAnalytics.Outbox(), before);
    ASSERT_EQ(Names(sent), (std::vector<std::string>{"ad_inter_show_error", "ad_inter_try_destroy"}));
    for (const auto& e : sent) EXPECT_EQ(e.Parameters["replacement_reason"], "no_fill") << e.Event;
    // Index 1 is the try-destroy event, and the revenue is the interstitial's own.
    EXPECT_DOUBLE_EQ(sent[1].Parameters["revenue"].get<double>(), 0.02);
}

// The warning is raised through the engine's own call and the event is expected at once, without a
// frame in between.
TEST_F(Adapters, TheEnginesLowMemoryWarningBecomesAHealthEvent) {
    Start();
    const uint64_t before = Sims().WispAnalytics.Outbox().ReceivedCount();
    Engine::Application::NotifyLowMemory();
    auto sent = Since(Sims().WispAnalytics.Outbox(), before);
    ASSERT_EQ(Names(sent), std::vector<std::string>{"low_memory_detected"});
    // The time differs from run to run, so only its type is checked.
    EXPECT_TRUE(sent[0].Parameters["time_since_startup"].is_number());
}

// The names carry no namespace, so the logs show the bare class.
TEST_F(Adapters, StartUpTextsNameTheConcreteInstallersAndServices) {
    Start();
    EXPECT_EQ(Get<AppsFlyer::AppsFlyerAnalyticsService>()->ServiceTypeName(), "AppsFlyerAnalyticsService");
    EXPECT_EQ(Get<WispAnalytics::WispAnalyticsService>()->ServiceTypeName(), "WispAnalyticsService");
    // Asked of the type itself, so no installer has to be created for it.
    EXPECT_EQ(Engine::TypeNameOf(typeid(AppMetrica::AppMetricaInstaller)), "AppMetricaInstaller");
}

}  // namespace
