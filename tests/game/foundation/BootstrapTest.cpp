/*
 * Checks the boot sequence, which raises the load screen, gives an app-open ad its chance, creates
 * the root object and takes the load screen down. A fake ads manager stands in for the real one:
 * the tests change its flags or raise its events between stretches of simulated time. It has to be
 * registered before the Bootstrap component is added. What counts at the end is whether the root
 * exists, which ads were asked for, the stored first-launch key and the IsCanLoadAd flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/IAppOpenAdsManager.h"
#include "game/foundation/Bootstrap.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Engine;
using Game::Bootstrap;
using TestSupport::TestWorld;

namespace {

// Answers like an app-open ads manager; the test decides when the ad loads, fails or closes.
class FakeAppOpenAds final : public Game::IAppOpenAdsManager {
public:
    // Allowed starts true so that a later false shows that the boot switched it off.
    bool loaded = false, failed = false, allowed = true;
    // ShowAppOpenAd records the placement and raises no event, so an ad stays pending until the
    // test ends it.
    std::vector<std::string> shown;
    AdEvent closed, opened;

    bool IsOpenAdLoaded() const override { return loaded; }
    bool IsOpenAdFailed() const override { return failed; }
    bool IsAllowed() const override { return allowed; }
    void SetIsAllowed(bool a) override { allowed = a; }
    AdEvent& OnAdClosed() override { return closed; }
    AdEvent& OnAdOpened() override { return opened; }
    void ShowAppOpenAd(const std::string& placement) override { shown.push_back(placement); }
};

// Only the result varies between tests. The string getters return references, so they need a
// member to refer to that lives as long as the object.
struct Params final : OrvixSDK::IAdActionParams {
    OrvixSDK::AdActionResultType result;
    std::string empty;
    explicit Params(OrvixSDK::AdActionResultType r) : result(r) {}
    OrvixSDK::AdType GetAdType() const override { return OrvixSDK::AdType::AppOpen; }
    OrvixSDK::AdActionResultType ActionResultType() const override { return result; }
    int ErrorCode() const override { return 0; }
    const std::string& ErrorMessage() const override { return empty; }
    const std::string& MediationName() const override { return empty; }
    const std::string& AdNetworkName() const override { return empty; }
    const std::string& Placement() const override { return empty; }
    const std::string& CreativeId() const override { return empty; }
    const std::string& AdTypeName() const override { return empty; }
    int RetryCount() const override { return 0; }
    int ShowInSessionCount() const override { return 1; }
    int ShowInLifetimeCount() const override { return 1; }
    const OrvixSDK::AdReplacementData* GetAdReplacementData() const override { return nullptr; }
};

class BootstrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterTemplate("Root", [](World& w) { return w.CreateGameObject("Root"); });
        // A fatal failure in SetUp keeps the test body from running, so no test boots without the
        // SDK.
        ASSERT_TRUE(world.StartSdk());
    }
    // Boots with the fake manager registered (or none), as the scene would.
    Bootstrap* Boot(bool withManager) {
        if (withManager) Game::IAppOpenAdsManager::SetInstance(&ads);
        GameObject* go = world.CreateGameObject("Boot");
        loading = world.CreateGameObject("Loading", go->GetTransform());
        // Switched off first, so that finding it active later proves that the boot raised it.
        loading->SetActive(false);
        // The template and the load screen are set while the scope is open, before the boot makes
        // use of them.
        World::BuildScope scope(world);
        auto* boot = go->AddComponent<Bootstrap>();
        boot->SetRootTemplate("Root");
        boot->SetLoadScreen(loading);
        return boot;
    }
    bool RootCreated() { return world.Find("Root") != nullptr; }

    TestWorld world;
    FakeAppOpenAds ads;
    GameObject* loading = nullptr;
};

// The checks follow the order of the steps: no root at 0.15 s, the root under a load screen that
// is still up at 0.25 s, and the screen gone at 0.5 s.
TEST_F(BootstrapTest, WithoutAManagerTheRootFollowsAndTheLoadScreenGoes) {
    Bootstrap* boot = Boot(false);
    EXPECT_TRUE(loading->ActiveSelf()) << "shown while booting";
    world.RunSeconds(0.15);
    EXPECT_FALSE(RootCreated());
    world.RunSeconds(0.1);
    ASSERT_TRUE(RootCreated());
    EXPECT_EQ(world.Find("Root")->GetTransform()->Parent(), boot->GetTransform());
    EXPECT_TRUE(loading->ActiveSelf());
    world.RunSeconds(0.25);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_FALSE(Bootstrap::IsCanLoadAd()) << "no manager: the flag stays down";
}

TEST_F(BootstrapTest, FirstLaunchWithALoadedAdShowsNoneAndClearsTheFlag) {
    ads.loaded = true;
    Boot(true);
    world.RunFrames(2);
    // The fallback is 1, so a key that was never written reads as a first launch; 0 must have been
    // stored by the boot.
    EXPECT_EQ(PlayerPrefs::GetInt(Bootstrap::IsFirstLaunchKey, 1), 0);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_TRUE(Bootstrap::IsCanLoadAd());
    // Ads end up disallowed even though none was shown.
    EXPECT_FALSE(ads.allowed);
    world.RunSeconds(0.5);
    EXPECT_TRUE(RootCreated());
}

// Three things can end the wait: the closed event, an opened event that carries an error, and the
// manager's failed flag. The flag comes with no event, so the boot has to keep looking at it while
// it waits.
TEST(BootstrapSecondLaunch, ShowsTheAdAndWaitsForItsEnd) {
    struct Case {
        const char* name;
        void (*end)(FakeAppOpenAds&);
    };
    const Case cases[] = {
        {"closed", [](FakeAppOpenAds& a) { a.closed.Invoke(Params(OrvixSDK::AdActionResultType::Success)); }},
        {"error on open",
         [](FakeAppOpenAds& a) { a.opened.Invoke(Params(OrvixSDK::AdActionResultType::Error)); }},
        {"display failed", [](FakeAppOpenAds& a) { a.failed = true; }},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.RegisterTemplate("Root", [](World& wd) { return wd.CreateGameObject("Root"); });
        ASSERT_TRUE(w.StartSdk());
        // Marks this as a later launch. It has to be stored before the Bootstrap is added, or the
        // ad would be skipped as on a first launch.
        PlayerPrefs::SetInt(Bootstrap::IsFirstLaunchKey, 0);
        FakeAppOpenAds fake;
        fake.loaded = true;
        Game::IAppOpenAdsManager::SetInstance(&fake);
        {
            World::BuildScope scope(w);
            w.CreateGameObject("Boot")->AddComponent<Bootstrap>()->SetRootTemplate("Root");
        }
        w.RunSeconds(2);
        EXPECT_EQ(fake.shown, (std::vector<std::string>{"app_startup"})) << c.name;
        // An ad has been asked for but has not ended. The root must not appear, however long that
        // takes.
        EXPECT_EQ(w.Find("Root"), nullptr) << c.name << ": waits without a time limit";
        fake.opened.Invoke(Params(OrvixSDK::AdActionResultType::Success));  // on screen: keep waiting
        w.RunSeconds(1);
        EXPECT_EQ(w.Find("Root"), nullptr) << c.name;
        c.end(fake);
        w.RunSeconds(0.5);
        EXPECT_NE(w.Find("Root"), nullptr) << c.name;
        EXPECT_TRUE(Bootstrap::IsCanLoadAd()) << c.name;
        EXPECT_FALSE(fake.allowed) << c.name;
    }
}

TEST_F(BootstrapTest, TheAdHasTenSecondsOfRealTimeToLoad) {
    PlayerPrefs::SetInt(Bootstrap::IsFirstLaunchKey, 0);
    Boot(true);
    Time::SetTimeScale(0);  // the window is real time
    // Stops 0.2 s short of the ten-second window. With the time scale at 0, a wait in scaled time
    // would not advance at all.
    world.RunSeconds(9.8);
    ads.loaded = true;
    world.RunFrames(2);
    EXPECT_EQ(ads.shown.size(), 1u) << "loaded just inside the window: used";
}

TEST_F(BootstrapTest, AfterTenSecondsWithoutALoadBootGoesOn) {
    Boot(true);
    world.RunSeconds(10.1);
    EXPECT_TRUE(Bootstrap::IsCanLoadAd());
    // The load comes after the window has closed, so the boot no longer reacts to it and creates
    // the root without an ad.
    ads.loaded = true;
    world.RunSeconds(0.5);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_TRUE(RootCreated());
    // The key is lowered when an ad has loaded in time, which did not happen here, so the next
    // launch is again treated as the first.
    EXPECT_EQ(PlayerPrefs::GetInt(Bootstrap::IsFirstLaunchKey, 1), 1) << "still counts as a first launch";
}

}  // namespace
