// The ad, mediation start-up, economics, remote-config, service-response, conversion and
// foreground events of the shared topic bases, seen from the outside: what reaches which adapter's
// service, with which properties.
#include <gtest/gtest.h>

#include "platform/sim/Knobs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "sdk/OrvixModules.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/core/AppEventsDispatcher.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/OrvixCore.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tests/sdk/analytics/RecordingAnalyticsService.h"

using namespace TestSupport;

namespace {

// These plain ints serve as the N of RecordingServiceOf<N>. Each value gives a separate service
// type, which lets the service locator hold two recording adapters side by side and resolve each
// by its type.
enum : int { AppMetrica = 0, Wisp = 3 };
// One bit each, so that families combine with | and are tested with &. Inter | Reward | Banner is
// 7 and 7 & Banner is 4, so banners are registered; Inter alone is 1 and 1 & Reward is 0, so
// rewarded ads are not. A new family needs the next free bit, 8.
enum : int { Inter = 1, Reward = 2, Banner = 4 };  // ad families an installer registers

// An ad action as the advertising module describes it.
struct FakeAd final : IMediationAdActionParams {
    // Tests that need another family change this field alone. TypeName and Format keep their
    // interstitial texts, so expected event names must follow from the type or the family and not
    // from those two.
    AdType Type = AdType::Interstitial;
    std::string Med = "MAX", Network = "Unity", Place = "shop", Creative = "cr-1", Unit = "unit-7";
    std::string Error = "no fill", TypeName = "interstitial", Format = "INTER", Country = "DE";
    // Session and Lifetime differ on purpose of the comparison: "num" is expected as 1, so a value
    // taken from the lifetime count would read 11 and fail.
    int Code = 404, Retry = 2, Session = 1, Lifetime = 11;
    double Rev = 0.0125;
    std::map<std::string, std::string> Impression{{"imp_a", "x"}};

    AdType GetAdType() const override { return Type; }
    // Stays Success even when a test calls AdLoadFailed or AdShowFailed. The error events are
    // therefore expected because of the method called, not because of this result.
    AdActionResultType ActionResultType() const override { return AdActionResultType::Success; }
    int ErrorCode() const override { return Code; }
    const std::string& ErrorMessage() const override { return Error; }
    const std::string& MediationName() const override { return Med; }
    const std::string& AdNetworkName() const override { return Network; }
    const std::string& Placement() const override { return Place; }
    const std::string& CreativeId() const override { return Creative; }
    const std::string& AdTypeName() const override { return TypeName; }
    int RetryCount() const override { return Retry; }
    int ShowInSessionCount() const override { return Session; }
    int ShowInLifetimeCount() const override { return Lifetime; }
    const AdReplacementData* GetAdReplacementData() const override { return nullptr; }
    const std::string& AdUnitId() const override { return Unit; }
    const std::string& AdFormatName() const override { return Format; }
    const std::string& CountryCode() const override { return Country; }
    double Revenue() const override { return Rev; }
    const std::map<std::string, std::string>& GetImpressionParameters() const override { return Impression; }
};

// An adapter installer that registers the shared bases of the topics under test; Families picks the
// ad families it plugs into the mediation topic.
template <int N, int Families>
class TopicInstaller final : public AbstractAnalyticsInstaller<RecordingServiceOf<N>> {
    using Base = AbstractAnalyticsInstaller<RecordingServiceOf<N>>;

protected:
    using Base::InstallAnalyticsMediationAds;  // the registration helper beside the hook
    // This hook shares its name with the two-argument helper it calls. Declaring it here would
    // hide the base overloads, so the using-declaration above must stay or the calls below stop
    // compiling. The argument count selects the helper, so the hook does not call itself.
    void InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) override {
        // The same service goes to every object built below, so all mediation events of one
        // installer end up in one SentEvents list, in the order they were sent.
        auto service = this->Service();
        if (Families & Inter)
            this->InstallAnalyticsMediationAds(
                std::make_shared<AbstractMediationInterstitialAdsAnalyticsWithCounters>(service),
                AdType::Interstitial);
        if (Families & Reward)
            this->InstallAnalyticsMediationAds(
                std::make_shared<AbstractMediationRewardedAdsAnalyticsWithCounters>(service),
                AdType::RewardedVideo);
        if (Families & Banner)
            this->InstallAnalyticsMediationAds(
                std::make_shared<AbstractMediationBannerAdsAnalyticsWithCounters>(service), AdType::Banner);
        // Goes straight to the topic instead of through the helper, because it belongs to no ad
        // type. Tests expect exactly one start-up event per adapter, so a second object registered
        // here would make them fail.
        topic.AddMediationInitializationAnalytics(
            std::make_shared<AbstractMediationInitializationAnalytics>(service));
    }
    // Two interfaces are served from this one hook: the foreground test and the conversion case
    // both call IUserAnalyticsService, and their events come from the two objects registered here.
    void InstallAnalyticsUser(IUserAnalyticsService&) override {
        // The base class depends on the template parameters, so the word template is needed for
        // the compiler to read the following < as the start of template arguments and not as
        // less-than.
        this->template AddAnalytics<IUserAnalytics>(std::make_shared<AbstractUserAnalytics>(this->Service()));
        this->template AddAnalytics<IConversionAnalytics>(
            std::make_shared<AbstractConversionAnalytics>(this->Service()));
    }
    void InstallEconomicsAnalytics(IEconomicsAnalyticsService&) override {
        this->template AddAnalytics<IEconomicsAnalytics>(
            std::make_shared<AbstractEconomicsAnalytics>(this->Service()));
    }
    void InstallServiceResponseAnalytics(IServiceResponseAnalyticsService&) override {
        this->template AddAnalytics<IServiceResponseAnalytics>(
            std::make_shared<AbstractServicesResponseAnalytics>(this->Service()));
    }
    void InstallRemotesAnalytics(IRemoteConfigAnalyticsService&) override {
        this->template AddAnalytics<IRemoteConfigAnalytics>(
            std::make_shared<AbstractRemoteConfigAnalytics>(this->Service()));
    }
};

