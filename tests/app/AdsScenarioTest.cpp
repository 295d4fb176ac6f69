// Ads in whole sessions: interstitials at the trade placements with the cool-down, the
// multiply button's rewarded video, show failures and no fill, read back from the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/foundation/PlayerData.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using nlohmann::json;
using TestSupport::TraceLines;

// Each test plays a scripted session through Content::RunSession and then judges it from the trace
// lines it left. The fixtures first write player preferences into a temporary directory, and the
// session is handed that same directory, so saving them has to come before the run. Knobs steer
// the simulated ad network, and the script of waits, taps and flicks sets the timing. Lookups give
// a line's index or -1, so comparing two indices checks the order of two events.
const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
const std::string kStart = kUI + "MAIN_MENU_PANEL/Root/StartButton";
const std::string kStrip = kUI + "GAMEPLAY_PANEL/Root/InventoryStrip";
const std::string kMultiply = kUI + "LEVEL_COMPLETE_PANEL/Root/MultiplyButton";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

// The nested braces make a JSON object, here {"wait": s}: nlohmann turns a list of pairs whose
// first parts are strings into an object, not an array.
json Wait(double s) { return {{"wait", s}}; }
json Tap(const std::string& path) { return {{"tap", path}}; }

// GoogleTest builds a new fixture for each test, so preferences and trace lines carry over only
// between Play calls inside one test.
class AdsScenario : public ::testing::Test {
protected:
    AdsScenario() {
        // Past the tutorial: the next trade is a real one, with its ads.
        Engine::FilePrefsStore store(data.Path());
        store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        // The session gets only the directory path, so the flag has to be on disk before Play
        // runs.
        store.Save();
    }

    // Wraps the steps in a fixed opening and a closing quit. The opening waits add 1.0 + 2.5 = 3.5
    // s, which count towards the ad cool-down and have to be included when a test picks its own
    // waits.
    void Play(std::vector<json> steps, std::vector<std::string> knobs = {}, uint32_t seed = 1) {
        std::vector<json> script{Wait(1.0), Tap(kStart), Wait(2.5)};
        script.insert(script.end(), steps.begin(), steps.end());
        script.push_back({{"quit", true}});
        Content::SessionOptions session;
        // With no app-open fill, start-up ads stay out of these sessions, so a search for a show
        // at any placement concerns the trade and button ads alone.
        session.knobs = {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"};
        session.knobs.insert(session.knobs.end(), knobs.begin(), knobs.end());
        session.dataDir = data.Path();
        session.seed = seed;
        // A ceiling of 7200 frames, two minutes at 60 frames a second, ends a session whose script
        // does not get to its quit.
        session.maxFrames = 60 * 120;
        session.script = std::move(script);
        Content::RunSession(std::move(session));
    }
    // Passing the index of an earlier event as `after` ties the result to that event, so an older
    // line of the same kind is not picked up.
    int Ad(const char* event, const char* placement, int after = 0) const {
        return trace.Find({{"kind", "ad"}, {"event", event}, {"placement", placement}}, after);
    }
    int Failed() const { return trace.Find({{"kind", "level"}, {"event", "failed"}}); }
    // Two empty Plus presses make the bot cancel.
    static std::vector<json> BotCancels(double waitFirst) {
        // The last wait has to cover the bot's cancel, the ad if there is one, and the level's
        // failure, because Play quits right after it.
        return {Wait(waitFirst), Tap(kTable + "/PlayerPlusButton"), Wait(2), Tap(kTable + "/PlayerPlusButton"),
                Wait(9)};
    }
    // A good trade: two toys a side, then the deal.
    static std::vector<json> Deal() {
        // One toy comes from each of two tabs, so the strip has to switch tabs before the second
        // flick. The waits before the accept tap add up to 3 + 0.5 + 3 + 4 = 10.5 s, a sum the
        // cool-down timing of the win test builds on.
        return {{{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}}, Wait(3),
                Tap(kStrip + "/TabBar/PopItsTab"), Wait(0.5),
                {{"flick", {{"from", kStrip + "/PopItsRoot/Content/RainbowPopIt"}, {"dy", 0.45}}}}, Wait(3),
                Tap(kTable + "/PlayerPlusButton"), Wait(4), Tap(kTable + "/PlayerAcceptButton"), Wait(10)};
    }

    // Members are built before the constructor's body runs, so the directory already exists when
    // the preferences are written there.
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
};

TEST_F(AdsScenario, ABadTradeShowsItsInterstitialOnceTheCoolDownAllowsAndFailsAfterItCloses) {
    // The first Plus press comes after 3.5 + 18 = 21.5 s of waits, past the 20 s cool-down.
    Play(BotCancels(18));
    const int show = Ad("show", "BOT_TRADE_FAIL");
    ASSERT_GE(show, 0) << "20 s after launch the cool-down allows the interstitial";
    EXPECT_EQ(trace.lines[static_cast<size_t>(show)]["type"], "Interstitial");
    const int opened = Ad("opened", "BOT_TRADE_FAIL", show);
    const int closed = Ad("closed", "BOT_TRADE_FAIL", opened);
    ASSERT_GT(opened, show);
    ASSERT_GT(closed, opened);
    EXPECT_NEAR(trace.Time(closed) - trace.Time(opened), 5.0, 0.1) << "headless, the ad closes after its duration";
    EXPECT_GT(Failed(), closed) << "the level fails after the ad closed";
    // A panel that never appears gives -1, which fails this comparison too.
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "LEVEL_FAILED_PANEL"}}, closed), closed);
}

