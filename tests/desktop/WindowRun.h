#pragma once

// What every window test shares: one windowed run of the game on a fresh data folder, the
// screenshot it takes, and reading its pixels in the engine's screen points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/GameSession.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/Math.h"
#include "support/TempDir.h"

#define SKIP_WITHOUT_DISPLAY() \
    if (!Content::WindowAvailable()) GTEST_SKIP() << "no display to open a window on (run under xvfb-run)"

namespace TestSupport {

struct Rgb {
    float r, g, b;
};

// Screen points count from the bottom left; image rows from the top.
inline Rgb PixelAt(const Platform::RgbaImage& image, Engine::Vector2 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    const uint8_t* p = image.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

inline bool Near(Rgb a, Engine::Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// One windowed run on a fresh data folder, seed 3, simulated frame steps, no sound. `knobs` as
// on the command line ("privacy.pre_accepted=true" skips the first launch's popup).
struct WindowRun {
    TempDir dir;
    Content::SessionOptions options;
    Content::SessionResult result;
    Platform::RgbaImage shot;

    WindowRun(int width, int height, std::vector<std::string> knobs, int maxFrames) {
        options.dataDir = dir.Path() / "data";
        options.knobs = std::move(knobs);
        options.seed = 3;
        options.backend = Content::SessionBackend::Window;
        options.window.width = width;
        options.window.height = height;
        options.window.simulatedTime = true;
        options.window.sound = false;
        options.maxFrames = maxFrames;
    }
    // The frame at `at` seconds of game time is written. Only the last second before it is drawn
    // (long enough for what waits on a drawn frame, such as the cards' toy portraits, one a
    // frame); the earlier frames are stepped, which is what makes late screenshots cheap.
    void Screenshot(double at) {
        options.window.screenshot = dir.Path() / "shot.png";
        options.window.screenshotAt = at;
        options.window.drawFrom = at - 1.0;
    }
    void Run() {
        result = Content::RunSession(std::move(options));
        if (result.screenshotWritten) {
            std::string why;
            EXPECT_TRUE(Platform::PngFile::Read(dir.Path() / "shot.png", shot, &why)) << why;
        }
    }
};

}  // namespace TestSupport