using Expected = std::map<std::string, std::string>;

// The event's properties as key -> text.
Expected TextsOf(const AnalyticsProperties& p) {
    Expected out;
    // Comparing the finished map as a whole makes a surplus or missing property fail just like a
    // wrong value. Only text is compared, so the number 404 and the text "404" count as equal.
    for (auto& [key, value] : p) out[key] = ToText(value);
    return out;
}

// Start is not a SetUp override, because tests choose whether the advertising settings exist. Each
// test has to call it first; the accessors below rely on the services it brings up.
struct TopicsFixture : ::testing::Test {
    TestWorld world;
    // Exists before Start runs, so messages written while the adapters are being installed can be
    // counted afterwards.
    LogCapture log;
    // Start fills this directory with copies, so removing or overwriting a settings file there
    // leaves the shipped assets untouched.
    TempDir assets;

    // The foreground test pins the clock to a fixed time. TearDown also runs after a failed
    // assertion, so that time cannot leak into the next test.
    void TearDown() override { Engine::Clock::Reset(); }

    // The shipped settings assets, without the advertising settings asset when asked (without one
    // the adapters' ad analytics are not installed).
    void Start(bool withAdvertising = true) {
        // The recording adapters stand for the outside services here: the shipped adapters'
        // own settings assets stay out, so those adapters are not installed.
        const std::set<std::string> adapterAssets{
            "AppsFlyerSettings.json",  "AppsFlyerAnalyticsOverridesSettings.json", "FirebaseAnalyticsOverridesSettings.json",
            "FirebaseRevenueFilterSettings.json", "WispAnalyticsSettings.json", "AppMetricaSettings.json",
            "GAAnalyticsSettings.json", "FacebookSDKSettings.json"};
        // Works by exclusion: an asset newly added to the sdk folder is copied unless its name is
        // in the set above. The settings file of a new shipped adapter therefore has to be added
        // there to keep that adapter out.
        for (auto& entry :
             std::filesystem::directory_iterator(TestSupport::ContentAssetsDirectory() + "/sdk"))
            if (!adapterAssets.contains(entry.path().filename().string()))
                std::filesystem::copy(entry.path(), assets.Path() / entry.path().filename());
        // Removing a file that does not exist is not an error. If the asset were renamed, this
        // would quietly do nothing and the test without advertising settings would fail on its log
        // count.
        if (!withAdvertising) std::filesystem::remove(assets.Path() / "AdvertisingSettings.json");
        // These tests look at what the topics send, so no remote event filter holds any back
        // (the shipped first-party filter blocks the ad requests and the remote-config events).
        std::ofstream(assets.Path() / "RemoteConfigDefaults.json", std::ios::trunc)
            << R"({"_pairs": [{"Key": "WispEventsFilter", "Value": "{\"BlockedEvents\":[]}"}]})";
        // The output stream above is a temporary that closes at the end of its statement, so the
        // file is complete by now. The root is switched before the bootstrap exists, so that
        // start-up reads this directory.
        SettingsAssets::SetRootDirectory(assets.Path().string());
        // A static flag shared by both adapters, so it is set once, before either service is
        // resolved.
        RecordingAnalyticsService::AutoSucceed = true;
        // The try-show events carry this volume: 0.5 is what the tests expect to read as "0.50" in
        // "volume_music_value".
        SoundUtility::SetDeviceVolume(0.5f);
        Orvix::Logger().SetLogLevel(LogLevel::Info);
        Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
        ConfigureModules();
        // Both installers have to be in the locator before the bootstrap component is created and
        // the frames run. This one takes all three ad families and the next takes interstitials
        // only, which lets tests tell routing by type from plain broadcasting.
        Orvix::ServiceLocator().AddInstaller(
            std::make_shared<TopicInstaller<Wisp, Inter | Reward | Banner>>());
        Orvix::ServiceLocator().AddInstaller(std::make_shared<TopicInstaller<AppMetrica, Inter>>());
        world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
        // Stops as soon as start-up is done. The limit of 30 frames turns a start-up that never
        // finishes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 30 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        // Runs even when the loop ended early, so anything sent in the frame after initialization
        // is also dropped by ClearSent below.
        world.RunFrames(1);
        // A fatal gtest assertion can only be used in a function that returns void, so Start has
        // to keep that return type.
        ASSERT_TRUE(Orvix::IsInitialized());
        // Start-up may send events of its own. Dropping them lets every test count from zero.
        ClearSent();
    }
    template <int N>
    RecordingAnalyticsService& Service() {
        // The shared pointer returned by Resolve is a temporary, so the reference stays valid only
        // because the locator goes on holding the service. Tests keep such references across whole
        // loops.
        return *Orvix::ServiceLocator().Resolve<RecordingServiceOf<N>>();
    }
    // Empties the recorded lists but keeps the services and whatever the topics remember, such as
    // balances. Tests call it between cases so that "exactly one event" refers to the current
    // case.
    void ClearSent() {
        Service<Wisp>().SentEvents.clear();
        Service<AppMetrica>().SentEvents.clear();
    }
    // Tests call the topic and never an adapter's own object, so the choice of family and the
    // delivery to several adapters are exercised too.
    std::shared_ptr<IMediationAnalyticsService> Mediation() {
        return Orvix::ServiceLocator().Resolve<IMediationAnalyticsService>();
    }
};

