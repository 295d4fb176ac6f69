/*
 * Plays scripted input sessions, written as JSON lists of steps, against a small canvas with one
 * button, and checks the clicks, pointer state, log and trace lines that result. Parse is the gate
 * in front of a run: it turns text into steps or refuses it with a reason, while Play takes steps
 * directly and has to cope with bad ones itself. Flick is also started on its own as a routine, to
 * follow the pointer frame by frame. Trace output is read back through TraceCapture, which
 * installs a global sink, so one capture at a time can be active.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/backends/ScriptPlayer.h"
#include "platform/input/Input.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace Engine;
using Platform::ScriptPlayer;
using TestSupport::TestWorld;

namespace {

// Collects trace lines as parsed JSON for the life of the test.
struct TraceCapture {
    std::vector<nlohmann::json> lines;
    TraceCapture() {
        // The sink keeps a pointer to this object, so a capture must stay where it was built and
        // must not be copied or moved while it is active.
        Trace::SetSink([this](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    }
    // Clearing the sink here keeps later trace lines from being pushed into a destroyed vector,
    // even when a failed ASSERT leaves the test early.
    ~TraceCapture() { Trace::SetSink({}); }
};

// Gives each test a fresh world with an event system and one clickable button at
// Canvas/Menu/Start. Members are destroyed in reverse order, so the subscription goes first, while
// the counter its handler increments and the world that owns the button still exist.
class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The off-screen limits and flick distances in the tests below are worked out from this
        // size.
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

    // Sends the text through Parse as a loaded script would go, and reports the reason if it is
    // refused. Steps that are meant to be bad at run time have to bypass this helper, since Parse
    // would stop them first.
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
    // 0.2 s is still inside the 0.25 s wait; the second run brings the total to 0.4 s, enough for
    // the tap and the knob step as well.
    world.RunSeconds(0.2);
    EXPECT_EQ(clicked, 0) << "the wait comes first";
    world.RunSeconds(0.2);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(player->Finished());
    // The fallback is true, so false can only come from the knob step having stored its value.
    EXPECT_EQ(Platform::Knobs::GetOr("network", true), false);
    // Steps are traced in script order, so index 0 is the wait and index 1 the tap. Its time stamp
    // shows that the tap did not start before the wait was over.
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
    // Six steps finish in five frames, so the bad ones cannot each hold the script up for a frame.
    world.RunFrames(5);
    EXPECT_TRUE(player->Finished());
    EXPECT_EQ(clicked, 1) << "the good step after the bad ones still runs";
    EXPECT_TRUE(log.Contains("no active object at 'Canvas/Missing'"));
    EXPECT_TRUE(log.Contains("unknown step 'bogus'"));
    EXPECT_TRUE(log.Contains("off the screen"));
    // Five of the six steps fail: the missing object, the unknown name, the wait with text, the
    // point with one coordinate, and x = 1081 on a screen 1080 wide. Each leaves one trace line
    // with an error field.
    int errors = 0;
    for (auto& l : trace.lines) errors += l.contains("error") ? 1 : 0;
    EXPECT_EQ(errors, 5);
}

TEST(ScriptParse, RejectsWhatIsNotAListOfSteps) {
    struct Case {
        const char* text;
        bool ok;
    };
    // An empty list is a valid script with nothing to do, while empty text is not JSON at all. A
    // list is not enough by itself either: its entries must be objects, so [1] is refused.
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

// A malformed step refuses the whole script at load, naming the step and the reason, so a
// session never starts half-playable.
TEST(ScriptParse, RefusesMalformedStepsWithTheirIndexAndReason) {
    struct Case {
        std::string text;
        const char* reason;  // part of the message
    };
    // 200000 nested arrays are still well-formed JSON, so it is the depth and not the syntax that
    // has to be refused, with a message instead of a crash.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Each reason is matched as a part of the message, so wording around it may change. Step
    // numbers count from 0: the first case has a good wait at 0 and reports its flick as step 1.
    const Case cases[] = {
        {"[{\"wait\": 1}, {\"flick\": {\"from\": \"A/B\", \"dy\": 1e30}}]", "step 1: flick's dy must be between -1 and 1"},
        {R"([{"flick": {"from": "A/B", "dy": 1e8}}])", "step 0: flick's dy must be between -1 and 1"},
        {R"([{"flick": {"from": "A/B", "dy": 0.4, "dx": -2}}])", "step 0: flick's dx must be between -1 and 1"},
        {R"([{"flick": {"from": "A/B", "dy": "up"}}])", "dy must be"},
        {R"([{"flick": {"from": "A/B", "speed": 2}}])", "flick takes no key 'speed'"},
        {R"([{"flick": {"dy": 0.4}}])", "a path of names in \"from\""},
        {R"([{"wait": -1}])", "step 0: wait takes a number of seconds between 0 and 86400"},
        {R"([{"wait": 1e300}])", "wait takes a number of seconds"},
        {R"([{"wait": "soon"}])", "wait takes a number of seconds"},
        {R"([{"hold": "A/B", "seconds": -0.5}])", "hold's seconds must be between 0 and 86400"},
        {R"([{"hold": "A/B", "for": 2}])", "hold takes no key 'for'"},
        {R"([{"tap": "A/B", "seconds": 2}])", "tap takes no key 'seconds'"},
        {R"([{"tap": ""}])", "tap takes a path of names"},
        {R"([{"tap_screen": [-5, 100]}])", "tap_screen [-5,100] is off the screen (1080x1920)"},
        {R"([{"tap_screen": [540, 1921]}])", "off the screen"},
        {R"([{"tap_screen": [1]}])", "tap_screen takes [x, y]"},
        {R"([{"tap": "A", "wait": 1}])", "a step names one operation"},
        {R"([{"bogus": 1}])", "step 0: unknown step 'bogus'"},
        {R"([{}])", "an empty step"},
        {R"([{"quit": false}])", "quit takes true"},
        {R"([{"knob": {"netwrok": false}}])", "unknown knob 'netwrok'"},
        {R"([{"knob": {"network": "off"}}])", "knob 'network' takes true or false"},
        {R"([{"knob": [1]}])", "knob takes an object"},
        {"[" + deep + "]", "deep"},
    };
    for (const Case& c : cases) {
        std::vector<nlohmann::json> steps;
        std::string why;
        // The screen size is passed so that the tap_screen cases can be refused before the run.
        // Cutting the text to 80 characters keeps the deeply nested case from flooding the output
        // on failure.
        EXPECT_FALSE(ScriptPlayer::Parse(c.text, steps, &why, {1080, 1920})) << c.text.substr(0, 80);
        EXPECT_NE(why.find(c.reason), std::string::npos) << "got: " << why << "\nwanted: " << c.reason;
    }
}

// The scripts the docs show load as they are, and points are checked against the screen only
// when it is known before the run.
TEST(ScriptParse, AcceptsTheShippedScriptsAndUnknownScreensLeavePointsToTheRun) {
    const std::filesystem::path docs =
        std::filesystem::path(TestSupport::ContentAssetsDirectory()).parent_path().parent_path() / "docs";
    for (const char* name : {"trade-script.json", "win-script.json"}) {
        std::vector<nlohmann::json> steps;
        std::string why;
        EXPECT_TRUE(ScriptPlayer::Parse(TestSupport::TempDir::Read(docs / name), steps, &why, {1080, 1920}))
            << name << ": " << why;
        EXPECT_FALSE(steps.empty()) << name;
    }
    std::vector<nlohmann::json> steps;
    std::string why;
    // The point lies outside 1080x1920 but is otherwise well formed, so the same script passes
    // without a screen size and fails with one. The hold of 0 seconds shows that the lower limit
    // is included.
    const std::string script = R"([{"tap_screen": [2000, 3000]}, {"hold": "A", "seconds": 0}, {"quit": true}])";
    EXPECT_TRUE(ScriptPlayer::Parse(script, steps, &why)) << why;
    EXPECT_FALSE(ScriptPlayer::Parse(script, steps, &why, {1080, 1920}));
}

// A flick asked to travel absurdly far (as code can ask, bypassing the script check) moves a
// screen height at most and ends in a few dozen frames.
TEST_F(ScriptPlayerTest, AHugeFlickEndsWithinAScreenHeight) {
    auto* host = world.CreateGameObject("host")->AddComponent<ScriptPlayer>();
    // The flicks share one host and one pointer, so each has to let go before the next begins; the
    // check after 30 frames ensures that.
    for (float dy : {1e30f, -1e8f, std::numeric_limits<float>::quiet_NaN()}) {
        host->StartRoutine(ScriptPlayer::Flick({540, 400}, dy, 0));
        world.RunFrames(1);
        EXPECT_TRUE(Input::GetMouseButton(0)) << dy;
        world.RunFrames(30);
        EXPECT_FALSE(Input::GetMouseButton(0)) << "the finger is still down after 30 frames, dy " << dy;
        const float y = Input::MousePosition().y;
        // The range is -1520 to 2320. A position that had become NaN would fail both comparisons,
        // so the NaN case is covered too.
        EXPECT_GE(y, 400.0f - 1920.0f) << dy;
        EXPECT_LE(y, 400.0f + 1920.0f) << dy;
    }
}

// A flick with a sideways share goes straight up for its first third, as a finger lifts a card,
// then across, and lets go dx of the screen's width to the side and dy of its height up.
TEST_F(ScriptPlayerTest, AFlickAcrossLiftsFirstThenEndsWhereAsked) {
    auto* host = world.CreateGameObject("host")->AddComponent<ScriptPlayer>();
    const float width = static_cast<float>(Engine::Application::ScreenWidth());
    const float height = static_cast<float>(Engine::Application::ScreenHeight());
    host->StartRoutine(ScriptPlayer::Flick({540, 400}, 0.45f, -0.2f));
    std::vector<Vector2> path;
    // The empty path lets the loop take its first frame before the button is down. After that it
    // records until release, so the last entry is where the finger let go, and the cap of 20
    // frames ends the loop if it never does.
    for (int i = 0; i < 20 && (path.empty() || Input::GetMouseButton(0)); ++i) {
        world.RunFrames(1);
        path.push_back(Vector2(Input::MousePosition()));
    }
    ASSERT_FALSE(Input::GetMouseButton(0)) << "let go";
    // On the 1080x1920 screen this is x = 540 - 216 = 324 and y = 400 + 864 = 1264.
    EXPECT_NEAR(path.back().x, 540 - 0.2f * width, 0.5f);
    EXPECT_NEAR(path.back().y, 400 + 0.45f * height, 0.5f);
    // Two frames at rest, then the lift: the first moves keep to the start's column.
    ASSERT_GE(path.size(), 6u);
    // Index 3 is the fourth frame, still within the lift: y has begun to rise while x is exactly
    // the start value.
    EXPECT_EQ(path[3].x, 540.0f);
    EXPECT_GT(path[3].y, 400.0f);
}

TEST(Trace, LinesCarryFrameTimeKindAndFieldsAndPrefsWritesShowUp) {
    TestWorld world;
    TraceCapture trace;
    world.RunFrames(3);
    Trace::Write("level", {{"event", "started"}, {"index", 2}});
    PlayerPrefs::SetInt("is_first_launch", 0);
    PlayerPrefs::DeleteKey("is_first_launch");
    ASSERT_EQ(trace.lines.size(), 3u);
    // The three default frames of 1/60 s add up to t = 0.05. The JSON library keeps object keys
    // sorted, so the dump is in alphabetical order whatever order the fields were written in.
    EXPECT_EQ(trace.lines[0].dump(), R"({"event":"started","frame":3,"index":2,"kind":"level","t":0.05})");
    EXPECT_EQ(trace.lines[1]["kind"], "prefs");
    EXPECT_EQ(trace.lines[1]["key"], "is_first_launch");
    EXPECT_EQ(trace.lines[2]["op"], "delete");
    Trace::SetSink({});
    EXPECT_FALSE(Trace::Enabled());
}

}  // namespace
