// The first launch in a real window: the SDK's privacy popup and the consent platform's form are
// drawn where the interface tree places them, keep the game out of reach while they are up, and
// answer real SDL mouse clicks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "content/GameSession.h"
#include "desktop/WindowClicker.h"
#include "desktop/WindowRun.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/DesktopBackend.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using Engine::Vector2;
using Clicker = TestSupport::WindowClicker;
using Platform::RgbaImage;
using TestSupport::TraceLines;
using TestSupport::Near;
using TestSupport::PixelAt;
using TestSupport::Rgb;

struct WindowRun : TestSupport::WindowRun {
    WindowRun(int width, int height, std::vector<std::string> knobs)
        : TestSupport::WindowRun(width, height, std::move(knobs), 60 * 10) {}
};

constexpr const char* kStartButton =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
constexpr const char* kPopup = "PrivacyPolicy/SafeArea/Window/Popup";
constexpr const char* kContinue = "PrivacyPolicy/SafeArea/Window/Popup/AcceptButton";
constexpr const char* kHeader = "PrivacyPolicy/SafeArea/Window/Popup/Header";
constexpr const char* kAcceptAll = "ConsentForm/Card/AcceptAll";

// An element's rectangle in screen points, as the interface tree lays it out this frame.
struct ScreenRect {
    Vector2 min, max;
    Vector2 Centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

std::optional<ScreenRect> RectOf(const char* path) {
    Engine::GameObject* go = Platform::ScriptPlayer::FindByPath(path);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    const auto corners = static_cast<Engine::RectTransform*>(go->GetTransform())->GetWorldCorners();
    return ScreenRect{Vector2(corners[0]), Vector2(corners[2])};  // overlay canvases: pixels
}

// The share of pixels in a box around `rect`'s centre (a fifth of its width, half its height)
// near `color` shaded as the button sprite shades it (0.86 at the bottom to 1 at the top). A box,
// not one pixel: the button's label runs through its middle.
float ButtonColourShare(const RgbaImage& shot, const ScreenRect& rect, Engine::Color color) {
    const Vector2 c = rect.Centre();
    const float hw = (rect.max.x - rect.min.x) / 10, hh = (rect.max.y - rect.min.y) / 4;
    const Engine::Color shaded{color.r * 0.93f, color.g * 0.93f, color.b * 0.93f, 1};
    int near = 0, all = 0;
    for (float y = c.y - hh; y <= c.y + hh; y += 1)
        for (float x = c.x - hw; x <= c.x + hw; x += 1, ++all)
            near += Near(PixelAt(shot, {x, y}), shaded, 0.08f);
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
}

// Clicks the centre of the element at `path` once it is active, no earlier than `after` seconds.
struct ClickOn {
    const char* path;
    double after;
    Clicker click;

    void Frame() {
        if (!click.target && Engine::Time::TimeSinceStart() >= after)
            if (Engine::GameObject* go = Platform::ScriptPlayer::FindByPath(path);
                go && go->ActiveInHierarchy())
                click.target = Platform::ScriptPlayer::ScreenPointOf(*go);
        click.Frame();
    }
};

// Where the menu's start button sits once the game is up, and the colour the game clears to.
struct GameLayout {
    std::optional<ScreenRect> startButton;
    Engine::Color background;
};

bool Inside(Vector2 p, const ScreenRect& r, float margin) {
    return p.x >= r.min.x - margin && p.x <= r.max.x + margin && p.y >= r.min.y - margin &&
           p.y <= r.max.y + margin;
}

// A point of the start button's rectangle clear of the popup's Continue button: in a landscape
// window the two overlap, and a tap there rightly presses Continue, which says nothing of whether
// the game behind can be reached.
std::optional<Vector2> OutsideOf(const ScreenRect& start, const ScreenRect& continueRect) {
    const float w = start.max.x - start.min.x, h = start.max.y - start.min.y;
    for (Vector2 share : {Vector2{0.5f, 0.5f}, Vector2{0.08f, 0.5f}, Vector2{0.92f, 0.5f},
                          Vector2{0.5f, 0.1f}, Vector2{0.5f, 0.9f}}) {
        const Vector2 p{start.min.x + w * share.x, start.min.y + h * share.y};
        if (!Inside(p, continueRect, 4)) return p;
    }
    return std::nullopt;
}

GameLayout MeasureGame(int width, int height) {
    WindowRun run(width, height, {"privacy.pre_accepted=true"});
    GameLayout layout;
    run.options.window.afterFrame = [&](int64_t) {
        if (Engine::Time::TimeSinceStart() < 1.0) return;
        layout.startButton = RectOf(kStartButton);
        if (Engine::Camera* camera = Engine::Camera::Main()) layout.background = camera->BackgroundColor();
        Engine::Application::Quit();
    };
    run.Run();
    EXPECT_TRUE(run.result.windowed) << run.result.windowError;
    return layout;
}

TEST(PrivacyWindow, AFirstLaunchDrawsThePopupAndKeepsTheGameOutOfReach) {
    SKIP_WITHOUT_DISPLAY();
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const GameLayout game = MeasureGame(width, height);
        ASSERT_TRUE(game.startButton) << "the menu's start button is on screen once the game is up";

        TestSupport::LogCapture quiet;
        TraceLines trace;
        WindowRun run(width, height, {});
        run.Screenshot(2.5);
        Clicker tapStart;  // where the start button would be
        std::optional<ScreenRect> accept, header;
        Engine::Color acceptColor, inkColor;
        run.options.window.afterFrame = [&](int64_t) {
            if (!tapStart.target && Engine::Time::TimeSinceStart() >= 1.0)
                if (const auto continueRect = RectOf(kContinue))
                    tapStart.target = OutsideOf(*game.startButton, *continueRect);
            tapStart.Frame();
            // The last call is the screenshot's frame: the run ends after it.
            accept = RectOf(kContinue);
            header = RectOf(kHeader);
            if (Engine::GameObject* b = Platform::ScriptPlayer::FindByPath(kContinue))
                acceptColor = b->GetComponent<Engine::Image>()->Color();
            if (Engine::GameObject* h = Platform::ScriptPlayer::FindByPath(kHeader))
                inkColor = h->GetComponent<Engine::Text>()->Color();
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        ASSERT_EQ(run.shot.width, width);
        ASSERT_EQ(run.shot.height, height);
        ASSERT_TRUE(tapStart.Done()) << "the tap was pushed (at a start button point clear of Continue)";

        EXPECT_GE(trace.Find({{"kind", "privacy"}, {"event", "shown"}}), 0);
        EXPECT_EQ(trace.Find({{"kind", "privacy"}, {"event", "accepted"}}), -1);
        EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "started"}}), -1) << "the tap reached no level";
        EXPECT_EQ(trace.Find({{"kind", "panel"}, {"type", "GAMEPLAY_PANEL"}}), -1);

        ASSERT_TRUE(accept && header) << "the popup's Continue button and header are up";
        EXPECT_GT(ButtonColourShare(run.shot, *accept, acceptColor), 0.6f) << "Continue drawn at its centre";
        // The header's band: drawn on the popup's plate (no pixel of the game's clear colour), with
        // its text in it (some pixels of the ink).
        int background = 0, ink = 0, all = 0;
        for (float y = header->min.y + 1; y < header->max.y - 1; y += 1)
            for (float x = header->min.x + 1; x < header->max.x - 1; x += 1, ++all) {
                const Rgb p = PixelAt(run.shot, {x, y});
                background += Near(p, game.background, 0.03f);
                ink += Near(p, inkColor, 0.1f);
            }
        ASSERT_GT(all, 0);
        EXPECT_EQ(background, 0) << "of " << all << " header pixels";
        EXPECT_GT(ink, 20) << "the header's text is drawn";
    }
}

