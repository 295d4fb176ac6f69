// Full-screen ads in a real window: the ad network's card covers the game, counts down, and
// closes on a real SDL click on its close button; a rewarded video says when the reward is earned.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/GameSession.h"
#include "desktop/WindowClicker.h"
#include "desktop/WindowRun.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "sdk/advertising/OrvixAdvertising.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using Engine::Vector2;
using Platform::RgbaImage;
using TestSupport::TraceLines;

// Plays an interstitial and a rewarded video in a real window and judges them by the game's
// objects, the ad trace and screenshots. After each frame a callback lets RequestAt ask the SDK
// for its ad at 2 s, reads the card by object path, and, where the test closes the ad, gives
// WindowClicker the close button's screen point once that button shows. What the callback gathers
// lives in the test's locals, captured by reference, and is checked after Run returns.
constexpr const char* kClose = "AdCard/Card/CloseButton";
constexpr const char* kReward = "AdCard/Card/Reward";
constexpr const char* kKind = "AdCard/Card/Kind";
constexpr const char* kStartButton =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";

// A missing object and one hidden by a parent both read as false, so true also means that
// FindByPath finds the object in the same frame.
bool Active(const char* path) {
    Engine::GameObject* go = Platform::ScriptPlayer::FindByPath(path);
    return go && go->ActiveInHierarchy();
}
// A missing object or Text gives an empty string, so a comparison with real words fails instead of
// dereferencing null.
std::string TextOf(const char* path) {
    Engine::GameObject* go = Platform::ScriptPlayer::FindByPath(path);
    auto* text = go ? go->GetComponent<Engine::Text>() : nullptr;
    return text ? text->GetText() : std::string();
}

// The share of the screenshot's pixels near the colour (a tolerance per channel).
float Share(const RgbaImage& shot, Engine::Color c, float tolerance) {
    // Samples every second row and column: a 540x960 shot gives 270 x 480 = 129600 samples. All
    // three channels must match at once; a tolerance of 0.04 lets each be off by about 10 of 255
    // levels. An image without pixels gives 0.
    int near = 0, all = 0;
    for (int y = 0; y < shot.height; y += 2)
        for (int x = 0; x < shot.width; x += 2, ++all) {
            const uint8_t* p = shot.At(x, y);
            near += std::fabs(p[0] / 255.0f - c.r) <= tolerance && std::fabs(p[1] / 255.0f - c.g) <= tolerance &&
                    std::fabs(p[2] / 255.0f - c.b) <= tolerance;
        }
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
}

// A window past the privacy popup, with no start-up app-open ad: the test asks for its own ad.
struct AdRun : TestSupport::WindowRun {
    AdRun() : TestSupport::WindowRun(540, 960, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 14) {}
    // The screenshot time has to be set before the base class plays the session; the tests read
    // shot and result after this returns.
    void Run(double screenshotAt) {
        Screenshot(screenshotAt);
        TestSupport::WindowRun::Run();
    }
};

// Asks for the ad at 2 s (the game is up, the ad loaded) through the SDK's door, as the game's
// ads manager does once its cool-down allows.
struct RequestAt {
    bool rewarded;
    bool done = false;
    void Frame() {
        if (done || Engine::Time::TimeSinceStart() < 2.0) return;
        // Frame is called after every frame, so the flag keeps the test to a single request.
        done = true;
        if (rewarded)
            OrvixSDK::OrvixAdvertising::ShowRewardVideo("MULTIPLY_BUTTON");
        else
            OrvixSDK::OrvixAdvertising::ShowInterstitialVideo("WIN_LEVEL");
    }
};

// The card's and the cover's colours as Share looks for them in the shots; a restyled card needs
// new values here.
constexpr Engine::Color kCardColor{1.0f, 0.96f, 0.9f, 1};
constexpr Engine::Color kCoverColor{0.16f, 0.1f, 0.24f, 1};

