// The advertising module's rules that whole sessions cannot reach: lock sets, the load-retry
// back-off, the replacement choice and the loading mask.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/advertising/AdActionParams.h"
#include "sdk/advertising/AdReplacementService.h"
#include "sdk/advertising/AdvertisingBlockerManager.h"
#include "sdk/advertising/AdvertisingInspectorInfo.h"
#include "sdk/advertising/AdvertisingManager.h"
#include "sdk/advertising/MaxAdSources.h"
#include "sdk/core/AdvertisingSettings.h"
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"
#include "support/TestWorld.h"

namespace {

using namespace OrvixSDK;
using namespace OrvixSDK::Module::Advertising;

// A lock is a set of reasons kept per ad type, so the type opens again only when its set becomes
// empty. The two events fire on the edges of that state, not on each call: three LockAd calls give
// one blocked event, and three UnlockAd calls give one unblocked event.
TEST(AdvertisingBlocker, ATypeStaysLockedUntilItsLastReasonGoes) {
    AdvertisingBlockerManager blocker;
    std::vector<AdType> blocked, unblocked;
    auto b = blocker.AdTypeBlocked().Subscribe([&](AdType t) { blocked.push_back(t); });
    auto u = blocker.AdTypeUnblocked().Subscribe([&](AdType t) { unblocked.push_back(t); });

    blocker.LockAd(AdType::Banner, "privacy_settings_show");
    blocker.LockAd(AdType::Banner, "privacy_settings_show");  // the same reason again changes nothing
    blocker.LockAd(AdType::Banner, AdBlockers::WebView);
    EXPECT_EQ(blocked, std::vector<AdType>{AdType::Banner});
    // Removing a reason that was not set must leave the other locks alone and raise no event.
    blocker.UnlockAd(AdType::Banner, "not a reason");
    blocker.UnlockAd(AdType::Banner, "privacy_settings_show");
    EXPECT_FALSE(blocker.IsAdAvailable(AdType::Banner)) << "one reason is left";
    EXPECT_TRUE(unblocked.empty());
    blocker.UnlockAd(AdType::Banner, AdBlockers::WebView);
    EXPECT_TRUE(blocker.IsAdAvailable(AdType::Banner));
    EXPECT_EQ(unblocked, std::vector<AdType>{AdType::Banner});

    // The earlier banner event is dropped so that the next comparison sees only what
    // LockAllAdTypes raises, including its order.
    blocked.clear();
    blocker.LockAllAdTypes(AdBlockers::Cmp);
    EXPECT_EQ(blocked, (std::vector<AdType>{AdType::RewardedVideo, AdType::Interstitial, AdType::Banner}));
    EXPECT_TRUE(blocker.IsAdAvailable(AdType::AppOpen)) << "app-open ads are not covered";
}

TEST(AdvertisingInspectorInfo, SaysPerTypeWhetherItIsOnAndWhatLocksIt) {
    TestSupport::TestWorld world;
    auto manager = std::make_shared<AdvertisingManager>();
    AdvertisingInspectorInfo info(manager);
    manager->LockAd(AdType::Banner, "privacy_settings_show");
    std::string text;
    info.DescribeForInspector(text);
    EXPECT_NE(text.find("  Interstitial: off\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Banner: off, locked by privacy_settings_show\n"), std::string::npos) << text;

    // The test gives up its own reference, and the description must then say the manager is gone.
    // The inspector info therefore may not keep the manager alive.
    manager.reset();
    // Cleared because the second check compares the whole text, not a part of it.
    text.clear();
    info.DescribeForInspector(text);
    EXPECT_EQ(text, "  not started\n");
}

TEST(AdvertisingLoadRetry, EachFailureInARowWaitsTwiceAsLongUpToAMinute) {
    // The wait grows with full rounds over the ad units, not with single failures. With 2 units, 4
    // failures are 2 full rounds, which gives 2^2 = 4 seconds, while 3 failures stop in the middle
    // of a round and give 0. With 1 unit every failure is a round, and the exponent stops at 6, so
    // 7 and 20 failures both wait 64 seconds.
    const struct {
        int failures, units;
        double seconds;
    } cases[] = {{1, 1, 2}, {2, 1, 4}, {3, 1, 8}, {4, 1, 16}, {5, 1, 32}, {6, 1, 64}, {7, 1, 64}, {20, 1, 64},
                 // with two units the other unit is tried at once before waiting
                 {1, 2, 0}, {2, 2, 2}, {3, 2, 0}, {4, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + " failures, " + std::to_string(c.units) + " units");
        EXPECT_DOUBLE_EQ(LoadRetryDelaySeconds(c.failures, c.units), c.seconds);
    }
}

// A provider with a fixed answer and a source with a last loaded record.
struct FakeSource final : IAdSource {
    AdType type;
    // Held as non-const so that the constructor can fill in the type and revenue. Callers get it
    // through LastLoadedAdParams as a pointer to const.
    std::shared_ptr<AbstractMediationAdActionParams> params = std::make_shared<AbstractMediationAdActionParams>();
    bool destroyed = false;
    explicit FakeSource(AdType t, double revenue) : type(t) {
        params->Type = t;
        params->RevenueUsd = revenue;
    }
    AdType Type() const override { return type; }
    // Constant on purpose: whether a case counts as loaded is decided by FakeProvider::available,
    // so the two must not be mixed up when adding cases.
    bool IsAdAvailable() const override { return true; }
    bool IsShowing() const override { return false; }
    std::shared_ptr<const IMediationAdActionParams> LastLoadedAdParams() const override { return params; }
    void LoadAd() override {}
    void Show(AdShowParameters) override {}
    void Hide(AdResultCallback) override {}
    bool CanBeDestroyed() const override { return true; }
    // Only records the call, so the object stays usable and the test can read the flag afterwards.
    void Destroy() override { destroyed = true; }
    void Tick(double) override {}
};
struct FakeProvider final : IAdvertisingProvider {
    AdType type;
    // Not owned. The source must outlive the provider, which holds in the test because the sources
    // are declared first and so destroyed last.
    FakeSource* source;
    bool available;
    std::string placement;
    FakeProvider(AdType t, FakeSource* s, bool a) : type(t), source(s), available(a) {}
    bool IsAdShowing() const override { return false; }
    AdType GetAdType() const override { return type; }
    const std::string& Placement() const override { return placement; }
    void Initialize(AdvertisingEvents&, AdvertisingBlockerManager&) override {}
    bool IsAdAvailable(const std::string&, bool) const override { return available; }
    bool TryGetAvailableAdSource(const std::string&, IAdSource*& out) const override {
        // The output is overwritten on failure too, so a caller cannot go on with a source left
        // from an earlier call.
        out = available ? source : nullptr;
        return available;
    }
    bool IsAdTypeEnabled() const override { return true; }
    void ShowAd(AdShowParameters) override {}
    void HideAd(AdResultCallback) override {}
};

// The comparison is strict: 0.02 against 0.02 keeps the video, and 0.021 against 0.02 replaces it.
// When no video is loaded revenue does not matter, and the kind is NoFill instead of Revenue.
TEST(AdReplacement, TheInterstitialIsChosenOnlyWhenItPaysStrictlyMoreOrTheVideoHasNothing) {
    const struct {
        const char* name;
        bool enabled, rewardedLoaded;
        double rewardedRevenue, interstitialRevenue;
        bool replaced;
        AdReplacementType kind;
    } cases[] = {
        {"replacement off", false, false, 0.02, 0.05, false, AdReplacementType::None},
        {"equal revenue keeps the video", true, true, 0.02, 0.02, false, AdReplacementType::None},
        {"the video pays more", true, true, 0.03, 0.02, false, AdReplacementType::None},
        {"the interstitial pays more", true, true, 0.02, 0.021, true, AdReplacementType::Revenue},
        {"no video loaded", true, false, 0, 0.01, true, AdReplacementType::NoFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, service and fakes are built anew for each case, so a destroyed source or a
        // changed switch cannot leak into the next one.
        auto remote = std::make_shared<OrvixSDK::Module::RemoteConfig::AdvertisingRemoteSettings>();
        remote->IsRewardedInterstitialReplaceEnabled.Android = c.enabled;
        remote->IsRewardedDestroyOnRevenueReplaceEnabled.Android = true;
        AdReplacementService service(remote);
        FakeSource rewardedSource(AdType::RewardedVideo, c.rewardedRevenue);
        FakeSource interstitialSource(AdType::Interstitial, c.interstitialRevenue);
        FakeProvider rewarded(AdType::RewardedVideo, &rewardedSource, c.rewardedLoaded);
        FakeProvider interstitial(AdType::Interstitial, &interstitialSource, true);
        std::shared_ptr<AdReplacementData> data;
        IAdSource* requestedSource = nullptr;
        IAdvertisingProvider* chosen =
            service.ChooseAdvertisingProvider(&rewarded, &interstitial, "MULTIPLY_BUTTON", data, requestedSource);
        // Providers are compared by address, since the service returns one of the pointers it was
        // given.
        EXPECT_EQ(chosen == &interstitial, c.replaced);
        // Missing data counts as None, so a case without replacement passes whether or not the
        // service creates a data object.
        EXPECT_EQ(data ? data->ReplacementType : AdReplacementType::None, c.kind);
        if (c.kind == AdReplacementType::Revenue) {
            // The video that lost is destroyed when the setting asks for it.
            service.TryDestroyAd(*data, &rewarded);
            EXPECT_TRUE(rewardedSource.destroyed);
        }
    }
}

// The mask starts at 7, with the interstitial as bit 2. Clearing it gives 7 & ~2 = 5, and setting
// it again gives 5 | 2 = 7.
TEST(AdvertisingSettingsMask, SettingTheLoadingStatusChangesOnlyThatTypesBit) {
    TestSupport::TestWorld world;
    AdvertisingSettings settings;
    std::vector<AdType> changes;
    auto s = settings.OnAdLoadingAllowanceChanged().Subscribe([&](AdType t) { changes.push_back(t); });
    // Reads the current mask and writes the whole of it back with one type's bits changed, because
    // the setter takes a full mask and not a single type.
    auto set = [&](AdType type, bool on) {
        const int32_t mask = static_cast<int32_t>(settings.ActiveLoadingAdModules());
        const int32_t bits = static_cast<int32_t>(type);
        settings.SetActiveLoadingAdModules(static_cast<AdType>(on ? (mask | bits) : (mask & ~bits)));
    };
    set(AdType::Interstitial, false);
    EXPECT_EQ(static_cast<int>(settings.ActiveLoadingAdModules()), 5) << "rewarded and banner stay";
    set(AdType::Interstitial, false);
    set(AdType::Interstitial, true);
    EXPECT_EQ(static_cast<int>(settings.ActiveLoadingAdModules()), 7);
    // Three calls are made, but the second clears a bit that is already clear, so two events
    // remain.
    EXPECT_EQ(changes.size(), 2u) << "a mask that does not change raises nothing";
    EXPECT_TRUE(settings.IsAdTypeEnabled(AdType::Banner));
    // 12 is 8 + 4. Bit 4 is in the mask 7 but bit 8 is not, so a check for any shared bit would
    // wrongly pass here.
    EXPECT_FALSE(settings.IsAdTypeEnabled(static_cast<AdType>(12)))
        << "every bit of the type must be supported";
}

}  // namespace