using AdCall = void (IMediationAdsAnalytics::*)(const IAdActionParams&);

// Walks a table of every ad callback for three ad types and checks Wisp alone, as it is the
// adapter with all three families installed. AppMetrica would miss the rewarded and banner rows.
TEST_F(TopicsFixture, AdFamiliesSendTheirEventsWithTheDescribedProperties) {
    Start();
    // The values every key takes from FakeAd (the impression map adds "imp_a").
    const Expected values{{"med", "MAX"},
                          {"ad_network", "Unity"},
                          {"adUnitId", "unit-7"},
                          {"num", "1"},
                          {"retry", "2"},
                          {"revenue", "0.0125"},
                          {"creative_id", "cr-1"},
                          {"errcode", "404"},
                          {"errtext", "no fill"},
                          {"placement", "shop"},
                          {"imp_a", "x"},
                          {"volume_music_value", "0.50"},
                          {"volume_music_muted", "false"}};
    using K = std::vector<std::string>;
    // The key lists are exact. FakeAd always supplies a network, for example, yet a request must
    // not carry "ad_network"; adding the property to the event means adding it here.
    const K request{"med", "adUnitId", "num", "retry"};
    const K response{"med", "ad_network", "adUnitId", "num", "retry", "revenue", "creative_id"};
    const K responseError{"med", "adUnitId", "num", "retry", "errcode", "errtext"};
    // The same keys as show plus the two volume properties, which no other list has.
    const K tryShow{
        "med", "ad_network", "num", "placement", "creative_id", "volume_music_value", "volume_music_muted"};
    const K show{"med", "ad_network", "num", "placement", "creative_id"};
    const K showError{"med", "ad_network", "num", "placement", "errcode", "errtext", "creative_id"};
    // Entries of the impression map appear under their own names beside the fixed keys, so "imp_a"
    // stands next to "med". Revenue and placement are not expected here, although FakeAd has both.
    const K ilrd{"med", "imp_a", "num", "creative_id"};
    using M = IMediationAdsAnalytics;
    struct Case {
        AdType type;
        // A pointer to a member of the interface. Called on the topic it still dispatches
        // virtually, so one table can drive all the callbacks.
        AdCall call;
        const char* event;  // null: the family sends nothing
        K keys;
        // Must be set in each row whose keys contain "visible", because the check builds a
        // std::string from it and a null pointer is not allowed there. Other rows leave it out.
        const char* visible = nullptr;
    };
    // Thirteen callbacks for each of three types, 39 rows. Only rewarded ads report being fully
    // watched, and banners use one event name for both show and close, told apart by "visible"
    // being on or off. Rows without an event matter as well: they fail if a family starts sending
    // something new.
    const Case cases[] = {
        {AdType::Interstitial, &M::AdRequested, "ad_inter_request", request},
        {AdType::Interstitial, &M::AdLoaded, "ad_inter_response", response},
        {AdType::Interstitial, &M::AdLoadFailed, "ad_inter_response_error", responseError},
        {AdType::Interstitial, &M::AdTryShow, "ad_inter_try_show", tryShow},
        {AdType::Interstitial, &M::AdShow, "ad_inter_show", show},
        {AdType::Interstitial, &M::AdShowFailed, "ad_inter_show_error", showError},
        {AdType::Interstitial, &M::AdClosed, "ad_inter_close", show},
        {AdType::Interstitial, &M::AdClicked, "ad_inter_click", show},
        {AdType::Interstitial, &M::AdFullyWatched, nullptr, {}},
        {AdType::Interstitial, &M::AdImpressionReceived, "ad_inter_ilrd", ilrd},
        {AdType::Interstitial, &M::AdTryDestroy, nullptr, {}},
        {AdType::Interstitial, &M::AdDestroyed, nullptr, {}},
        {AdType::Interstitial, &M::AdDestroyFailed, nullptr, {}},
        {AdType::RewardedVideo, &M::AdRequested, "ad_reward_request", request},
        {AdType::RewardedVideo, &M::AdLoaded, "ad_reward_response", response},
        {AdType::RewardedVideo, &M::AdLoadFailed, "ad_reward_response_error", responseError},
        {AdType::RewardedVideo, &M::AdTryShow, "ad_reward_try_show", tryShow},
        {AdType::RewardedVideo, &M::AdShow, "ad_reward_show", show},
        {AdType::RewardedVideo, &M::AdShowFailed, "ad_reward_show_error", showError},
        {AdType::RewardedVideo, &M::AdClosed, "ad_reward_close", show},
        {AdType::RewardedVideo, &M::AdClicked, "ad_reward_click", show},
        {AdType::RewardedVideo, &M::AdFullyWatched, "ad_reward_full", show},
        {AdType::RewardedVideo, &M::AdImpressionReceived, "ad_reward_ilrd", ilrd},
        {AdType::RewardedVideo, &M::AdTryDestroy, nullptr, {}},
        {AdType::RewardedVideo, &M::AdDestroyed, nullptr, {}},
        {AdType::RewardedVideo, &M::AdDestroyFailed, nullptr, {}},
        {AdType::Banner, &M::AdRequested, "ad_banner_request", {"med"}},
        {AdType::Banner,
         &M::AdLoaded,
         "ad_banner_response",
         {"med", "ad_network", "num", "retry", "creative_id"}},
        {AdType::Banner, &M::AdLoadFailed, "ad_banner_response_error", responseError},
        {AdType::Banner, &M::AdTryShow, nullptr, {}},
        {AdType::Banner, &M::AdShow, "ad_banner_visible", {"visible", "placement"}, "on"},
        {AdType::Banner, &M::AdShowFailed, nullptr, {}},
        {AdType::Banner, &M::AdClosed, "ad_banner_visible", {"visible", "placement"}, "off"},
        {AdType::Banner, &M::AdClicked, "ad_banner_click", show},
        {AdType::Banner, &M::AdFullyWatched, nullptr, {}},
        {AdType::Banner, &M::AdImpressionReceived, "ad_banner_ilrd", ilrd},
        {AdType::Banner, &M::AdTryDestroy, nullptr, {}},
        {AdType::Banner, &M::AdDestroyed, nullptr, {}},
        {AdType::Banner, &M::AdDestroyFailed, nullptr, {}},
    };
    auto& wisp = Service<Wisp>();
    // An index loop, so that the trace can give the row number; several rows have no event name to
    // identify them.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << " " << AdTypeToString(c.type) << " "
                                        << (c.event ? c.event : "(nothing)"));
        ClearSent();
        FakeAd ad;
        // The topic picks the family by this field. In the call below, the parentheses around the
        // ->* expression are required, since a function call binds tighter than ->*.
        ad.Type = c.type;
        (Mediation().get()->*c.call)(ad);
        // Leaves the case here, because the checks further down read the first sent event and
        // there is none.
        if (!c.event) {
            EXPECT_TRUE(wisp.SentEvents.empty());
            continue;
        }
        // Fatal rather than a plain expectation, since the next line indexes element 0.
        ASSERT_EQ(wisp.SentEvents.size(), 1u);
        const auto& sent = wisp.SentEvents[0];
        EXPECT_EQ(sent.Name, c.event);
        EXPECT_FALSE(sent.Force);
        Expected expected;
        // For a shown banner the keys are "visible" and "placement", giving "on" from the row and
        // "shop" from the table. A key missing from values makes at() throw, so a misspelled key
        // cannot pass as an empty text.
        for (const std::string& key : c.keys)
            expected[key] = key == "visible" ? std::string(c.visible) : values.at(key);
        EXPECT_EQ(TextsOf(sent.Properties), expected);
    }
}

