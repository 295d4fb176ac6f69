#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "content/GameSession.h"
#include "game/foundation/ContentAssets.h"
#include "game/foundation/GameConfig.h"
#include "support/ContentPath.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using Trace = TestSupport::TraceLines;
using nlohmann::json;

const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
const std::string kSpawn = "Boot/GameRoot/MainMenuScene/ShelfCamPos/SpawnPoint/";
const std::string kStrip = kUI + "GAMEPLAY_PANEL/Root/InventoryStrip/";

// A player past the trading tutorial: the menu's TOYS button is there.
void PastTheTradingTutorial(const TestSupport::TempDir& data) {
    Engine::FilePrefsStore stored(data.Path());
    stored.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
    ASSERT_TRUE(stored.Save());
}

void RunToys(const TestSupport::TempDir& data, std::vector<json> script, uint32_t seed = 5) {
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = data.Path();
    session.seed = seed;
    session.maxFrames = 60 * 240;
    script.push_back({{"quit", true}});
    session.script = std::move(script);
    Content::RunSession(std::move(session));
}

// Every bubble of the 5 x 5 rainbow board, row by row.
void PopTheRainbowBoard(std::vector<json>& script) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            script.push_back({{"tap", kSpawn + "RainbowPopIt/Bubbles/Bubble_" + std::to_string(r) + "_" + std::to_string(c)}});
}

// The stored integer, or `missing` when the key is not there.
int32_t StoredInt(const TestSupport::TempDir& data, std::string_view key, int32_t missing) {
    Engine::FilePrefsStore stored(data.Path());
    const Engine::PrefsValue* value = stored.Find(key);
    return value && std::holds_alternative<int32_t>(*value) ? std::get<int32_t>(*value) : missing;
}

Game::TryToysSettings ShippedSettings() {
    Game::ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    return Game::GameConfig::Load().TryToysSettings;
}

int Count(const Trace& trace, const json& fields) {
    int n = 0;
    for (int i = trace.Find(fields); i >= 0; i = trace.Find(fields, i + 1)) ++n;
    return n;
}

int LastSoftCoins(const Trace& trace) {
    int soft = -1;
    for (const json& line : trace.lines)
        if (line.value("kind", "") == "coins") soft = line["soft"].get<int>();
    return soft;
}

