#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;
using Platform::ScriptPlayer;
using TestSupport::TestWorld;

namespace {

// Collects trace lines as parsed JSON for the life of the test.
struct TraceCapture {
    std::vector<nlohmann::json> lines;
    TraceCapture() {
        Trace::SetSink([this](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    }
    ~TraceCapture() { Trace::SetSink({}); }
};

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetScreenSize(1080, 1920);
        world.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = UI::CreateCanvas("Canvas");
        GameObject* buttonGo =
            UI::CreateObject("Start", UI::CreateObject("Menu", canvas->GetTransform())->GetTransform());
        UI::Rect(buttonGo)->SetSizeDelta({300, 120});
        UI::Rect(buttonGo)->SetAnchoredPosition({0, -400});
        buttonGo->AddComponent<Image>();
        clicks = buttonGo->AddComponent<Button>()->OnClick().Subscribe([this] { ++clicked; });
    }

    ScriptPlayer* Play(const std::string& text) {
        std::vector<nlohmann::json> steps;
        std::string why;
        EXPECT_TRUE(ScriptPlayer::Parse(text, steps, &why)) << why;
        auto* player = world.CreateGameObject("player")->AddComponent<ScriptPlayer>();
        player->Play(std::move(steps));
        return player;
    }

    TestWorld world;
    int clicked = 0;
    Subscription clicks;
};

TEST_F(ScriptPlayerTest, TapsAnInterfaceElementByItsPathThroughThePointer) {
    TraceCapture trace;
    ScriptPlayer* player =
        Play(R"([{"wait": 0.25}, {"tap": "Canvas/Menu/Start"}, {"knob": {"network": false}}])");
    world.RunSeconds(0.2);
    EXPECT_EQ(clicked, 0) << "the wait comes first";
    world.RunSeconds(0.2);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(player->Finished());
    EXPECT_EQ(Platform::Knobs::GetOr("network", true), false);
    ASSERT_GE(trace.lines.size(), 3u);
    EXPECT_EQ(trace.lines[1]["kind"], "script");
    EXPECT_EQ(trace.lines[1]["op"], "tap");
    EXPECT_GE(trace.lines[1]["t"].get<double>(), 0.25);
}

// Steps handed over without Parse (sessions built in code) are checked as they play: a malformed
// one is skipped as is one that only fails at run time (no object there, a point off screen).
TEST_F(ScriptPlayerTest, BadStepsAreLoggedAndSkipped) {
    TestSupport::LogCapture log;
    TraceCapture trace;
    auto* player = world.CreateGameObject("player")->AddComponent<ScriptPlayer>();
    player->Play(nlohmann::json::parse(R"([{"tap": "Canvas/Missing"}, {"bogus": 1}, {"wait": "soon"},
                                           {"tap_screen": [1]}, {"tap_screen": [1081, 10]},
                                           {"tap": "Canvas/Menu/Start"}])")
                     .get<std::vector<nlohmann::json>>());
    world.RunFrames(5);
    EXPECT_TRUE(player->Finished());
    EXPECT_EQ(clicked, 1) << "the good step after the bad ones still runs";
    EXPECT_TRUE(log.Contains("no active object at 'Canvas/Missing'"));
    EXPECT_TRUE(log.Contains("unknown step 'bogus'"));
    EXPECT_TRUE(log.Contains("off the screen"));
    int errors = 0;
    for (auto& l : trace.lines) errors += l.contains("error") ? 1 : 0;
    EXPECT_EQ(errors, 5);
}

TEST(ScriptParse, RejectsWhatIsNotAListOfSteps) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {{"[]", true},   {"[{\"wait\":1}]", true}, {"{}", false},
                          {"[1]", false}, {"not json", false},      {"", false}};
    for (const Case& c : cases) {
        std::vector<nlohmann::json> steps;
        std::string why;
        EXPECT_EQ(ScriptPlayer::Parse(c.text, steps, &why), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(Trace, LinesCarryFrameTimeKindAndFieldsAndPrefsWritesShowUp) {
    TestWorld world;
    TraceCapture trace;
    world.RunFrames(3);
    Trace::Write("level", {{"event", "started"}, {"index", 2}});
    PlayerPrefs::SetInt("is_first_launch", 0);
    PlayerPrefs::DeleteKey("is_first_launch");
    ASSERT_EQ(trace.lines.size(), 3u);
    EXPECT_EQ(trace.lines[0].dump(), R"({"event":"started","frame":3,"index":2,"kind":"level","t":0.05})");
    EXPECT_EQ(trace.lines[1]["kind"], "prefs");
    EXPECT_EQ(trace.lines[1]["key"], "is_first_launch");
    EXPECT_EQ(trace.lines[2]["op"], "delete");
    Trace::SetSink({});
    EXPECT_FALSE(Trace::Enabled());
}

}  // namespace
