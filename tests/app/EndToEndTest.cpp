#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/foundation/PlayerData.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

// Collects the trace of the runs made while it lives.
struct TraceLines {
    std::vector<nlohmann::json> lines;
    TraceLines() {
        Engine::Trace::SetSink([this](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    }
    ~TraceLines() { Engine::Trace::SetSink({}); }

    // The index of the first line at or after `from` whose fields all match, or -1.
    int Find(const nlohmann::json& fields, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i) {
            bool match = true;
            for (auto it = fields.begin(); it != fields.end() && match; ++it)
                match = lines[static_cast<size_t>(i)].contains(it.key()) &&
                        lines[static_cast<size_t>(i)][it.key()] == it.value();
            if (match) return i;
        }
        return -1;
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& l : lines) n += l["kind"] == kind ? 1 : 0;
        return n;
    }
};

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
        {{"flick", {{"from", strip + "/SquishesRoot/Content/InventoryListItem"}, {"dy", 0.45}}}},
        {{"wait", 4.0}},
        {{"tap", table + "/PlayerPlusButton"}},
        {{"wait", 4.0}},
        {{"tap", table + "/PlayerAcceptButton"}},
        {{"wait", 3.0}},
        {{"quit", true}},
    });
    Content::SessionOptions session;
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