TEST_F(AdsScenario, DuringTheCoolDownATradeFailShowsNoAd) {
    // All waits of this session add up to 3.5 + 0.5 + 2 + 9 = 15 s, so the trade fails well inside
    // the 20 s cool-down.
    Play(BotCancels(0.5));
    EXPECT_EQ(trace.Find({{"kind", "ad"}, {"event", "show"}}), -1);
    EXPECT_GE(Failed(), 0) << "the level fails at once";
}

TEST_F(AdsScenario, AFailedShowOrNoFillLetsTheLevelFailOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> knobs;
        // Whether a show is traced at all: without fill there is nothing to show, while a network
        // that stays silent has still been asked and has to end in show_failed.
        bool shows;
    };
    const Case cases[] = {
        {"show failure", {"ads.show_failure=true"}, true},
        {"no fill", {"ads.fill_rate.interstitial=0"}, false},
        {"network that never answers a show", {"ads.never_answers=show"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace keeps growing over the runs of one test. Without this, the "no fill" case
        // would find the show line of the case before it.
        trace.lines.clear();
        Play(BotCancels(18), c.knobs);
        EXPECT_EQ(Ad("show", "BOT_TRADE_FAIL") >= 0, c.shows);
        EXPECT_EQ(Ad("closed", "BOT_TRADE_FAIL"), -1);
        if (c.shows) {
            EXPECT_GE(Ad("show_failed", "BOT_TRADE_FAIL"), 0);
        }
        // Exactly one, since a failed show must neither block the level's failure nor trigger it
        // twice.
        EXPECT_EQ(trace.All({{"kind", "level"}, {"event", "failed"}}).size(), 1u);
        EXPECT_GE(trace.Find({{"kind", "panel"}, {"type", "LEVEL_FAILED_PANEL"}}), 0) << "the flow goes on";
        // Start again from a player past the tutorial.
        Engine::FilePrefsStore store(data.Path());
        // Wiping the store also drops the tutorial flag, so it is set again before saving;
        // otherwise the next case would not start past the tutorial.
        store.DeleteAll();
        store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        store.Save();
    }
}

TEST_F(AdsScenario, AWinShowsItsInterstitialThenTheMultiplyVideoPaysWhenWatchedToTheEnd) {
    // The accept tap then follows 3.5 + 6 + 10.5 = 20 s of waits; without these 6 s it would come
    // at 14 s.
    std::vector<json> steps{Wait(6)};  // the deal then closes after the cool-down
    for (json& step : Deal()) steps.push_back(step);
    steps.push_back(Wait(5));
    steps.push_back(Tap(kMultiply));
    steps.push_back(Wait(8));
    Play(steps, {}, 2);
    const int win = Ad("show", "WIN_LEVEL");
    ASSERT_GE(win, 0);
    const int won = trace.Find({{"kind", "level"}, {"event", "won"}});
    EXPECT_GT(won, Ad("closed", "WIN_LEVEL")) << "the level is won after the ad";
    // Searching from the won line makes sure the video belongs to the button press after the win.
    const int video = Ad("show", "MULTIPLY_BUTTON", won);
    ASSERT_GT(video, won);
    EXPECT_EQ(trace.lines[static_cast<size_t>(video)]["type"], "RewardedVideo");
    const int rewarded = Ad("rewarded", "MULTIPLY_BUTTON", video);
    ASSERT_GT(rewarded, video);
    const int paid = trace.Find({{"kind", "multiply"}}, rewarded);
    ASSERT_GT(paid, rewarded);
    // Counted over the whole trace, so a payment before the reward would show up here as well.
    EXPECT_EQ(trace.All({{"kind", "multiply"}}).size(), 1u) << "paid once";
}

TEST_F(AdsScenario, AMultiplyVideoClosedEarlyPaysNothingAndBringsTheButtonsBack) {
    std::vector<json> steps = Deal();
    steps.push_back(Tap(kMultiply));
    steps.push_back(Wait(6));
    steps.push_back(Tap(kMultiply));  // back again after the focus returned: a second try
    steps.push_back(Wait(6));
    Play(steps, {"ads.rewarded_watch=early"}, 2);
    const std::vector<json> shows = trace.All({{"kind", "ad"}, {"event", "show"}, {"placement", "MULTIPLY_BUTTON"}});
    // A second show needs a second working tap: had the button stayed away, only one would be
    // traced.
    EXPECT_EQ(shows.size(), 2u) << "the button came back after the first video";
    EXPECT_EQ(trace.Find({{"kind", "ad"}, {"event", "rewarded"}}), -1);
    EXPECT_EQ(trace.Find({{"kind", "multiply"}}), -1);
    EXPECT_GE(Ad("closed", "MULTIPLY_BUTTON"), 0);
}

TEST_F(AdsScenario, AToyForAVideoIsTheirsOnceTheVideoWasWatched) {
    const std::string toy = "StrawberryMilkSquish";  // one video buys it
    Play({Wait(0.5), Tap(kStrip + "/SquishesRoot/Content/" + toy + "/Rewarded/RewardedButton"), Wait(7)});
    const int shown = Ad("show", "INVENTORY_ITEM");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(trace.lines[static_cast<size_t>(shown)]["type"], "RewardedVideo");
    ASSERT_GT(Ad("rewarded", "INVENTORY_ITEM", shown), shown);
    // Opened after the session has ended, so it reads what was really saved to disk and not the
    // state of the running game.
    Engine::FilePrefsStore stored(data.Path());
    const Engine::PrefsValue* profile = stored.Find("profile.data");
    ASSERT_TRUE(profile);
    Game::PlayerData saved;
    ASSERT_TRUE(Game::PlayerData::TryParse(std::get<std::string>(*profile), saved));
    // Amounts are summed because the inventory is a list, and more than one entry may carry the
    // same name.
    int owned = 0;
    for (auto& item : saved.PlayerInventory.PlayerItems)
        if (item.ShopItemName == toy) owned += item.Amount;
    EXPECT_GE(owned, 1) << "the toy is owned";
}

}  // namespace

