// Whole trades after the tutorial, played through the pointer from a script and read back
// from the trace and the saved profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/Autoplayer.h"
#include "content/GameSession.h"
#include "game/foundation/PlayerData.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using nlohmann::json;
using TestSupport::TraceLines;

// Full object paths from the root down. The tap and flick steps find their targets by these
// strings, so renaming or moving a node in the interface or the level has to be followed here.
const std::string kStart = "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
const std::string kStrip = "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

// Each helper builds one script step: an object with a single key naming the action, here {"wait":
// 1.0} for Wait(1.0).
json Wait(double s) {
    return {{"wait", s}};
}
json Tap(const std::string& path) {
    return {{"tap", path}};
}
json FlickSquish() {
    return {{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}};
}
// This toy sits in another tab's list than the squish, so a script taps PopItsTab and waits before
// using this step.
json FlickPopIt() {
    return {{"flick", {{"from", kStrip + "/PopItsRoot/Content/RainbowPopIt"}, {"dy", 0.45}}}};
}

// Every test gets a new fixture with its own temporary folders, so no profile carries over. The
// order matters: the constructor seeds the prefs, UseGameConfig may change the content, Play runs
// the session, and only then do the trace and Profile() hold results.
class TradeScenario : public ::testing::Test {
protected:
    TradeScenario() {
        // A player who has been through the tutorial: the next trade is a real one.
        Engine::FilePrefsStore store(data.Path());
        store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        // Written to disk here because the session is given only the folder, not this store.
        store.Save();
    }

    // A copy of the shipped content with some game settings changed.
    void UseGameConfig(const json& changes) {
        std::filesystem::copy(Content::ContentDirectory(), content.Path(),
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path file = content.Path() / "assets" / "GameConfig.json";
        json config = json::parse(std::ifstream(file));
        // A merge patch replaces the named keys and keeps the rest: {"LevelTimer": 8} changes that
        // one setting. A null value would remove its key.
        config.merge_patch(changes);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a session reads it.
        std::ofstream(file) << config.dump(2);
        contentDir = content.Path();
    }

    // Runs a whole session from menu to quit. The test's own steps start after about 3.5 seconds
    // (1.0 before the start button, 2.5 after it), and the trace and saved profile are ready when
    // this returns.
    void Play(std::vector<json> steps, uint32_t seed) {
        std::vector<json> script{Wait(1.0), Tap(kStart), Wait(2.5)};
        script.insert(script.end(), steps.begin(), steps.end());
        script.push_back({{"quit", true}});
        Content::SessionOptions session;
        session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        session.dataDir = data.Path();
        session.contentDir = contentDir;
        session.seed = seed;
        // An upper bound of 7200 frames, two minutes at 60 frames a second; the quit step normally
        // ends the run much earlier.
        session.maxFrames = 60 * 120;
        session.script = std::move(script);
        Content::RunSession(std::move(session));
        // Looks for a key named "error" in each trace line, not for the word somewhere in its
        // text.
        for (auto& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
    }

    std::vector<json> Trade(const char* event) const {
        return trace.All({{"kind", "trade"}, {"event", event}});
    }
    // Counts placing events, not toys still on the table: a toy given back after a cancel is still
    // counted.
    int Toys(const char* side) const {
        return static_cast<int>(trace.All({{"kind", "trade"}, {"event", "toy"}, {"side", side}}).size());
    }

    // The saved profile.
    std::unique_ptr<Game::PlayerData> Profile() const {
        // Opens the store afresh, so it sees what the session saved; call it after the run.
        Engine::FilePrefsStore stored(data.Path());
        auto profile = std::make_unique<Game::PlayerData>();
        const Engine::PrefsValue* text = stored.Find("profile.data");
        // The null check comes first, so a missing key fails the expectation without being
        // dereferenced. The test then goes on with whatever the profile object holds.
        EXPECT_TRUE(text && Game::PlayerData::TryParse(std::get<std::string>(*text), *profile));
        return profile;
    }
    // Gives 0 both for a toy with no entry and for an entry whose amount is 0.
    static int Amount(const Game::PlayerData& profile, const std::string& toy) {
        for (auto& item : profile.PlayerInventory.PlayerItems)
            if (item.ShopItemName == toy) return item.Amount;
        return 0;
    }

    TestSupport::TempDir data;
    TestSupport::TempDir content;
    // Stays empty unless UseGameConfig fills it before Play.
    std::filesystem::path contentDir;
    TestSupport::LogCapture quiet;
    // Nothing passes this to the session; it collects lines while it exists, so it must be alive
    // before the run starts.
    TraceLines trace;
};

TEST_F(TradeScenario, TwoToysEachSideChangeHandsAndTheLevelIndexMovesOn) {
    Play({FlickSquish(), Wait(3), Tap(kStrip + "/TabBar/PopItsTab"), Wait(0.5), FlickPopIt(), Wait(3),
          Tap(kTable + "/PlayerPlusButton"), Wait(4), Tap(kTable + "/PlayerAcceptButton"), Wait(5)},
         3);

    ASSERT_EQ(Toys("player"), 2);
    ASSERT_EQ(Toys("bot"), 2);
    // Find gives a line's index in the trace, or -1 when none matches. Comparing indexes therefore
    // checks the order of events.
    const int deal = trace.Find({{"kind", "trade"}, {"event", "deal"}});
    const int won = trace.Find({{"kind", "level"}, {"event", "won"}, {"index", 0}});
    ASSERT_GE(deal, 0);
    ASSERT_GT(won, deal);
    EXPECT_NEAR(trace.Time(won) - trace.Time(deal), 2.0, 0.05) << "the closing show lasts two seconds";
    // The last argument is where the search starts. A result of -1 also fails the comparison, so
    // this proves the panel came after the win.
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "LEVEL_COMPLETE_PANEL"}}, won), won);

    // The bot's two toys are the player's now; the two given away are gone but stay unlocked.
    const auto saved = Profile();
    const Game::PlayerData& profile = *saved;
    EXPECT_EQ(Amount(profile, "PeachSquish"), 0);
    EXPECT_EQ(Amount(profile, "RainbowPopIt"), 0);
    EXPECT_TRUE(profile.PlayerInventory.PlayerOnceOned("RainbowPopIt"));
    int received = 0;
    // The two skipped toys were just checked to be 0, so the sum covers everything owned.
    for (auto& item : profile.PlayerInventory.PlayerItems)
        if (item.ShopItemName != "PeachSquish" && item.ShopItemName != "RainbowPopIt")
            received += item.Amount;
    EXPECT_GE(received, 2 + 4) << "two toys won on top of the four a new player keeps";
    // The level index moves on with the win (the profile stores it when the next level is made).
    EXPECT_GT(trace.Find({{"kind", "report"}, {"key", "player_level"}, {"value", 2}}, won), won);
}

