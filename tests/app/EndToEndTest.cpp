#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/foundation/ContentAssets.h"
#include "game/foundation/GameConfig.h"
#include "game/foundation/PlayerData.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using TestSupport::TraceLines;

std::vector<nlohmann::json> Script(const char* text) {
    return nlohmann::json::parse(text).get<std::vector<nlohmann::json>>();
}

constexpr const char* kStartButton =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";

TEST(EndToEnd, FirstLaunchToTheTableThenRelaunchKeepsTheLevelAndTheTutorial) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    {
        TraceLines trace;
        Content::SessionOptions first;
        first.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        first.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
        first.dataDir = data.Path();
        first.seed = 7;
        first.maxFrames = 60 * 60;
        first.script = Script((std::string(R"([{"wait": 1.0}, {"tap": ")") + kStartButton +
                               R"("}, {"wait": 2.5}, {"quit": true}])")
                                  .c_str());
        Content::RunSession(std::move(first));

        // Boot: the SDK first, then the reminders, then the root object and the main menu.
        int sdk = trace.Find({{"kind", "boot"}, {"step", "sdk_ready"}});
        int reminder = trace.Find({{"kind", "notification"}});
        int menu = trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}});
        int created = trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 0}});
        ASSERT_GE(sdk, 0);
        ASSERT_GT(reminder, sdk);
        EXPECT_EQ(trace.Count("notification"), 7) << "one reminder a day for a week";
        ASSERT_GT(menu, reminder);
        ASSERT_GE(created, 0);
        EXPECT_GT(trace.Find({{"kind", "boot"}, {"step", "loading_hidden"}}), menu);

        // The tap on the start button: the camera flies to the table, then the level starts.
        int tap = trace.Find({{"kind", "script"}, {"op", "tap"}});
        int gameplay = trace.Find({{"kind", "panel"}, {"type", "GAMEPLAY_PANEL"}}, tap);
        int started = trace.Find({{"kind", "level"}, {"event", "started"}, {"index", 0}}, tap);
        int report = trace.Find({{"kind", "report"}, {"report", "level_start"}, {"level", 1}}, tap);
        ASSERT_GT(tap, menu);
        ASSERT_GT(gameplay, tap);
        ASSERT_GE(started, 0);
        ASSERT_GE(report, 0);
        EXPECT_GT(trace.lines[static_cast<size_t>(started)]["t"].get<double>() -
                      trace.lines[static_cast<size_t>(tap)]["t"].get<double>(),
                  0.5)
            << "the camera flight takes its time before the level starts";
        EXPECT_GE(trace.Find({{"kind", "script"}, {"op", "quit"}}), started);
    }
    {
        TraceLines trace;
        Content::SessionOptions again;
        again.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        again.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
        again.dataDir = data.Path();
        again.maxFrames = 90;
        Content::RunSession(std::move(again));
        EXPECT_GE(trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 0}}), 0)
            << "the same level index is loaded";
        EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 1}}), -1);
    }
    // A clean boot and trade start log no error.
    for (auto& line : quiet.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
    // What the two runs left on disk.
    Engine::FilePrefsStore stored(data.Path());
    const Engine::PrefsValue* tutorial = stored.Find("IsNeedTutorial_TRADING_GAME");
    EXPECT_TRUE(!tutorial || std::get<int32_t>(*tutorial) == 1) << "the trading tutorial is still to come";
    const Engine::PrefsValue* profile = stored.Find("profile.data");
    ASSERT_NE(profile, nullptr);
    Game::PlayerData data2;
    ASSERT_TRUE(Game::PlayerData::TryParse(std::get<std::string>(*profile), data2));
    EXPECT_EQ(data2.GameInfo.CurrentLevelID, 0);
}

}  // namespace

