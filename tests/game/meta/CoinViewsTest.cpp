/*
 * Covers the on-screen currency numbers: the formatting rule, the 0.4 s count towards a new value,
 * and the components that feed coins from the profile into texts. A cash view separates its
 * target, set at once, from the shown value, which a tween moves as the world runs, so tests
 * compare the two between time steps. The listener pushes profile changes into such a view, while
 * the plain coin view rewrites its texts each frame. Profiles reach the system through stored
 * preferences, which must be written before the component wakes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/ProfileCurrencyListner.h"
#include "game/meta/UICashView.h"
#include "game/meta/UIProfileSystemCoinView.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

class CoinViewsTest : public ::testing::Test {
protected:
    // A fresh in-memory store per test, so a profile saved by one test cannot load in the next.
    void SetUp() override { Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>()); }

    UICashView* CreateCashView(const std::string& prefix = "") {
        // The open scope holds back Awake until the text and prefix are set.
        Engine::World::BuildScope scope(world);
        Engine::GameObject* go = Engine::UI::CreateObject("Cash");
        auto* view = go->AddComponent<UICashView>();
        view->SetValue(go->AddComponent<Engine::Text>());
        view->SetPrefix(prefix);
        return view;
    }
    PlayerProfileSystem* CreateProfile(int32_t coins) {
        PlayerData p;
        p.SetSoftCurrencyAmount_Property(coins);
        p.SetHardCurrencyAmount_Property(12345);
        // Stored before the component is added, because the system loads its profile as it wakes.
        // The fixed 12345 hard coins give the shortened text checked later.
        Engine::PlayerPrefs::SetString("profile.data", p.ToJson());
        return world.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
    }
    static const std::string& TextOf(UICashView* view) { return view->Value()->GetText(); }

    TestSupport::TestWorld world;
};

TEST_F(CoinViewsTest, TextRuleFollowsTheKiloFlag) {
    struct Case {
        int64_t value;
        bool kilo;
        const char* prefix;
        const char* expected;
    };
    // The prefix goes with the kilo form: {-1234, false, "x"} shows no "x". Below 1000 the kilo
    // flag leaves the number whole, and the decimals shrink as it grows: 1500 gives 1.50K but
    // 25000 gives 25K.
    const Case cases[] = {
        {1500, true, "$", "$1.50K"},  {1500, false, "$", "1500"}, {999, true, "", "999"},
        {-1234, false, "x", "-1234"}, {25000, true, "+", "+25K"}, {3000000, false, "", "3000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        UICashView* view = CreateCashView(c.prefix);
        // The last argument sets the value at once, so no count is running afterwards and no time
        // needs to pass.
        view->UpdateView(c.value, c.kilo, true);
        EXPECT_EQ(TextOf(view), c.expected);
        EXPECT_EQ(view->ValueLong(), c.value);
        EXPECT_FALSE(view->IsCounting());
        // The text overload puts the prefix before the words but leaves the numeric target alone.
        view->UpdateView("free");
        EXPECT_EQ(TextOf(view), std::string(c.prefix) + "free");
        EXPECT_EQ(view->Target(), c.value);
        world.DestroyImmediate(view->GetGameObject());
    }
}

TEST_F(CoinViewsTest, CountsToTheValueInFourTenthsOfASecond) {
    UICashView* view = CreateCashView();
    view->UpdateView(1000, false, false);
    // Half of the 0.4 s count: the value must lie strictly between the ends, and the text must
    // match it.
    world.RunSeconds(0.2);
    EXPECT_GT(view->ValueLong(), 0);
    EXPECT_LT(view->ValueLong(), 1000);
    EXPECT_EQ(TextOf(view), std::to_string(view->ValueLong()));
    EXPECT_TRUE(view->IsCounting());
    // The two extra frames absorb the rounding of time to whole frames.
    world.RunSeconds(0.2 + 2 * TestSupport::TestWorld::kFrame);
    EXPECT_EQ(view->ValueLong(), 1000);
    EXPECT_EQ(TextOf(view), "1000");
    EXPECT_FALSE(view->IsCounting());
}

TEST_F(CoinViewsTest, SameRequestTwiceRunsOneCount) {
    UICashView* view = CreateCashView();
    view->UpdateView(1000, false, false);
    world.RunSeconds(0.3);
    const int64_t shown = view->ValueLong();
    view->UpdateView(1000, false, false);  // would restart from `shown` and end later if taken
    // The first count ends at 0.4 s in total. One restarted at 0.3 s would run until 0.7 s and
    // still be counting here.
    world.RunSeconds(0.1 + 2 * TestSupport::TestWorld::kFrame);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(view->ValueLong(), 1000);
    EXPECT_FALSE(view->IsCounting());
}

TEST_F(CoinViewsTest, NewRequestCountsFromTheNumberOnScreen) {
    UICashView* view = CreateCashView();
    view->UpdateView(1000, false, false);
    world.RunSeconds(0.2);
    const int64_t shown = view->ValueLong();
    // Leaves enough room for two frames of the downward count to stay above zero.
    ASSERT_GT(shown, 100);
    view->UpdateView(0, false, false);
    EXPECT_EQ(view->Target(), 0);
    world.RunFrames(2);
    // Down from the number on screen, not from the old target of 1000.
    EXPECT_LE(view->ValueLong(), shown);
    EXPECT_GT(view->ValueLong(), 0);
    world.RunSeconds(0.45);
    EXPECT_EQ(view->ValueLong(), 0);
    EXPECT_EQ(TextOf(view), "0");
}

TEST_F(CoinViewsTest, DestroyedViewStopsItsCount) {
    UICashView* view = CreateCashView();
    view->UpdateView(500, false, false);
    world.RunFrames(2);
    ASSERT_EQ(world.Module<Engine::TweenManager>().ActiveCount(), 1);
    // Destruction is carried out at the end of a frame, so the tween count is read a little later.
    world.Destroy(view->GetGameObject());
    world.RunFrames(2);
    EXPECT_EQ(world.Module<Engine::TweenManager>().ActiveCount(), 0);
    // Lets the rest of the 0.4 s pass, when a leftover tween would write to the destroyed view.
    world.RunSeconds(0.5);
}

TEST_F(CoinViewsTest, ListenerCountsUpFromZeroToTheStoredCoins) {
    CreateProfile(2500);
    UICashView* view = CreateCashView("");
    ProfileCurrencyListner* listener = view->GetGameObject()->AddComponent<ProfileCurrencyListner>();
    listener->SetSoftCurrencyCashView(view);

    // A few frames let the listener find the profile and start the count, but are too short to
    // finish it.
    world.RunFrames(3);
    EXPECT_TRUE(listener->IsReady());
    EXPECT_EQ(view->Target(), 2500);
    EXPECT_TRUE(view->IsCounting());
    EXPECT_LT(view->ValueLong(), 2500);
    // Together with the three frames above this passes 0.4 s.
    world.RunSeconds(0.42);
    EXPECT_EQ(view->ValueLong(), 2500);
    EXPECT_EQ(TextOf(view), "2.50K");

    // Every change of the coins counts to the new amount.
    PlayerProfileSystem* profile = world.FindObjectOfType<PlayerProfileSystem>();
    // The change event sets the target within this call: 2500 - 500 = 2000. The shown number
    // follows over the next 0.4 s.
    profile->AddSoftCurrency(-500);
    EXPECT_EQ(view->Target(), 2000);
    world.RunSeconds(0.42);
    EXPECT_EQ(TextOf(view), "2.00K");
}

TEST_F(CoinViewsTest, ListenerWaitsForAProfileSystem) {
    UICashView* view = CreateCashView();
    ProfileCurrencyListner* listener = view->GetGameObject()->AddComponent<ProfileCurrencyListner>();
    listener->SetSoftCurrencyCashView(view);
    // With no profile to find, the listener must keep waiting and leave the view at its initial
    // target.
    world.RunSeconds(0.5);
    EXPECT_FALSE(listener->IsReady());
    EXPECT_EQ(view->Target(), 0);
}

TEST_F(CoinViewsTest, CoinViewWritesBothCurrenciesEveryFrame) {
    PlayerProfileSystem* profile = CreateProfile(980);
    Engine::Text *soft = nullptr, *hard = nullptr, *softOnlyText = nullptr;
    {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* go = Engine::UI::CreateObject("Coins");
        soft = Engine::UI::CreateObject("Soft", go->GetTransform())->AddComponent<Engine::Text>();
        hard = Engine::UI::CreateObject("Hard", go->GetTransform())->AddComponent<Engine::Text>();
        auto* coins = go->AddComponent<UIProfileSystemCoinView>();
        coins->SetSoftCurrencyAmountValue(soft);
        coins->SetHardCurrencyAmountValue(hard);
        // This view gets no hard currency text, so the missing one has to be skipped on each
        // update.
        auto* softOnly = Engine::UI::CreateObject("SoftOnly")->AddComponent<UIProfileSystemCoinView>();
        softOnlyText = softOnly->GetGameObject()->AddComponent<Engine::Text>();
        softOnly->SetSoftCurrencyAmountValue(softOnlyText);
    }

    world.RunFrames(1);
    EXPECT_EQ(soft->GetText(), "980");
    // 12345 is cut to three digits, 12.3K, while 980 is below 1000 and stays whole.
    EXPECT_EQ(hard->GetText(), "12.3K");
    EXPECT_EQ(softOnlyText->GetText(), "980");
    profile->AddSoftCurrency(20);
    world.RunFrames(1);
    EXPECT_EQ(soft->GetText(), "1.00K");
    // No currency event follows this overwrite, so the text can come back only because the view
    // writes it every frame.
    soft->SetText("tampered");
    world.RunFrames(1);
    EXPECT_EQ(soft->GetText(), "1.00K");
}

}  // namespace