TEST_F(TradeScenario, TwoEmptyPlusPressesMakeTheBotCancel) {
    Play({Tap(kTable + "/PlayerPlusButton"), Wait(2), Tap(kTable + "/PlayerPlusButton"), Wait(3)}, 1);

    const std::vector<json> presses = Trade("press");
    // The four are player Plus, bot Plus, player Plus, bot Cancel, which puts the bot's answers at
    // indexes 1 and 3. Stopping here on another count keeps those indexes in range.
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[1]["trader"], "bot");
    EXPECT_EQ(presses[1]["button"], "Plus") << "the first empty Plus gets an answer";
    EXPECT_EQ(presses[3]["trader"], "bot");
    EXPECT_EQ(presses[3]["button"], "Cancel");
    ASSERT_EQ(Trade("fail").size(), 1u);
    EXPECT_EQ(Trade("fail")[0]["placement"], "BOT_TRADE_FAIL");
    const int failed = trace.Find({{"kind", "level"}, {"event", "failed"}, {"index", 0}});
    ASSERT_GE(failed, 0);
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "LEVEL_FAILED_PANEL"}}, failed), failed);
    EXPECT_EQ(Profile()->GameInfo.CurrentLevelID, 0) << "a failed level is played again";
}

TEST_F(TradeScenario, ThePlayersCancelGivesTheToysBack) {
    Play({FlickSquish(), Wait(3), Tap(kTable + "/PlayerCancelButton"), Wait(3)}, 1);

    ASSERT_EQ(Toys("player"), 1);
    ASSERT_EQ(Trade("fail").size(), 1u);
    EXPECT_EQ(Trade("fail")[0]["placement"], "PLAYER_TRADE_FAIL");
    // Index 0 is a valid match, so "found" is tested as at least 0.
    EXPECT_GE(trace.Find({{"kind", "level"}, {"event", "failed"}}), 0);
    EXPECT_EQ(trace.Find({{"kind", "trade"}, {"event", "deal"}}), -1);
    EXPECT_EQ(Amount(*Profile(), "PeachSquish"), 1) << "the squish on the table is back in the inventory";
}