TEST(AdWindow, AnInterstitialCoversTheGameAndClosesOnAClickOnceItsCountdownEnded) {
    SKIP_WITHOUT_DISPLAY();
    {
        SCOPED_TRACE("drawn while counting down");
        TestSupport::LogCapture quiet;
        TraceLines trace;
        AdRun run;
        RequestAt request{false};
        bool closeShownEarly = false, menuCovered = false;
        run.options.window.afterFrame = [&](int64_t) {
            request.Frame();
            if (Active("AdCard")) {
                // Latched, so a single early frame with the button up fails the test; menuCovered
                // instead keeps the answer of the last frame that had the card.
                closeShownEarly = closeShownEarly || Active(kClose);
                menuCovered = Active(kStartButton);
            }
        };
        // The shot comes about 2 s after the request, well inside the countdown of at least 5 s
        // that the second half measures.
        run.Run(4.0);
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        EXPECT_TRUE(menuCovered) << "the menu is still there, under the card";
        EXPECT_FALSE(closeShownEarly) << "an interstitial's close button waits for the countdown";
        EXPECT_GT(Share(run.shot, kCardColor, 0.04f), 0.3f) << "the card is drawn";
        EXPECT_GT(Share(run.shot, kCoverColor, 0.04f), 0.15f) << "and the cover around it, over the game";
        EXPECT_GE(trace.Find({{"kind", "ad"}, {"event", "opened"}, {"placement", "WIN_LEVEL"}}), 0);
    }
    {
        SCOPED_TRACE("closed by a click");
        TestSupport::LogCapture quiet;
        TraceLines trace;
        AdRun run;
        RequestAt request{false};
        TestSupport::WindowClicker click;
        run.options.window.afterFrame = [&](int64_t) {
            request.Frame();
            // The target is set once, on the first frame that shows the close button; the Active
            // check is also what makes the dereference below valid.
            if (!click.target && Active(kClose))
                click.target = Platform::ScriptPlayer::ScreenPointOf(*Platform::ScriptPlayer::FindByPath(kClose));
            click.Frame();
        };
        // A request at 2 s and a 5 s countdown bring the close button at about 7 s, leaving some
        // 2.5 s for the click and the card's removal before the shot.
        run.Run(9.5);
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        EXPECT_TRUE(click.Done());
        const int opened = trace.Find({{"kind", "ad"}, {"event", "opened"}, {"placement", "WIN_LEVEL"}});
        const int closed = trace.Find({{"kind", "ad"}, {"event", "closed"}, {"placement", "WIN_LEVEL"}});
        ASSERT_GE(opened, 0);
        // As opened is at least 0, this also proves that a closed line was found, before both are
        // used to look up times.
        ASSERT_GT(closed, opened);
        EXPECT_GE(trace.Time(closed) - trace.Time(opened), 5.0) << "not before the countdown ended";
        EXPECT_LT(Share(run.shot, kCoverColor, 0.04f), 0.05f) << "the card is gone";
    }
}

TEST(AdWindow, ARewardedVideoSaysWhenTheRewardIsEarnedAndPaysOnTheClick) {
    SKIP_WITHOUT_DISPLAY();
    TestSupport::LogCapture quiet;
    TraceLines trace;
    AdRun run;
    RequestAt request{true};
    std::string kindText, rewardWhileCounting, rewardAtEnd;
    TestSupport::WindowClicker click;
    run.options.window.afterFrame = [&](int64_t) {
        request.Frame();
        // Once the card is gone nothing more is read, so the texts keep what they said while it
        // was up.
        if (!Active("AdCard")) return;
        kindText = TextOf(kKind);
        const double t = Engine::Time::TimeSinceStart();
        // The text is sampled until 4 s, about 2 s into the video, and again after 7.6 s, about
        // 5.6 s in; the gap keeps the test independent of the exact moment the words change.
        if (t < 4.0) rewardWhileCounting = TextOf(kReward);
        if (t > 7.6) {
            // Read before click.Frame runs, so the final words are caught even if the click closes
            // the card.
            rewardAtEnd = TextOf(kReward);
            if (!click.target && Active(kClose))
                click.target = Platform::ScriptPlayer::ScreenPointOf(*Platform::ScriptPlayer::FindByPath(kClose));
        }
        click.Frame();
    };
    run.Run(9.0);
    ASSERT_TRUE(run.result.windowed) << run.result.windowError;
    EXPECT_EQ(kindText, "Rewarded video");
    EXPECT_EQ(rewardWhileCounting, "Watch to the end to earn the reward");
    EXPECT_EQ(rewardAtEnd, "Reward earned!");
    EXPECT_TRUE(click.Done());
    const int rewarded = trace.Find({{"kind", "ad"}, {"event", "rewarded"}, {"placement", "MULTIPLY_BUTTON"}});
    ASSERT_GE(rewarded, 0);
    // The reward must be traced before the close; a missing closed line fails too, since rewarded
    // is at least 0.
    EXPECT_GT(trace.Find({{"kind", "ad"}, {"event", "closed"}, {"placement", "MULTIPLY_BUTTON"}}), rewarded);
}

}  // namespace
