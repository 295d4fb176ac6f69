#pragma once

// The window front end as the rest of the program sees it. The front end itself (SDL2, OpenGL,
// libpng and what they pull in) lives in a loadable module next to the executable, so that a
// headless run never maps those libraries; see WindowModule for how it is found and loaded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/RenderOptions.h"

namespace Engine {
class World;
}

namespace Platform {

struct DesktopSettings {
    // Window size in screen coordinates; 0 by 0 opens a phone-shaped (9:16) window as tall as
    // most of the display allows.
    int width = 0;
    int height = 0;
    std::string title = "ToyBarter";
    // Every frame advances one frame time (1 / target frame rate) and frames are not paced to the
    // display: a run is the same on a fast and a slow machine (screenshots, tests). Otherwise the
    // measured time between frames is the frame's time and frames follow the display at 60 Hz.
    bool simulatedTime = false;
    // When set: the frame at this game time (seconds) is written there as a PNG, then the run ends.
    std::filesystem::path screenshot;
    double screenshotAt = 0;
    // With simulated time: frames before this game time are stepped but neither drawn nor shown,
    // so the run-up to a late screenshot costs only its steps (0: every frame is drawn).
    double drawFrom = 0;
    bool sound = true;
    std::string fontPath;  // empty: DejaVu Sans from the system's fonts
    // The scene's render scale and edge smoothing (see RenderOptions).
    RenderOptions render;
    // Frames at the start left out of the statistics (start-up, first glyphs and sprites).
    int warmUpFrames = 60;
    // Called after every frame is drawn and before it is shown (tools and tests).
    std::function<void(int64_t frame)> afterFrame;
};

// Frame timing of a run, over the frames after the warm-up (see DesktopSettings).
struct FrameStats {
    int64_t frames = 0;        // frames measured
    double fps = 0;            // frames over the wall time they took
    double frameMedianMs = 0;  // wall time from one frame to the next
    double frameP99Ms = 0;
    double workMedianMs = 0;  // stepping, drawing and showing, without the pacing wait
    double workP99Ms = 0;
    double workMaxMs = 0;     // the slowest measured frame's work
    double stepMedianMs = 0;  // the parts of the work: the world's step, drawing, the buffer swap
    double drawMedianMs = 0;
    double swapMedianMs = 0;
    int64_t presentAllocations = 0;     // allocations while drawing and sounding the measured frames
    int64_t framesWithAllocations = 0;  // (counted only with an allocation counter installed)
    bool allocationsCounted = false;
};

// One window of the game: opened once, then run until the game quits.
class IWindowFrontEnd {
public:
    virtual ~IWindowFrontEnd() = default;
    // Opens the window and its drawing context; false, with the reason, when it cannot.
    virtual bool Open(const DesktopSettings& settings, std::string* error) = 0;
    // Runs frames until maxFrames have run, the application quits or done() answers true; then
    // sends the quit notification. Returns the number of frames run.
    virtual int64_t Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done) = 0;
    virtual const FrameStats& Stats() const = 0;
    virtual bool ScreenshotWritten() const = 0;
};

// Grows whenever the shapes below or the interface above change, so that a module built from
// other sources is refused instead of called.
inline constexpr uint32_t kWindowFrontEndAbi = 3;

// What the front end's module hands over through its one C entry point.
struct WindowFrontEndEntry {
    uint32_t abi = kWindowFrontEndAbi;
    uint32_t settingsSize = sizeof(DesktopSettings);
    uint32_t statsSize = sizeof(FrameStats);
    // Whether a window can be opened here (a display is named and the video system starts).
    bool (*displayAvailable)() = nullptr;
    std::unique_ptr<IWindowFrontEnd> (*create)() = nullptr;
};

// The entry point's name and type: `extern "C" const WindowFrontEndEntry* tb_window_front_end();`
inline constexpr const char* kWindowFrontEndSymbol = "tb_window_front_end";
using WindowFrontEndEntryPoint = const WindowFrontEndEntry* (*)();

}  // namespace Platform