// AppMetrica's installer registers interstitials only, so any rewarded event it records must come
// from the extra object added by hand.
TEST_F(TopicsFixture, AdEventsGoOnlyToTheFamiliesOfTheirTypeAndCarryTheSessionShowCount) {
    Start();
    // A second registration of the same object for its type changes nothing.
    auto extra = std::make_shared<AbstractMediationRewardedAdsAnalyticsWithCounters>(
        Orvix::ServiceLocator().Resolve<RecordingServiceOf<AppMetrica>>());
    Mediation()->AddMediationAdsAnalytics(AdType::RewardedVideo, extra);
    Mediation()->AddMediationAdsAnalytics(AdType::RewardedVideo, extra);

    struct Show {
        AdType type;
        int session, lifetime;
    };
    // Counters start at 1 and count per type; the lifetime count is not what "num" reports.
    const Show shows[] = {{AdType::Interstitial, 1, 7},  {AdType::RewardedVideo, 1, 3},
                          {AdType::Interstitial, 2, 8},  {AdType::Interstitial, 3, 9},
                          {AdType::RewardedVideo, 2, 4}, {AdType::AppOpen, 1, 1}};
    // The types are interleaved, so a count shared between them would give the second interstitial
    // 3 instead of 2.
    for (const Show& s : shows) {
        FakeAd ad;
        ad.Type = s.type;
        ad.Session = s.session;
        ad.Lifetime = s.lifetime;
        Mediation()->AdShow(ad);
    }
    // Collects "num" from the events of one name in sending order, so the comparison checks order
    // and number of events as well as the values.
    auto nums = [](const RecordingAnalyticsService& service, std::string_view event) {
        std::vector<std::string> out;
        for (auto& e : service.SentEvents)
            if (e.Name == event) out.push_back(e.Properties.Text("num"));
        return out;
    };
    using V = std::vector<std::string>;
    struct Case {
        RecordingAnalyticsService* service;
        const char* event;
        V nums;
    };
    const Case cases[] = {
        {&Service<Wisp>(), "ad_inter_show", V{"1", "2", "3"}},
        {&Service<Wisp>(), "ad_reward_show", V{"1", "2"}},
        {&Service<AppMetrica>(), "ad_inter_show", V{"1", "2", "3"}},
        {&Service<AppMetrica>(), "ad_reward_show", V{"1", "2"}},  // the extra object, once per show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service->ServiceName() + " " + c.event);
        EXPECT_EQ(nums(*c.service, c.event), c.nums);
    }
    // The app-open show reached no family, and no banner event went anywhere.
    EXPECT_EQ(Service<Wisp>().SentEvents.size(), 5u);
    // Three interstitial shows and two from the extra object. Had the second registration counted,
    // each rewarded show would arrive twice and the total would be 3 + 4 = 7.
    EXPECT_EQ(Service<AppMetrica>().SentEvents.size(), 5u);
    // The topic logs a show whether or not a family takes it: the app-open show is found in the
    // log although no event was sent for it.
    EXPECT_TRUE(log.Contains("MediationAnalyticsService: AdShow: Mediation: MAX, AdType: Interstitial"));
    EXPECT_TRUE(log.Contains("MediationAnalyticsService: AdShow: Mediation: MAX, AdType: AppOpen"));
}