namespace {

// The first-launch tutorial trade, played as a player would: a flick lifts a toy out of the
// inventory strip onto the table, the bot answers, Plus, then Accept closes the deal, the
// closing show runs and the level is won.
TEST(EndToEnd, TheTutorialTradeIsWonThroughThePointer) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    const std::string strip =
        "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip";
    const std::string table = "Boot/GameRoot/Levels/Level_1";
    nlohmann::json script = nlohmann::json::array({
        {{"wait", 1.0}},
        {{"tap", kStartButton}},
        {{"wait", 2.5}},
        {{"flick", {{"from", strip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
        {{"wait", 4.0}},
        {{"tap", table + "/PlayerPlusButton"}},
        {{"wait", 4.0}},
        {{"tap", table + "/PlayerAcceptButton"}},
        {{"wait", 3.0}},
        {{"quit", true}},
    });
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 60;
    session.script = script.get<std::vector<nlohmann::json>>();
    Content::RunSession(std::move(session));

    for (auto& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
    int flick = trace.Find({{"kind", "script"}, {"op", "flick"}});
    int accept = trace.Find({{"kind", "script"}, {"step", 7}});
    int won = trace.Find({{"kind", "level"}, {"event", "won"}, {"index", 0}});
    ASSERT_GE(flick, 0);
    ASSERT_GT(won, accept) << "the deal closes on the player's Accept";
    EXPECT_GE(trace.Find({{"kind", "vibration"}}, flick), 0) << "the bot's toy landed on the table";
    // The bot guides: the player's buttons start off (the level's start and the bot's both switch
    // them off), the bot's first toy lights Plus alone, its second (the answer to Plus) lights
    // Accept and Cancel.
    std::vector<nlohmann::json> lit;
    for (auto& line : trace.All({{"kind", "trade"}, {"event", "buttons"}}))
        lit.push_back({line["plus"], line["accept"], line["cancel"]});
    const std::vector<nlohmann::json> guided{
        {false, false, false}, {false, false, false}, {true, false, false}, {false, true, true}};
    EXPECT_EQ(lit, guided);
    const int plusLit = trace.Find({{"kind", "trade"}, {"event", "buttons"}, {"plus", true}});
    EXPECT_GT(plusLit, trace.Find({{"kind", "trade"}, {"event", "toy"}, {"side", "bot"}}));
    // The tutorial's hint finger shows with the level and goes once the toy left the strip.
    const int hint = trace.Find({{"kind", "tutorial"}, {"event", "trading_shown"}});
    ASSERT_GE(hint, 0);
    EXPECT_LT(hint, flick);
    EXPECT_GT(trace.Find({{"kind", "tutorial"}, {"event", "swipe_done"}}, flick), flick);
    EXPECT_EQ(trace.Find({{"kind", "gameplay"}, {"event", "emoji"}}), -1)
        << "the tutorial bot shows no emoji";
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "LEVEL_COMPLETE_PANEL"}}, won), won);
    EXPECT_GT(trace.Find({{"kind", "report"}, {"report", "level_completed"}, {"win", true}}), accept);
    EXPECT_GT(trace.Find({{"kind", "prefs"}, {"key", "IsNeedTutorial_TRADING_GAME"}}, accept), accept)
        << "winning the tutorial ends it";

    // On disk: the squish the player gave is gone but stays unlocked, and the bot's toys (on this
    // seed, two more Rainbow Pop-Its to the one a new player owns) arrived.
    Engine::FilePrefsStore stored(data.Path());
    Game::PlayerData profile;
    ASSERT_TRUE(Game::PlayerData::TryParse(std::get<std::string>(*stored.Find("profile.data")), profile));
    auto amount = [&](const std::string& name) {
        for (auto& item : profile.PlayerInventory.PlayerItems)
            if (item.ShopItemName == name) return item.Amount;
        return 0;
    };
    EXPECT_EQ(amount("PeachSquish"), 0);
    EXPECT_TRUE(profile.PlayerInventory.PlayerOnceOned("PeachSquish"));
    EXPECT_EQ(amount("RainbowPopIt"), 3);
}

}  // namespace

