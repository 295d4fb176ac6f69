// The SDK inspector in the window: F1 (a real SDL key event) opens the overlay over the running
// game, and the screenshot shows its dark plate with the inspector's text on it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/GameSession.h"
#include "desktop/WindowRun.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

// Drives a windowed session with a synthetic F1 press and release placed in SDL's own event queue,
// then judges the result by the trace, the text of one inspector label and the brightness of the
// screenshot. The callback run after a frame does the pressing and copies the text; the assertions
// read what it left once the session is over. The key goes in at 2.0 s of game time and the
// picture is taken at 3.0 s, so the overlay has a second to come up.
void PushKey(SDL_Keycode key, uint32_t type) {
    SDL_Event e{};
    e.type = type;
    // The event is addressed to the window whose GL context is current, so the call has to come
    // while the session's window exists, as it does from afterFrame.
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST(SdkInspectorWindow, F1OpensTheOverlayOverTheGame) {
    SKIP_WITHOUT_DISPLAY();
    TestSupport::LogCapture quiet;
    TestSupport::TraceLines trace;
    TestSupport::WindowRun run(1280, 720, {"privacy.pre_accepted=true"}, 60 * 10);
    run.Screenshot(3.0);
    Content::SessionOptions& options = run.options;
    bool pressed = false;
    std::string leftText;
    // Must be set before Run(), which moves the options into the session.
    options.window.afterFrame = [&](int64_t) {
        if (!pressed && Engine::Time::TimeSinceStart() >= 2.0) {
            PushKey(SDLK_F1, SDL_KEYDOWN);
            PushKey(SDLK_F1, SDL_KEYUP);
            pressed = true;
        }
        // Copied whenever the path resolves, so the last text seen is still there after the run.
        if (Engine::GameObject* go = Platform::ScriptPlayer::FindByPath("SdkInspector/Plate/Modules"))
            leftText = go->GetComponent<Engine::Text>()->GetText();
    };
    run.Run();
    const Content::SessionResult& result = run.result;
    ASSERT_TRUE(result.windowed) << result.windowError;
    ASSERT_TRUE(result.screenshotWritten);
    EXPECT_GE(trace.Find({{"kind", "inspector"}, {"event", "shown"}}), 0);
    EXPECT_NE(leftText.find("ANALYTICS SERVICES"), std::string::npos) << leftText;
    EXPECT_NE(leftText.find("AppsFlyer"), std::string::npos);
    EXPECT_NE(leftText.find("CONSENT"), std::string::npos);
    EXPECT_NE(leftText.find("ADVERTISING"), std::string::npos);

    const Platform::RgbaImage& shot = run.shot;
    // The plate darkens the whole window: most pixels are dark, and the text adds light ones.
    int dark = 0, light = 0;
    // One pixel in each 4 by 4 block is sampled: a 1280 x 720 image gives 320 * 180 = 57600
    // samples, so more than 40320 of them have to be dark.
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4) {
            const uint8_t* p = shot.At(x, y);
            // The sum runs from 0 to 765; mid greys from 200 to 500 count as neither dark nor
            // light.
            const int sum = p[0] + p[1] + p[2];
            dark += sum < 200;
            light += sum > 500;
        }
    const int all = (shot.width / 4) * (shot.height / 4);
    EXPECT_GT(dark, all * 7 / 10) << "the plate covers the game";
    EXPECT_GT(light, 50) << "the inspector's text is drawn";
    if (const char* keep = std::getenv("TB_KEEP_INSPECTOR_SHOT")) std::filesystem::copy_file(
        run.dir.Path() / "shot.png", keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
