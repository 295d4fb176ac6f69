// The desktop window, end to end: the game runs in a real SDL window with OpenGL (under a virtual
// display in scripts/test.sh), its frames are read back as PNG screenshots, and the pointer is
// driven through real SDL mouse events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "support/alloc/AllocationCounter.h"
#include "desktop/WindowClicker.h"
#include "desktop/WindowRun.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/DesktopBackend.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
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

constexpr const char* kStartButton =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
constexpr const char* kStrip =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip";
// A phone-shaped window that fits the virtual display of scripts/test.sh (1280x720).
constexpr int kWidth = 405, kHeight = 720;

using TestSupport::TraceLines;
using TestSupport::Near;
using TestSupport::PixelAt;
using TestSupport::Rgb;

// A phone-shaped run past the first launch's privacy popup, with no app-open ad on a return in
// the way.
struct WindowRun : TestSupport::WindowRun {
    WindowRun()
        : TestSupport::WindowRun(kWidth, kHeight, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 30) {}
};

// What a screenshot case measures in the frame it is taken, through the engine's own geometry.
struct Probe {
    Engine::Color cameraBackground;
    std::optional<Vector2> buttonSide;   // inside the start button, left of its label
    std::optional<Vector2> aboveButton;  // as far above the button as it is tall
    Engine::Color buttonColor;
    std::optional<Vector2> tableCentre;  // the middle of the level's table cloth
    std::optional<Vector2> declineSide;  // inside the level-complete panel's decline button
    Engine::Color declineColor;
};

// A point inside an interface button, left of its label, and the button's colour.
bool ButtonPoint(const std::string& path, float fromLeft, std::optional<Vector2>& side, Engine::Color& color,
                 std::optional<Vector2>* above = nullptr) {
    Engine::GameObject* button = Platform::ScriptPlayer::FindByPath(path);
    if (!button || !button->ActiveInHierarchy()) return false;
    auto corners = static_cast<Engine::RectTransform*>(button->GetTransform())->GetWorldCorners();
    const float height = corners[1].y - corners[0].y;
    side = Vector2{corners[0].x + (corners[3].x - corners[0].x) * fromLeft, corners[0].y + height / 2};
    if (above) *above = Vector2{side->x, corners[1].y + height};
    color = button->GetComponent<Engine::Image>()->Color();
    return true;
}

void Measure(Probe& probe) {
    if (Engine::Camera* camera = Engine::Camera::Main()) probe.cameraBackground = camera->BackgroundColor();
    ButtonPoint(kStartButton, 0.12f, probe.buttonSide, probe.buttonColor, &probe.aboveButton);
    // Its label runs nearly from edge to edge: the point sits in the margin.
    ButtonPoint("Boot/GameRoot/UI Canvas/UIController/UIRoot/LEVEL_COMPLETE_PANEL/Root/NoThanksButton", 0.04f,
                probe.declineSide, probe.declineColor);
    if (Engine::GameObject* cloth =
            Platform::ScriptPlayer::FindByPath("Boot/GameRoot/Levels/Level_1/TableCloth"))
        if (Engine::Camera* camera = Engine::Camera::Main())
            probe.tableCentre = Vector2(camera->WorldToScreenPoint(cloth->GetTransform()->Position()));
}

struct ShotCase {
    const char* name;
    nlohmann::json script;
    double at;
    std::function<void(const RgbaImage&, const Probe&)> check;
};

// The share of pixels inside the middle of the frame (a third of its width and a fifth of its
// height) that are not the camera's clear colour.
float MiddleCoverage(const RgbaImage& image, Engine::Color background) {
    int drawn = 0, all = 0;
    for (int y = image.height * 2 / 5; y < image.height * 3 / 5; ++y)
        for (int x = image.width / 3; x < image.width * 2 / 3; ++x, ++all)
            drawn += Near(PixelAt(image, {static_cast<float>(x), static_cast<float>(image.height - 1 - y)}),
                          background, 0.02f)
                         ? 0
                         : 1;
    return all ? static_cast<float>(drawn) / static_cast<float>(all) : 0.0f;
}