TEST_F(TradeScenario, TimeRunsOutWithTheBotsSideEmpty) {
    // A bot that finds no toy cheap enough for any offer: its side stays empty.
    UseGameConfig({{"BotDealThreshold", -1000}, {"LevelTimer", 8}});
    // Ten seconds of waiting outlasts the eight-second timer.
    Play({FlickSquish(), Wait(10)}, 1);

    ASSERT_EQ(Toys("player"), 1);
    EXPECT_EQ(Toys("bot"), 0);
    const std::vector<json> timeout = Trade("timeout");
    ASSERT_EQ(timeout.size(), 1u);
    EXPECT_EQ(timeout[0]["dilemma"], false);
    const double counted = trace.All({{"kind", "trade"}, {"event", "toy"}})[0]["t"].get<double>();
    // With LevelTimer at 8, stopping once less than one second remains gives 8 - 1 = 7 seconds
    // after the toy.
    EXPECT_NEAR(timeout[0]["t"].get<double>() - counted, 7.0, 0.1)
        << "the countdown starts with the first toy and ends when less than a second is left";
    ASSERT_EQ(Trade("fail").size(), 1u);
    EXPECT_EQ(Trade("fail")[0]["placement"], "LEVEL_TRADE_FAIL");
    EXPECT_GE(trace.Find({{"kind", "level"}, {"event", "failed"}}), 0);
    EXPECT_EQ(Amount(*Profile(), "PeachSquish"), 1);
}

TEST_F(TradeScenario, TimeRunsOutWithBothSidesFilledThenTheDilemmaIsAccepted) {
    UseGameConfig({{"LevelTimer", 8}});
    Play({FlickSquish(), Wait(10), Tap(kTable + "/PlayerPlusButton"), Wait(2),
          Tap(kTable + "/PlayerAcceptButton"), Wait(4)},
         2);

    const std::vector<json> timeout = Trade("timeout");
    ASSERT_EQ(timeout.size(), 1u);
    EXPECT_EQ(timeout[0]["dilemma"], true);
    // In the dilemma only Accept and Cancel work: the Plus tap is not a press.
    const int dilemma = trace.Find({{"kind", "trade"}, {"event", "timeout"}});
    // Searching from the timeout line ignores button states from before the dilemma.
    EXPECT_GT(
        trace.Find(
            {{"kind", "trade"}, {"event", "buttons"}, {"plus", false}, {"accept", true}, {"cancel", true}},
            dilemma),
        dilemma);
    // The script taps Plus before Accept, so finding Accept as the first press after the timeout
    // shows that the Plus tap left none.
    const int firstPress = trace.Find({{"kind", "trade"}, {"event", "press"}}, dilemma);
    ASSERT_GT(firstPress, dilemma);
    EXPECT_EQ(trace.lines[static_cast<size_t>(firstPress)]["button"], "Accept");
    EXPECT_GE(trace.Find({{"kind", "trade"}, {"event", "deal"}}), 0);
    EXPECT_GE(trace.Find({{"kind", "level"}, {"event", "won"}}), 0);
    EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "failed"}}), -1);
}

// The built-in player ends a level on its own through the same pointer input, and its summary
// matches what the trace and the profile say.
TEST_F(TradeScenario, AutoplayEndsALevelThroughThePointer) {
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.dataDir = data.Path();
    session.seed = 4;
    session.maxFrames = 60 * 120;
    session.autoplay = true;
    session.autoplayLevels = 1;
    const Content::SessionResult result = Content::RunSession(std::move(session));

    ASSERT_TRUE(result.autoplaySummary.has_value()) << "the autoplayer finished within two minutes";
    const int won = static_cast<int>(trace.All({{"kind", "level"}, {"event", "won"}}).size());
    const int failed = static_cast<int>(trace.All({{"kind", "level"}, {"event", "failed"}}).size());
    // Either outcome will do, as long as exactly one level ended.
    EXPECT_EQ(won + failed, 1);
    EXPECT_GE(Toys("player"), 1) << "it put toys on the table by flicking them from the strip";
    const json done = trace.All({{"kind", "autoplay"}}).at(0);
    EXPECT_EQ(done["won"], won);
    EXPECT_EQ(done["failed"], failed);
    int owned = 0;
    const auto profile = Profile();
    for (auto& item : profile->PlayerInventory.PlayerItems) owned += item.Amount;
    // The summary's toy count is compared with the amounts summed from the saved profile, not with
    // the number of entries.
    EXPECT_EQ(done["toys"], owned);
    for (auto& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
}

}  // namespace