void ExpectNoErrors(const Trace& trace, const TestSupport::LogCapture& log) {
    for (const json& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
    for (const auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

}  // namespace

// The first visit: no interstitial on the way in, the hint finger points at the toy, the first
// bubble press closes it and clears the tutorial for good. A whole board turns over and pays its
// coins at the drawn count. Home again, and on the next launch the mode opens behind its
// interstitial and without the hint.
TEST(ToysScenario, TheFirstVisitTeachesThePopItAndTheLessonStaysLearnt) {
    TestSupport::TempDir data;
    PastTheTradingTutorial(data);
    TestSupport::LogCapture quiet;
    {
        Trace trace;
        std::vector<json> script = {
            {{"wait", 1.0}},
            {{"tap", kUI + "MAIN_MENU_PANEL/Root/TryToysButton"}},
            {{"wait", 2.5}},
            {{"tap", kStrip + "TabBar/PopItsTab"}},
            {{"wait", 0.5}},
        };
        PopTheRainbowBoard(script);
        script.push_back({{"wait", 3.0}});
        script.push_back({{"tap", kUI + "GAMEPLAY_PANEL/Root/HomeButton"}});
        script.push_back({{"wait", 2.0}});
        RunToys(data, script);
        ExpectNoErrors(trace, quiet);

        const int entered = trace.Find({{"kind", "toys"}, {"event", "mode_entered"}});
        ASSERT_GE(entered, 0);
        EXPECT_EQ(trace.Find({{"kind", "toys"}, {"event", "interstitial"}, {"placement", "TRYTOYS_BUTTON"}}), -1)
            << "no ad while the try-toys tutorial is needed";
        const int hint = trace.Find({{"kind", "toys"}, {"event", "hint_shown"}});
        EXPECT_GT(hint, entered);
        const int picked = trace.Find({{"kind", "toys"}, {"event", "toy_picked"}, {"toy", "RainbowPopIt"}});
        const int firstPress = trace.Find({{"kind", "toys"}, {"event", "bubble_pressed"}});
        ASSERT_GT(picked, entered);
        ASSERT_GT(firstPress, picked);
        const int closed = trace.Find({{"kind", "toys"}, {"event", "hint_closed"}});
        EXPECT_GT(closed, firstPress) << "the first press closes the hint";
        EXPECT_EQ(Count(trace, {{"kind", "toys"}, {"event", "bubble_pressed"}}), 25);

        // The whole board turned once, and the mode's interstitial followed the turn.
        const int turned = trace.Find({{"kind", "toys"}, {"event", "board_turned"}});
        ASSERT_GT(turned, firstPress);
        EXPECT_EQ(trace.lines[static_cast<size_t>(turned)]["inverse"], true);
        EXPECT_GT(trace.Find({{"kind", "toys"}, {"event", "interstitial"}, {"placement", "POPIT_SIMPLEDIMPLE_TRYTOYMODE"}}),
                  turned - 1);

        // The rewards come at the shipped counts; their coins reach the profile once each
        // burst's first coin lands.
        const Game::TryToysSettings settings = ShippedSettings();
        const int reward = trace.Find({{"kind", "toys"}, {"event", "reward"}});
        ASSERT_GE(reward, 0);
        int presses = 0, lastReward = 0, rewards = 0;
        for (const json& line : trace.lines) {
            if (line.value("kind", "") != "toys") continue;
            if (line["event"] == "bubble_pressed") ++presses;
            if (line["event"] != "reward") continue;
            EXPECT_GE(presses - lastReward, settings.MinNumClicksBeforeReward) << "reward " << rewards;
            EXPECT_LT(presses - lastReward, settings.MaxNumClicksBeforeReward) << "reward " << rewards;
            lastReward = presses;
            ++rewards;
        }
        EXPECT_LT(presses - lastReward, settings.MaxNumClicksBeforeReward) << "none left out";
        const std::string text = "+" + std::to_string(settings.Reward);
        EXPECT_GT(trace.Find({{"kind", "effect"}, {"event", "text"}, {"text", text}}), reward - 1);
        EXPECT_EQ(Count(trace, {{"kind", "toys"}, {"event", "reward_paid"}, {"coins", settings.Reward}}), rewards);
        EXPECT_EQ(LastSoftCoins(trace), rewards * settings.Reward);

        const int left = trace.Find({{"kind", "toys"}, {"event", "mode_left"}});
        ASSERT_GT(left, turned);
        EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}}, left), left);
    }
    EXPECT_EQ(StoredInt(data, "IsNeedTutorial_POPITTRYGAME", 1), 0) << "stored for good";
    {
        Trace trace;
        RunToys(data, {{{"wait", 1.0}}, {{"tap", kUI + "MAIN_MENU_PANEL/Root/TryToysButton"}}, {{"wait", 2.5}}});
        ExpectNoErrors(trace, quiet);
        const int ad = trace.Find({{"kind", "toys"}, {"event", "interstitial"}, {"placement", "TRYTOYS_BUTTON"}});
        const int entered = trace.Find({{"kind", "toys"}, {"event", "mode_entered"}});
        ASSERT_GE(ad, 0) << "past the tutorial the button asks for its ad";
        EXPECT_GT(entered, ad);
        EXPECT_EQ(trace.Find({{"kind", "toys"}, {"event", "hint_shown"}}), -1);
        EXPECT_EQ(trace.Find({{"kind", "tutorial"}, {"event", "try_toys_shown"}}), -1);
    }
}

// A squeeze held and released: the squish relaxes slowly and then asks for its interstitial
// once; the hint finger closes at the end of the squeeze, but the tutorial stays needed.
TEST(ToysScenario, ASqueezedSquishRelaxesAndAsksForOneInterstitial) {
    TestSupport::TempDir data;
    PastTheTradingTutorial(data);
    TestSupport::LogCapture quiet;
    Trace trace;
    RunToys(data, {
                  {{"wait", 1.0}},
                  {{"tap", kUI + "MAIN_MENU_PANEL/Root/TryToysButton"}},
                  {{"wait", 2.5}},
                  {{"hold", kSpawn + "PeachSquish"}, {"seconds", 2.0}},
                  {{"wait", 8.0}},
              });
    ExpectNoErrors(trace, quiet);
    const int started = trace.Find({{"kind", "toys"}, {"event", "squeeze_started"}, {"toy", "PeachSquish"}});
    const int released = trace.Find({{"kind", "toys"}, {"event", "squeeze_released"}});
    const int relaxed = trace.Find({{"kind", "toys"}, {"event", "relaxed"}});
    ASSERT_GE(started, 0);
    ASSERT_GT(released, started);
    EXPECT_EQ(trace.lines[static_cast<size_t>(released)]["weight"], 100.0) << "fully squeezed after 1 s of 2";
    ASSERT_GT(relaxed, released);
    EXPECT_NEAR(trace.Time(relaxed) - trace.Time(released), 5.0, 0.1);
    EXPECT_EQ(Count(trace, {{"kind", "toys"}, {"event", "interstitial"}, {"placement", "SQUISH_TRYTOYMODE"}}), 1);
    EXPECT_GT(trace.Find({{"kind", "toys"}, {"event", "hint_closed"}}), started);
    EXPECT_EQ(StoredInt(data, "IsNeedTutorial_POPITTRYGAME", 1), 1) << "only a pop-it press ends the tutorial";
}