int DistinctColours(const RgbaImage& image) {
    std::vector<bool> seen(1 << 15, false);  // 5 bits a channel
    int n = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const int key =
            (image.pixels[i] >> 3) << 10 | (image.pixels[i + 1] >> 3) << 5 | image.pixels[i + 2] >> 3;
        if (!seen[static_cast<size_t>(key)]) seen[static_cast<size_t>(key)] = true, ++n;
    }
    return n;
}

// The menu, a trade and the level-complete panel drawn in a window of this size.
void CheckScreenshots(int width, int height) {
    const std::string item = std::string(kStrip) + "/SquishesRoot/Content/PeachSquish";
    const std::vector<ShotCase> cases = {
        {"main menu", nlohmann::json::array(), 2.0,
         [](const RgbaImage& shot, const Probe& probe) {
             EXPECT_GT(DistinctColours(shot), 40) << "a drawn room and menu, not a blank frame";
             ASSERT_TRUE(probe.buttonSide && probe.aboveButton) << "the start button is on screen";
             // The button's sprite shades its colour by 0.86 (bottom) to 1 (top).
             const Rgb at = PixelAt(shot, *probe.buttonSide);
             const Engine::Color c = probe.buttonColor;
             EXPECT_TRUE(Near(at, {c.r * 0.93f, c.g * 0.93f, c.b * 0.93f}, 0.08f))
                 << "start button pixel " << at.r << "," << at.g << "," << at.b;
             EXPECT_FALSE(Near(PixelAt(shot, *probe.aboveButton), c, 0.15f))
                 << "and above it, something else";
         }},
        {"trade",
         nlohmann::json::array({{{"wait", 1.0}},
                                {{"tap", kStartButton}},
                                {{"wait", 2.5}},
                                {{"flick", {{"from", item}, {"dy", 0.45}}}},
                                {{"wait", 6.0}}}),
         9.0,
         [](const RgbaImage& shot, const Probe& probe) {
             EXPECT_GT(MiddleCoverage(shot, probe.cameraBackground), 0.95f) << "the table fills the middle";
             ASSERT_TRUE(probe.tableCentre) << "the level's table is there";
             EXPECT_FALSE(Near(PixelAt(shot, *probe.tableCentre), probe.cameraBackground, 0.05f));
             EXPECT_FALSE(probe.buttonSide) << "the menu is gone";
         }},
        {"level complete",
         nlohmann::json::array({{{"wait", 1.0}},
                                {{"tap", kStartButton}},
                                {{"wait", 2.5}},
                                {{"flick", {{"from", item}, {"dy", 0.45}}}},
                                {{"wait", 4.0}},
                                {{"tap", "Boot/GameRoot/Levels/Level_1/PlayerPlusButton"}},
                                {{"wait", 4.0}},
                                {{"tap", "Boot/GameRoot/Levels/Level_1/PlayerAcceptButton"}},
                                {{"wait", 8.0}}}),
         18.5,
         [](const RgbaImage& shot, const Probe& probe) {
             EXPECT_GT(DistinctColours(shot), 40);
             ASSERT_TRUE(probe.declineSide) << "the decline button is up once its delay is over";
             const Rgb at = PixelAt(shot, *probe.declineSide);
             const Engine::Color c = probe.declineColor;
             EXPECT_TRUE(Near(at, {c.r * 0.93f, c.g * 0.93f, c.b * 0.93f}, 0.08f))
                 << "decline button pixel " << at.r << "," << at.g << "," << at.b;
         }},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRun run;
        run.options.window.width = width;
        run.options.window.height = height;
        run.Screenshot(c.at);
        run.options.script = c.script.get<std::vector<nlohmann::json>>();
        if (run.options.script->empty()) run.options.script.reset();
        Probe probe;
        run.options.window.afterFrame = [&](int64_t) {
            probe = {};
            Measure(probe);  // the last call is the screenshot's frame: the run ends after it
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        ASSERT_EQ(run.shot.width, width);
        ASSERT_EQ(run.shot.height, height);
        EXPECT_NEAR(run.result.gameSeconds, c.at, 1.0 / 60 + 1e-6) << "the frame at the asked game time";
        c.check(run.shot, probe);
    }
}

TEST(DesktopWindow, ScreenshotsShowTheMenuTheTradeAndTheLevelCompletePanel) {
    SKIP_WITHOUT_DISPLAY();
    CheckScreenshots(kWidth, kHeight);
}

// Leaving a screenshot's run-up undrawn must not change the picture: the game does not depend on
// what was drawn before (the menu's idle animation follows game time, caches fill on first use).
TEST(DesktopWindow, AScreenshotAfterAnUndrawnRunUpMatchesOneWithEveryFrameDrawn) {
    SKIP_WITHOUT_DISPLAY();
    constexpr double kAt = 2.0;
    std::vector<Platform::RgbaImage> shots;
    int64_t drawnRunUp = -1;
    for (double drawFrom : {0.0, kAt - 0.25}) {  // all drawn; the last quarter second only
        WindowRun run;
        run.Screenshot(kAt);
        run.options.window.drawFrom = drawFrom;
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        EXPECT_NEAR(run.result.gameSeconds, kAt, 1.0 / 60 + 1e-6);
        if (drawnRunUp < 0) drawnRunUp = run.result.frames;
        EXPECT_EQ(run.result.frames, drawnRunUp) << "both runs step the same frames";
        shots.push_back(std::move(run.shot));
    }
    ASSERT_EQ(shots[0].pixels.size(), shots[1].pixels.size());
    double differing = 0;
    for (size_t i = 0; i < shots[0].pixels.size(); ++i)
        differing += std::abs(int(shots[0].pixels[i]) - int(shots[1].pixels[i])) > 2 ? 1 : 0;
    EXPECT_LT(differing / static_cast<double>(shots[0].pixels.size()), 0.001)
        << "share of colour values that differ between the two screenshots";
}

// Landscape windows, the size of the test display and a smaller one.
TEST(DesktopWindow, LandscapeScreenshotsShowTheMenuTheTradeAndTheLevelCompletePanel) {
    SKIP_WITHOUT_DISPLAY();
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        CheckScreenshots(width, height);
    }
}

