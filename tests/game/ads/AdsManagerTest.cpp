// The game's ads manager and app-open manager over the SDK's advertising module and the
// simulated ad network: the cool-down, the callbacks of shown and failed ads, a second manager,
// and the app-open manager's flags.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdsManager.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimAdMediation.h"
#include "sdk/advertising/OrvixAdvertising.h"
#include "support/TestWorld.h"

namespace {

using Game::AdsManager;
using Game::AppOpenAdsManager;
using TestSupport::TestWorld;

// Each test starts with the SDK up, the manager added and one second already run. That second
// counts toward the cool-down, so the waits in the tests come on top of it.
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a null
        // manager.
        ASSERT_TRUE(world.StartSdk());
        manager = world.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        world.RunSeconds(1.0);  // the ads have loaded
    }
    Platform::SimAdMediation& Network() { return world.Module<Platform::SimAdMediation>(); }
    // Runs until the ad on screen closed by itself.
    void RunAd() { world.RunSeconds(6.0); }

    TestWorld world;
    TestSupport::LogCapture quiet;
    // Borrowed: the world created its object, and the pointer is good only while that object
    // lives.
    AdsManager* manager = nullptr;
};

// The set-up second counts here: 1 + 14.5 = 15.5 s is past the 15 s for reviews but short of the
// 20 s for interstitials, and 5 s more gives 20.5 s, past both.
TEST_F(AdsManagerTest, TheCoolDownHoldsBackInterstitialsAndReviewsAtLaunch) {
    EXPECT_FALSE(manager->IsCanShowInterstitial("WIN_LEVEL"));
    EXPECT_FALSE(manager->IsCanShowReview());
    int closed = 0;
    manager->ShowInterstitial("WIN_LEVEL", [&] { ++closed; });
    EXPECT_EQ(closed, 1) << "refused: the close callback runs at once";
    EXPECT_FALSE(Network().IsShowingFullScreenAd());
    world.RunSeconds(14.5);
    EXPECT_TRUE(manager->IsCanShowReview()) << "15 s";
    EXPECT_FALSE(manager->IsCanShowInterstitial("WIN_LEVEL"));
    world.RunSeconds(5.0);
    EXPECT_TRUE(manager->IsCanShowInterstitial("WIN_LEVEL")) << "20 s";
    // 20.5 s have run, yet the timer reads exactly 20, so it stops counting there instead of
    // growing on.
    EXPECT_FLOAT_EQ(manager->InterstitialTimer(), 20.0f) << "saturates at its ceiling";
}

TEST_F(AdsManagerTest, AShownInterstitialClosesOnceAndRestartsTheCoolDownAFailedOneDoesNot) {
    // Lifts the timer to its ceiling first; a show asked for during the cool-down would be refused
    // and its callback run at once.
    world.RunSeconds(20);
    int closed = 0;
    manager->ShowInterstitial("WIN_LEVEL", [&] { ++closed; });
    EXPECT_TRUE(Network().IsShowingFullScreenAd());
    EXPECT_EQ(closed, 0);
    RunAd();
    EXPECT_EQ(closed, 1);
    // RunAd lasts 6 s, so a reading under 2 shows that the reset came near the end of the ad. A
    // reset at its start that kept counting would read about 6.
    EXPECT_LT(manager->InterstitialTimer(), 2.0f) << "reset when the ad closed";

    // Fills the timer again, so that an unchanged 20 after the failed show means no reset took
    // place.
    world.RunSeconds(20);
    Platform::Knobs::Set("ads.show_failure", true);
    manager->ShowInterstitial("LEVEL_TRADE_FAIL", [&] { ++closed; });
    world.RunSeconds(0.5);
    EXPECT_EQ(closed, 2) << "a failed show calls the close callback too";
    EXPECT_FLOAT_EQ(manager->InterstitialTimer(), 20.0f) << "a failed show leaves the timer at its ceiling";
}

// Watching to the end runs both callbacks, once each. The timer was full before the show, so the
// refusal at the end can come only from a restart: at most 6 s have passed since, well short of
// 20.
TEST_F(AdsManagerTest, ARewardedVideoPaysWhenWatchedAndItsCloseHoldsBackTheNextInterstitial) {
    world.RunSeconds(20);
    ASSERT_TRUE(manager->IsCanShowRewarded("MULTIPLY_BUTTON"));
    int success = 0, closed = 0;
    manager->ShowRewardedVideo("MULTIPLY_BUTTON", [&] { ++success; }, [&] { ++closed; });
    RunAd();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(manager->IsCanShowInterstitial("WIN_LEVEL")) << "the rewarded close restarts the shared cool-down";
}

TEST_F(AdsManagerTest, ARewardedVideoThatFailsToShowNeverPays) {
    Platform::Knobs::Set("ads.show_failure", true);
    int success = 0, closed = 0;
    manager->ShowRewardedVideo("INVENTORY_ITEM", [&] { ++success; }, [&] { ++closed; });
    // The full length of an ad still runs, so that a success callback arriving late would be
    // counted.
    RunAd();
    EXPECT_EQ(success, 0);
    EXPECT_EQ(closed, 1);
}