TEST_F(TopicsFixture, WithoutAdvertisingSettingsOnlyTheMediationHookIsSkipped) {
    Start(false);
    // One message for each of the two test installers, so adding a third one to Start changes this
    // number.
    EXPECT_EQ(log.Count("No advertising settings are configured! => Ignore mediation analytics!"), 2);
    FakeAd ad;
    // The mediation topic still resolves and accepts calls with nothing registered on it. The
    // start-up object is added in the same skipped hook as the ad families, so the init call sends
    // nothing either.
    Mediation()->AdShow(ad);
    Mediation()->MediationInitSuccess("MAX", "12.1");
    EXPECT_TRUE(Service<Wisp>().SentEvents.empty());
    // Service responses are installed by a hook of their own, which shows that the adapters
    // themselves are still in place.
    Orvix::ServiceLocator().Resolve<IServiceResponseAnalyticsService>()->ResponseFromService("s", "r", 1,
                                                                                             "m");
    EXPECT_EQ(Service<Wisp>().Count("service_response"), 1);
}

TEST_F(TopicsFixture, MediationStartUpAndCustomAdapterEvents) {
    Start();
    auto m = Mediation();
    CustomAdapterRequestInfo request;
    request.MediationName = "MAX";
    request.AdapterName = "Amazon";
    request.AdUnitId = "slot-1";
    request.Data = {{"bid", "high"}};
    request.Seconds = 1.5;
    request.ErrorCode = 3;
    request.ErrorText = "timeout";
    // Works on a copy, so the shared request keeps its values and the order of the cases does not
    // matter.
    auto with = [&](AdType type, std::string unit = "slot-1") {
        CustomAdapterRequestInfo r = request;
        r.Type = type;
        r.AdUnitId = std::move(unit);
        return r;
    };
    const Expected init{{"med", "MAX"}, {"ver", "12.1"}};
    // The entry from Data becomes a property under its own key, "bid". No time is expected at the
    // start, even though the request already holds 1.5 seconds.
    const Expected start{{"med", "MAX"}, {"adapter", "Amazon"}, {"bid", "high"}, {"adUnitId", "slot-1"}};
    Expected success = start;
    // The expected maps build on each other: success is start plus the time, written with two
    // decimals, and fail is success plus the error code and text. A change to start carries
    // through to all of them.
    success["time"] = "1.50";
    Expected fail = success;
    fail["errcode"] = "3";
    fail["errtext"] = "timeout";
    // The timeout event carries the time but neither error field, although the request holds code
    // 3 and the text "timeout".
    Expected noUnit = success;
    noUnit.erase("adUnitId");
    struct Case {
        std::function<void()> call;
        const char* event;
        Expected properties;
    };
    // The ad type shows only in the event name, and AppOpen is written as "unknown". These events
    // do not go through the ad families: the rewarded and banner cases are expected from
    // AppMetrica too.
    const Case cases[] = {
        {[&] { m->MediationInit("MAX", "12.1"); }, "med_sdk_init", init},
        {[&] { m->MediationInitSuccess("MAX", "12.1"); }, "med_sdk_init_success", init},
        {[&] { m->MediationInitFail("MAX", "12.1"); }, "med_sdk_init_error", init},
        {[&] { m->CustomAdapterRequestStart(with(AdType::RewardedVideo)); }, "custom_ad_reward_request",
         start},
        {[&] { m->CustomAdapterRequestSuccess(with(AdType::Interstitial)); }, "custom_ad_inter_response",
         success},
        {[&] { m->CustomAdapterRequestFail(with(AdType::Banner)); }, "custom_ad_banner_response_error", fail},
        {[&] { m->CustomAdapterRequestTimeout(with(AdType::AppOpen, "")); },
         "custom_ad_unknown_response_timeout", noUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ClearSent();
        c.call();
        // Both adapters registered a start-up object, whatever their ad families.
        for (RecordingAnalyticsService* s : {&Service<Wisp>(), &Service<AppMetrica>()}) {
            ASSERT_EQ(s->SentEvents.size(), 1u) << s->ServiceName();
            EXPECT_EQ(s->SentEvents[0].Name, c.event);
            EXPECT_EQ(TextsOf(s->SentEvents[0].Properties), c.properties);
            EXPECT_FALSE(s->SentEvents[0].Force);
        }
    }
}

TEST_F(TopicsFixture, EconomicsRemoteConfigServiceResponseAndConversionEvents) {
    Start();
    IServiceLocator& l = Orvix::ServiceLocator();
    auto remotes = l.Resolve<IRemoteConfigAnalyticsService>();
    auto responses = l.Resolve<IServiceResponseAnalyticsService>();
    auto user = l.Resolve<IUserAnalyticsService>();
    // The values are positional: 120 becomes "current_value" and 30 becomes "value". Both are
    // ints, so swapping them would compile.
    VirtualCurrencyAnalyticsParams coins{"coins", "buy", "shop", 120, 30, "soft"};
    const Expected currency{{"name", "coins"},        {"category", "buy"}, {"placement", "shop"},
                            {"current_value", "120"}, {"value", "30"},     {"type", "soft"}};
    Expected withBalance = currency;
    // All balances travel as one JSON text in a single property, not as a property for each
    // currency.
    withBalance["balance"] = R"({"coins":120,"gems":3})";
    struct Case {
        std::function<void()> call;
        const char* event;
        Expected properties;
    };
    // Row order matters here. Balances stay known once set, so with the spend row first the earn
    // event would carry "balance" as well and no longer match.
    const Case cases[] = {
        // No balances known yet: no "balance".
        {[&] { EconomicsEvents::Earn(coins); }, "virtual_currency_earn", currency},
        {[&] {
             // Setting the balances must not send an event itself, since the case allows exactly
             // one, the spend.
             EconomicsEvents::SetBalances({{"coins", 120}, {"gems", 3}});
             EconomicsEvents::Spend(coins);
         },
         "virtual_currency_spend", withBalance},
        {[&] { remotes->RemotesRequested("Firebase"); }, "remote_config_request", {{"source", "Firebase"}}},
        {[&] { remotes->RemotesResponse("Firebase", {{"k", "v"}}); },
         "remote_config_response",
         {{"source", "Firebase"}, {"config_params", R"({"k":"v"})"}}},
        {[&] { remotes->RemotesResponseError("Firebase", "Timeout"); },
         "remote_config_response_error",
         {{"source", "Firebase"}, {"error_type", "Timeout"}}},
        {[&] { remotes->RemotesUpdate("Firebase", {{"k", "w"}}); },
         "remote_config_update",
         {{"source", "Firebase"}, {"config_params", R"({"k":"w"})"}}},
        {[&] { responses->ResponseFromService("AppsFlyer", "conversion", 200, "ok"); },
         "service_response",
         {{"service_name", "AppsFlyer"}, {"request_name", "conversion"}, {"code", "200"}, {"message", "ok"}}},
        {[&] {
             // The conversion data keeps its own keys, and the service name is added beside them
             // as "_service". The boolean is compared in text form, "true".
             AnalyticsProperties data{{"af_status", AnalyticsValue(std::string("Organic"))},
                                      {"is_first_launch", AnalyticsValue(true)}};
             user->SendConversion("AppsFlyer", data);
         },
         "conversion_info",
         {{"_service", "AppsFlyer"}, {"af_status", "Organic"}, {"is_first_launch", "true"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ClearSent();
        c.call();
        for (RecordingAnalyticsService* s : {&Service<Wisp>(), &Service<AppMetrica>()}) {
            ASSERT_EQ(s->SentEvents.size(), 1u) << s->ServiceName();
            EXPECT_EQ(s->SentEvents[0].Name, c.event);
            EXPECT_EQ(TextsOf(s->SentEvents[0].Properties), c.properties);
            EXPECT_FALSE(s->SentEvents[0].Force);
        }
    }
}

TEST_F(TopicsFixture, ForegroundReportsTheRoundedSecondsSpentInTheBackground) {
    Start();
    const auto t0 = Engine::Clock::FromUtc(2024, 5, 1, 12);
    struct Case {
        double away;
        const char* reported;
    };
    // 90.6 gives 91 where cutting off would give 90, and 2.4 gives 2 where rounding up would give
    // 3. An absence of zero seconds is still reported, as "0".
    const Case cases[] = {{90.6, "91"}, {2.4, "2"}, {0.0, "0"}, {3600.0, "3600"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        ClearSent();
        // The clock is set before the switch to the background, so the absence starts at t0 in
        // every case and not at the time left by the case before.
        Engine::Clock::Set(t0);
        AppState::SetInBackground(true);
        EXPECT_TRUE(Service<Wisp>().SentEvents.empty());  // going away sends nothing
        // Converts the fractional seconds to the clock's own tick type, which keeps the .6 of 90.6
        // for the rounding under test.
        Engine::Clock::Set(t0 + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                    std::chrono::duration<double>(c.away)));
        AppState::SetInBackground(false);
        for (RecordingAnalyticsService* s : {&Service<Wisp>(), &Service<AppMetrica>()}) {
            // Looks at this event name alone, unlike the other tests, which check the whole list.
            // Being fatal, it also ensures that Find below has an event to return.
            ASSERT_EQ(s->Count("app_fg"), 1) << s->ServiceName();
            EXPECT_EQ(TextsOf(s->Find("app_fg")->Properties), (Expected{{"time_in_bg", c.reported}}));
        }
    }
    // A foreground report without a background one before it sends nothing.
    ClearSent();
    // The last case already returned to the foreground and had its 3600 seconds reported. That
    // report uses up the absence, so calling again directly finds nothing to send.
    Orvix::ServiceLocator().Resolve<IUserAnalyticsService>()->SendAppForeground();
    EXPECT_EQ(Service<Wisp>().Count("app_fg"), 0);
}

}  // namespace