TEST(DesktopWindow, AClickThroughSdlEventsOnTheStartButtonStartsTheLevel) {
    SKIP_WITHOUT_DISPLAY();
    struct Case {
        const char* name;
        bool mirrored;  // the button's point flipped top to bottom: a wrong origin would hit it there
        bool starts;
    };
    for (const Case& c : {Case{"on the button", false, true}, Case{"at its mirror image", true, false}}) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture quiet;
        TraceLines trace;
        WindowRun run;
        Clicker click;
        run.options.window.afterFrame = [&](int64_t) {
            if (!click.target && Engine::Time::TimeSinceStart() >= 1.0) {
                Engine::GameObject* button = Platform::ScriptPlayer::FindByPath(kStartButton);
                ASSERT_TRUE(button && button->ActiveInHierarchy());
                std::optional<Vector2> p = Platform::ScriptPlayer::ScreenPointOf(*button);
                ASSERT_TRUE(p);
                if (c.mirrored) p->y = static_cast<float>(Engine::Application::ScreenHeight()) - p->y;
                click.target = p;
            }
            click.Frame();
            if (Engine::Time::TimeSinceStart() >= 6.0 ||
                trace.Find({{"kind", "level"}, {"event", "started"}}) >= 0)
                Engine::Application::Quit();
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_EQ(click.stage, 2) << "both events were pushed";
        EXPECT_EQ(trace.Find({{"kind", "level"}, {"event", "started"}}) >= 0, c.starts);
        EXPECT_EQ(trace.Find({{"kind", "panel"}, {"type", "GAMEPLAY_PANEL"}}) >= 0, c.starts);
    }
}

