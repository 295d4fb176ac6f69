#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSession.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using Trace = TestSupport::TraceLines;

const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

// A player past the tutorial puts a toy on the table and lets the countdown run out: with
// both sides on the table the time-out cover asks for a decision; the player accepts and the
// bot's answer pops up as an emoji.
TEST(GameplayScenario, TheCountdownRunsOutIntoTheDilemmaAndTheBotsAnswerPopsUp) {
    TestSupport::TempDir data;
    {
        Engine::FilePrefsStore stored(data.Path());
        stored.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        ASSERT_TRUE(stored.Save());
    }
    TestSupport::LogCapture quiet;
    Trace trace;
    nlohmann::json script = nlohmann::json::array({
        {{"wait", 1.0}},
        {{"tap", kUI + "MAIN_MENU_PANEL/Root/StartButton"}},
        {{"wait", 2.5}},
        {{"flick",
          {{"from", kUI + "GAMEPLAY_PANEL/Root/InventoryStrip/SquishesRoot/Content/PeachSquish"},
           {"dy", 0.45}}}},
        {{"wait", 50.0}},
        {{"tap", kTable + "/PlayerAcceptButton"}},
        {{"wait", 1.0}},
        {{"quit", true}},
    });
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.dataDir = data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 120;
    session.script = script.get<std::vector<nlohmann::json>>();
    Content::RunSession(std::move(session));

    for (auto& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
    EXPECT_EQ(trace.Find({{"kind", "tutorial"}, {"event", "trading_shown"}}), -1) << "no tutorial";
    const int flick = trace.Find({{"kind", "script"}, {"op", "flick"}});
    const int timeOut = trace.Find({{"kind", "gameplay"}, {"event", "time_out"}});
    const int accept = trace.Find({{"kind", "script"}, {"step", 5}});
    ASSERT_GE(flick, 0);
    ASSERT_GT(timeOut, flick);
    // The shipped countdown of 45 s starts with the first toy and ends with less than 1 s left.
    EXPECT_NEAR(trace.Time(timeOut) - trace.Time(flick), 44, 1.0);
    EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "failed"}}), -1) << "both sides were on the table";
    ASSERT_GT(accept, timeOut);
    const int emoji = trace.Find({{"kind", "gameplay"}, {"event", "emoji"}}, accept);
    ASSERT_GT(emoji, accept) << "the bot answers the player's Accept";
    EXPECT_TRUE(trace.lines[static_cast<size_t>(emoji)]["emoji"] == "accept" ||
                trace.lines[static_cast<size_t>(emoji)]["emoji"] == "add");
    EXPECT_EQ(trace.Find({{"kind", "gameplay"}, {"event", "emoji"}}), emoji)
        << "no emoji before the player asked";
    for (auto& line : quiet.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

}  // namespace