namespace {

// The app-open ad: once at start-up behind the loading screen (not at the very first launch),
// and on a return to the app only while the start-up attempt has not ended.
class AppOpenScenario : public ::testing::Test {
protected:
    void Launch(std::vector<json> script, bool firstLaunch, double seconds = 10) {
        // A fresh directory has no is_first_launch entry and so counts as the first launch;
        // storing 0 makes the session a later one.
        if (!firstLaunch) {
            Engine::FilePrefsStore store(data.Path());
            store.Set("is_first_launch", int32_t{0});
            store.Save();
        }
        script.push_back(Wait(seconds));
        script.push_back({{"quit", true}});
        Content::SessionOptions session;
        // Unlike in the trade sessions, the app-open fill rate is left alone here, because these
        // tests need that ad.
        session.knobs = {"privacy.pre_accepted=true"};
        session.dataDir = data.Path();
        session.seed = 1;
        session.maxFrames = 60 * 60;
        session.script = std::move(script);
        Content::RunSession(std::move(session));
    }
    int AppOpen(const char* event, const char* placement) const {
        return trace.Find({{"kind", "ad"}, {"event", event}, {"type", "AppOpen"}, {"placement", placement}});
    }

    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
};

TEST_F(AppOpenScenario, ALaterLaunchShowsTheStartUpAdBehindTheLoadingScreen) {
    Launch({}, false);
    const int shown = AppOpen("show", "app_startup");
    const int closed = AppOpen("closed", "app_startup");
    ASSERT_GE(shown, 0);
    ASSERT_GT(closed, shown);
    const int hidden = trace.Find({{"kind", "boot"}, {"step", "loading_hidden"}});
    EXPECT_GT(hidden, closed) << "the game appears after the ad";
    const int impression = trace.Find({{"kind", "ad"}, {"event", "impression"}, {"type", "AppOpen"}});
    ASSERT_GE(impression, 0);
    // Its revenue reaches AppsFlyer's own revenue call in the same frame, as paid through MAX.
    const int revenue =
        trace.Find({{"kind", "analytics"}, {"service", "AppsFlyer"}, {"event", "logAdRevenue"}}, AppOpen("opened", "app_startup"));
    ASSERT_GE(revenue, 0);
    const auto& line = trace.lines[static_cast<size_t>(revenue)];
    EXPECT_EQ(line["frame"], trace.lines[static_cast<size_t>(impression)]["frame"]);
    EXPECT_EQ(line["parameters"]["mediationNetwork"], 3);
    EXPECT_EQ(line["parameters"]["currencyIso4217Code"], "USD");
}

TEST_F(AppOpenScenario, TheFirstLaunchShowsNoneAndAReturnAfterBootShowsNone) {
    // The app goes to the background only after 3 s, when the boot is over, and 3 s more remain
    // for a wrong ad to appear.
    Launch({Wait(3), {{"background", 1.0}}}, true, 3);
    EXPECT_EQ(AppOpen("show", "app_startup"), -1) << "never at the very first launch";
    EXPECT_EQ(AppOpen("show", "app_return"), -1) << "the start-up attempt has ended";
}

TEST_F(AppOpenScenario, AReturnWhileTheGameStillBootsShowsTheReturnAd) {
    // Going to the background is the very first step, so the return falls into the boot. As a
    // first launch it has no start-up ad of its own that could be mistaken for the return ad.
    Launch({{{"background", 0.1}}}, true);
    const int shown = AppOpen("show", "app_return");
    ASSERT_GE(shown, 0);
    EXPECT_GT(AppOpen("closed", "app_return"), shown);
    EXPECT_GE(trace.Find({{"kind", "boot"}, {"step", "loading_hidden"}}), 0) << "the game still starts";
}

}  // namespace