TEST(DesktopWindow, SteadyFramesDrawWithoutAllocating) {
    SKIP_WITHOUT_DISPLAY();
    const std::string item = std::string(kStrip) + "/SquishesRoot/Content/PeachSquish";
    struct Case {
        const char* name;
        nlohmann::json script;
        int warmUpFrames;  // by then every glyph and sprite of the scene has been met
        int64_t frames;
    };
    const std::vector<Case> cases = {
        {"the main menu", nlohmann::json::array(), 180, 360},
        {"a trade with toys on both sides",
         nlohmann::json::array({{{"wait", 1.0}},
                                {{"tap", kStartButton}},
                                {{"wait", 2.5}},
                                {{"flick", {{"from", item}, {"dy", 0.45}}}},
                                {{"wait", 9.0}}}),
         540, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::DesktopBackend::SetAllocationCounter(&AllocationCounter::Count);
        WindowRun run;
        if (!c.script.empty()) run.options.script = c.script.get<std::vector<nlohmann::json>>();
        run.options.window.warmUpFrames = c.warmUpFrames;
        run.options.maxFrames = c.frames;
        run.Run();
        Platform::DesktopBackend::SetAllocationCounter(nullptr);
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        const Platform::FrameStats& stats = run.result.frameStats;
        ASSERT_TRUE(stats.allocationsCounted);
        ASSERT_EQ(stats.frames, c.frames - c.warmUpFrames);
        EXPECT_EQ(stats.presentAllocations, 0) << "in " << stats.framesWithAllocations << " frames";
    }
}

}  // namespace

namespace {

// Records the application notifications it receives, in order.
class NotificationProbe final : public Engine::Component {
public:
    std::vector<std::string> calls;

protected:
    void OnApplicationFocus(bool hasFocus) override { calls.push_back(hasFocus ? "focus" : "unfocus"); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

void PushWindowEvent(uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(DesktopWindow, FocusAndMinimisingReachTheGameAsFocusAndPauseNotifications) {
    SKIP_WITHOUT_DISPLAY();
    struct Case {
        const char* name;
        std::vector<uint8_t> events;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"focus lost and back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"unfocus", "focus"}},
        {"minimised and restored",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {"pause", "resume"}},
        {"repeated events count once",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"unfocus", "pause", "resume", "focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRun run;
        run.options.maxFrames = 60;
        Engine::Ref<NotificationProbe> probe;
        std::vector<std::string> calls;
        run.options.window.afterFrame = [&](int64_t frame) {
            if (frame == 10) {
                probe = Engine::World::Current().CreateGameObject("Probe")->AddComponent<NotificationProbe>();
            } else if (frame == 20) {
                probe->calls.clear();  // whatever the window manager said at start-up
                for (uint8_t e : c.events) PushWindowEvent(e);
            } else if (frame == 59) {
                calls = probe->calls;
            }
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(DesktopWindow, ResizingTheWindowResizesTheScreenTheGameSees) {
    SKIP_WITHOUT_DISPLAY();
    WindowRun run;
    run.options.maxFrames = 40;
    int seenW = 0, seenH = 0, atStartW = 0;
    run.options.window.afterFrame = [&](int64_t frame) {
        if (frame == 5) {
            atStartW = Engine::Application::ScreenWidth();
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 300, 500);
        }
        if (frame == 39)
            seenW = Engine::Application::ScreenWidth(), seenH = Engine::Application::ScreenHeight();
    };
    run.Run();
    ASSERT_TRUE(run.result.windowed) << run.result.windowError;
    EXPECT_EQ(atStartW, kWidth);
    EXPECT_EQ(seenW, 300);
    EXPECT_EQ(seenH, 500);
}

}  // namespace