// Continue and then the consent form's Accept All, both clicked through SDL mouse events.
TEST(PrivacyWindow, ContinueShowsTheConsentFormAndAcceptAllLeadsIntoTheGame) {
    SKIP_WITHOUT_DISPLAY();
    constexpr int kWidth = 540, kHeight = 960;
    {
        SCOPED_TRACE("the form is drawn after Continue");
        TestSupport::LogCapture quiet;
        TraceLines trace;
        WindowRun run(kWidth, kHeight, {"consent.required=true"});
        run.Screenshot(3.0);
        ClickOn onContinue{kContinue, 1.0, {}};
        std::optional<ScreenRect> acceptAll;
        Engine::Color green;
        run.options.window.afterFrame = [&](int64_t) {
            onContinue.Frame();
            acceptAll = RectOf(kAcceptAll);
            if (Engine::GameObject* b = Platform::ScriptPlayer::FindByPath(kAcceptAll))
                green = b->GetComponent<Engine::Image>()->Color();
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        EXPECT_TRUE(onContinue.click.Done()) << "Continue was clicked";
        EXPECT_GE(trace.Find({{"kind", "privacy"}, {"event", "accepted"}}), 0)
            << "the click reached Continue";
        ASSERT_TRUE(acceptAll) << "the consent form's Accept All is up";
        EXPECT_GT(ButtonColourShare(run.shot, *acceptAll, green), 0.6f)
            << "Accept All drawn green at its centre";
        EXPECT_EQ(trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}}), -1)
            << "the game waits for the form";
    }
    {
        SCOPED_TRACE("Accept All leads into the game");
        TestSupport::LogCapture quiet;
        TraceLines trace;
        WindowRun run(kWidth, kHeight, {"consent.required=true"});
        ClickOn onContinue{kContinue, 1.0, {}};
        ClickOn onAcceptAll{kAcceptAll, 2.0, {}};
        bool menuUp = false, formUp = false;
        run.options.window.afterFrame = [&](int64_t) {
            onContinue.Frame();
            if (onContinue.click.Done()) onAcceptAll.Frame();
            Engine::GameObject* start = Platform::ScriptPlayer::FindByPath(kStartButton);
            menuUp = start && start->ActiveInHierarchy();
            formUp = RectOf(kAcceptAll).has_value();
            if (Engine::Time::TimeSinceStart() >= 8.0 || (menuUp && Engine::Time::TimeSinceStart() >= 4.0))
                Engine::Application::Quit();
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        EXPECT_TRUE(onAcceptAll.click.Done()) << "Accept All was clicked";
        EXPECT_GE(trace.Find({{"kind", "consent"}, {"event", "choice"}}), 0) << "the click reached the form";
        EXPECT_GE(trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}}), 0);
        EXPECT_TRUE(menuUp) << "the main menu's start button is up";
        EXPECT_FALSE(formUp) << "the form is gone";
    }
}

}  // namespace