// From a won trade to the toys and back: the next trade is the next level, the coins earned
// with the toys stay, and trading works as before.
TEST(ToysScenario, TradingGoesOnAfterTheToysWithTheRightLevelAndCoins) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    Trace trace;
    std::vector<json> script = {
        {{"wait", 1.0}},
        {{"tap", kUI + "MAIN_MENU_PANEL/Root/StartButton"}},
        {{"wait", 2.5}},
        {{"flick", {{"from", kStrip + "SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
        {{"wait", 4.0}},
        {{"tap", "Boot/GameRoot/Levels/Level_1/PlayerPlusButton"}},
        {{"wait", 4.0}},
        {{"tap", "Boot/GameRoot/Levels/Level_1/PlayerAcceptButton"}},
        {{"wait", 8.0}},
        {{"tap", kUI + "LEVEL_COMPLETE_PANEL/Root/TryToysButton"}},
        {{"wait", 2.5}},
        {{"tap", kStrip + "TabBar/PopItsTab"}},
        {{"wait", 0.5}},
    };
    PopTheRainbowBoard(script);
    script.push_back({{"wait", 3.0}});
    script.push_back({{"tap", kUI + "GAMEPLAY_PANEL/Root/HomeButton"}});
    script.push_back({{"wait", 2.0}});
    script.push_back({{"tap", kUI + "MAIN_MENU_PANEL/Root/StartButton"}});
    script.push_back({{"wait", 3.0}});
    RunToys(data, script);
    ExpectNoErrors(trace, quiet);

    const int won = trace.Find({{"kind", "level"}, {"event", "won"}});
    const int entered = trace.Find({{"kind", "toys"}, {"event", "mode_entered"}});
    const int left = trace.Find({{"kind", "toys"}, {"event", "mode_left"}});
    ASSERT_GE(won, 0);
    ASSERT_GT(entered, won);
    ASSERT_GT(left, entered);
    EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "left"}}), -1) << "a won level is not left";
    const int coinsAtEntry = [&] {
        int soft = -1;
        for (int i = 0; i < entered; ++i)
            if (trace.lines[static_cast<size_t>(i)].value("kind", "") == "coins")
                soft = trace.lines[static_cast<size_t>(i)]["soft"].get<int>();
        return soft;
    }();
    ASSERT_GE(coinsAtEntry, 0);
    const int reward = trace.Find({{"kind", "toys"}, {"event", "reward"}}, entered);
    ASSERT_GT(reward, entered);
    // The next trade: level index 1, started after going home, with the toys' coins kept.
    const int started = trace.Find({{"kind", "level"}, {"event", "started"}}, left);
    ASSERT_GT(started, left);
    EXPECT_EQ(trace.lines[static_cast<size_t>(started)]["index"], 1);
    const int rewards = Count(trace, {{"kind", "toys"}, {"event", "reward_paid"}});
    EXPECT_GE(rewards, 1);
    EXPECT_EQ(LastSoftCoins(trace), coinsAtEntry + rewards * ShippedSettings().Reward);
}

// The built-in player visits the toys between levels, pops a whole board and squeezes a squish,
// goes home and trades on; its summary counts the coins the toys paid.
TEST(ToysScenario, AutoplayVisitsTheToysAndCountsTheirCoins) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    Trace trace;
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.dataDir = data.Path();
    session.seed = 1;
    session.maxFrames = 60 * 240;
    session.autoplay = true;
    session.autoplayLevels = 3;
    const Content::SessionResult result = Content::RunSession(std::move(session));
    ASSERT_TRUE(result.autoplaySummary.has_value());
    ExpectNoErrors(trace, quiet);
    const json done = trace.All({{"kind", "autoplay"}}).at(0);
    EXPECT_GE(done["toy_visits"].get<int>(), 1);
    EXPECT_EQ(done["toy_visits"], Count(trace, {{"kind", "toys"}, {"event", "mode_entered"}}));
    int paid = 0;
    for (const json& line : trace.All({{"kind", "toys"}, {"event", "reward_paid"}})) paid += line["coins"].get<int>();
    EXPECT_GT(paid, 0);
    EXPECT_EQ(done["toy_coins"], paid);
    EXPECT_GE(Count(trace, {{"kind", "toys"}, {"event", "board_turned"}}), 1);
    EXPECT_GE(Count(trace, {{"kind", "toys"}, {"event", "relaxed"}}), 1);
    EXPECT_EQ(Count(trace, {{"kind", "toys"}, {"event", "mode_left"}}), done["toy_visits"].get<int>());
    EXPECT_EQ(done["won"].get<int>() + done["failed"].get<int>(), 3) << "and it traded on";
}