namespace {

// The tutorial trade of seed 3 again, then the result panels as a player goes through them:
// the decline button of the level-complete panel (it appears NoThanksDelay seconds after the
// panel) lets the coins fly and the prize is credited when the first one lands, then the next
// level starts; a Cancel there fails it, the failed panel's continue starts the level after,
// and a second Cancel and the failed panel's home button bring the main menu back.
TEST(EndToEnd, WinContinueThenFailTwiceThroughTheResultPanels) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    const std::string ui = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
    const std::string strip = ui + "GAMEPLAY_PANEL/Root/InventoryStrip";
    const std::string levels = "Boot/GameRoot/Levels/";
    nlohmann::json script = nlohmann::json::array({
        {{"wait", 1.0}}, {{"tap", kStartButton}},
        {{"wait", 2.5}}, {{"flick", {{"from", strip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
        {{"wait", 4.0}}, {{"tap", levels + "Level_1/PlayerPlusButton"}},
        {{"wait", 4.0}}, {{"tap", levels + "Level_1/PlayerAcceptButton"}},
        {{"wait", 7.0}}, {{"tap", ui + "LEVEL_COMPLETE_PANEL/Root/NoThanksButton"}},  // step 9
        {{"wait", 3.0}}, {{"tap", levels + "Level_2/PlayerCancelButton"}},            // step 11
        {{"wait", 2.0}}, {{"tap", ui + "LEVEL_FAILED_PANEL/Root/ContinueButton"}},    // step 13
        {{"wait", 3.0}}, {{"tap", levels + "Level_3/PlayerCancelButton"}},            // step 15
        {{"wait", 2.0}}, {{"tap", ui + "LEVEL_FAILED_PANEL/Root/MainMenuButton"}},    // step 17
        {{"wait", 1.0}}, {{"quit", true}},
    });
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 60;
    session.script = script.get<std::vector<nlohmann::json>>();
    Content::RunSession(std::move(session));
    Game::ContentAssets::SetRootDirectory((Content::ContentDirectory() / "assets").string());
    const Game::GameConfig config = Game::GameConfig::Load();

    for (auto& line : trace.lines) ASSERT_FALSE(line.contains("error")) << line.dump();
    auto at = [&](int i) { return trace.lines[static_cast<size_t>(i)]; };
    auto time = [&](int i) { return at(i)["t"].get<double>(); };

    // The win shows the prize: the minimum reward, plus the profit of a good trade.
    int won = trace.Find({{"kind", "level"}, {"event", "won"}, {"index", 0}});
    int shown = trace.Find({{"kind", "panel"}, {"type", "LEVEL_COMPLETE_PANEL"}}, won);
    int prize = trace.Find({{"kind", "prize"}}, shown);
    ASSERT_GT(won, 0);
    ASSERT_GT(shown, won);
    ASSERT_GT(prize, shown);
    const int player = at(prize)["player_value"], bot = at(prize)["bot_value"];
    const bool good = player < bot;
    EXPECT_EQ(at(prize)["good_trade"], good);
    EXPECT_EQ(at(prize)["headline"], good ? "AMAZING!" : "GOOD\nTRADE!");
    const int amount = at(prize)["amount"];
    EXPECT_EQ(amount, config.MinLevelReward + (good ? bot - player : 0));

    // The decline button: not there before NoThanksDelay, pressed after it.
    int tap = trace.Find({{"kind", "script"}, {"step", 9}});
    ASSERT_GT(tap, prize);
    EXPECT_GE(time(tap) - time(shown), config.AdsConfig.NoThanksDelay);

    // The burst: the prize arrives with the first coin, then the next level is created and started.
    int burst = trace.Find({{"kind", "effect"}, {"event", "coins"}}, tap);
    int first = trace.Find({{"kind", "effect"}, {"event", "first_coin"}}, burst);
    int done = trace.Find({{"kind", "effect"}, {"event", "done"}}, first);
    ASSERT_GT(burst, tap);
    ASSERT_GT(first, burst);
    ASSERT_GT(done, first);
    EXPECT_GT(time(first) - time(burst), 0.25) << "coin 0 spreads, hovers and travels first";
    int before = -1;
    for (int i = 0; i < first; ++i)
        if (at(i)["kind"] == "coins") before = i;
    ASSERT_GE(before, 0);
    int credited = trace.Find({{"kind", "coins"}}, burst);
    ASSERT_GT(credited, first) << "no coins before the first coin lands";
    EXPECT_EQ(time(credited), time(first));
    EXPECT_EQ(at(credited)["soft"].get<int>(), at(before)["soft"].get<int>() + amount);
    EXPECT_EQ(trace.Find({{"kind", "coins"}}, credited + 1),
              trace.Find({{"kind", "coins"}, {"soft", at(credited)["soft"]}}, credited + 1))
        << "paid once";
    int created = trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 1}}, done);
    int started = trace.Find({{"kind", "level"}, {"event", "started"}, {"index", 1}}, created);
    ASSERT_GT(created, done);
    ASSERT_GT(started, created);
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "GAMEPLAY_PANEL"}}, created), created);

    // Cancel fails the level; the failed panel's continue creates and starts the next one.
    int cancel = trace.Find({{"kind", "script"}, {"step", 11}});
    int failed = trace.Find({{"kind", "level"}, {"event", "failed"}, {"index", 1}}, cancel);
    ASSERT_GT(failed, started);
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "LEVEL_FAILED_PANEL"}}, failed), cancel);
    int again = trace.Find({{"kind", "script"}, {"step", 13}});
    int created2 = trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 2}}, again);
    ASSERT_GT(again, failed);
    ASSERT_GT(created2, again);
    EXPECT_GT(trace.Find({{"kind", "level"}, {"event", "started"}, {"index", 2}}, created2), created2);

    // The second fail, then home: the level after is created but not started, the menu shows.
    int failed2 = trace.Find({{"kind", "level"}, {"event", "failed"}, {"index", 2}}, created2);
    int home = trace.Find({{"kind", "script"}, {"step", 17}});
    ASSERT_GT(failed2, created2);
    ASSERT_GT(home, failed2);
    int created3 = trace.Find({{"kind", "level"}, {"event", "created"}, {"index", 3}}, home);
    ASSERT_GT(created3, home);
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}}, home), home);
    EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "started"}, {"index", 3}}), -1);
    for (auto& line : quiet.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;

    // On disk: the prize and the level index of the menu's level.
    Engine::FilePrefsStore stored(data.Path());
    Game::PlayerData profile;
    ASSERT_TRUE(Game::PlayerData::TryParse(std::get<std::string>(*stored.Find("profile.data")), profile));
    EXPECT_EQ(profile.SoftCurrencyAmount_Property(), at(credited)["soft"].get<int>());
    EXPECT_EQ(profile.GameInfo.CurrentLevelID, 3);
}

}  // namespace