// ShowRewarded takes a failure action where ShowRewardedVideo takes a close action: leaving early
// must run that one alone, and just once.
TEST_F(AdsManagerTest, ARewardedVideoClosedEarlyCallsOnlyTheFailureAction) {
    Platform::Knobs::Set("ads.rewarded_watch", "early");
    int success = 0, failure = 0;
    manager->ShowRewarded("INVENTORY_ITEM", [&] { ++success; }, [&] { ++failure; });
    RunAd();
    EXPECT_EQ(success, 0);
    EXPECT_EQ(failure, 1);
}

// The two waits bracket the time-out: no callback after 4 s, one after 4 + 2 = 6 s. A time-out
// moved outside that range makes this test fail.
TEST_F(AdsManagerTest, ANetworkThatNeverAnswersAShowDoesNotHoldTheGame) {
    world.RunSeconds(20);
    Platform::Knobs::Set("ads.never_answers", "show");
    int closed = 0;
    manager->ShowInterstitial("WIN_LEVEL", [&] { ++closed; });
    world.RunSeconds(4.0);
    EXPECT_EQ(closed, 0);
    world.RunSeconds(2.0);
    EXPECT_EQ(closed, 1) << "given up after the show time-out";
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsWorking) {
    Engine::GameObject* second = world.CreateGameObject("AdsManager (2)");
    second->AddComponent<AdsManager>();
    // The look-up waits two frames, which gives the second object time to be removed.
    world.RunFrames(2);
    EXPECT_EQ(world.Find("AdsManager (2)"), nullptr);
    EXPECT_EQ(AdsManager::GetInstance(), manager);
    world.RunSeconds(20);
    int closed = 0;
    manager->ShowInterstitial("WIN_LEVEL", [&] { ++closed; });
    RunAd();
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsManagerTest, TheBannerShowsOnceTheNetworkIsUpAndHidesWhileLocked) {
    EXPECT_TRUE(Network().IsBannerVisible());
    // No frame runs between the calls and the checks, so locking and unlocking must take effect at
    // once. Both calls name the same reason, which pairs the unlock with its lock.
    OrvixSDK::OrvixAdvertising::LockAd(OrvixSDK::AdType::Banner, "privacy_settings_show");
    EXPECT_FALSE(Network().IsBannerVisible());
    OrvixSDK::OrvixAdvertising::UnlockAd(OrvixSDK::AdType::Banner, "privacy_settings_show");
    EXPECT_TRUE(Network().IsBannerVisible());
}

TEST(AppOpenAdsManagerTest, AnEmptyAdUnitLeavesTheManagerInert) {
    TestWorld world;
    // The unit is two blanks, so a blank text has to count as empty. Load and show are still
    // called to prove they do nothing; even the failed flag stays down, because an inert manager
    // has not tried anything.
    AppOpenAdsManager& m = AppOpenAdsManager::Create("  ");
    world.RunSeconds(2.0);
    m.LoadAppOpenAd();
    m.ShowAppOpenAd("app_startup");
    world.RunSeconds(2.0);
    EXPECT_FALSE(m.IsInitialized());
    EXPECT_FALSE(m.IsAdReady());
    EXPECT_FALSE(m.IsOpenAdLoaded());
    EXPECT_FALSE(m.IsOpenAdFailed());
    EXPECT_TRUE(m.IsAllowed());
}

TEST(AppOpenAdsManagerTest, ShowsOnceAtATimeAndKeepsThePlacementOfTheAdOnScreen) {
    TestWorld world;
    TestSupport::LogCapture quiet;
    AppOpenAdsManager& m = AppOpenAdsManager::Create("a74c1e08d3b95f2e");
    world.RunSeconds(1.0);
    ASSERT_TRUE(m.IsInitialized());
    ASSERT_TRUE(m.IsOpenAdLoaded());
    m.LoadAppOpenAd();  // ready: only the flag
    std::string opened, closedAt;
    // Both handlers are in place before the show, so neither event can be missed. Each keeps the
    // placement it was given, which must be the first one even though a second show is asked for
    // in between.
    auto o = m.OnAdOpened().Subscribe([&](const OrvixSDK::IAdActionParams& p) { opened = p.Placement(); });
    auto c = m.OnAdClosed().Subscribe([&](const OrvixSDK::IAdActionParams& p) { closedAt = p.Placement(); });
    m.ShowAppOpenAd("app_startup");
    world.RunFrames(2);
    EXPECT_TRUE(m.IsOpenAdShowing());
    m.ShowAppOpenAd("app_return");  // ignored during the show
    EXPECT_EQ(m.CachedPlacement(), "app_startup");
    world.RunSeconds(6.0);
    EXPECT_EQ(opened, "app_startup");
    EXPECT_EQ(closedAt, "app_startup");
    EXPECT_TRUE(m.IsOpenAdClosed());
    EXPECT_FALSE(m.IsOpenAdShowing());
}

}  // namespace
