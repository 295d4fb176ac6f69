#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/WindowFrontEnd.h"
#include "platform/engine/Math.h"

namespace Engine {
class World;
}

namespace Platform {

// Runs the world in a desktop window: SDL2 for the window, events and sound, an OpenGL 3.3 core
// profile context for drawing (see DesktopRenderer).
//  - The left mouse button, or the first finger of a touch screen, is the primary pointer, fed
//    to the engine's input queue like a test driver feeds it; positions are pixels from the
//    bottom left. The window's size in pixels is the screen size the game sees, also after a resize.
//  - Focus loss and gain send the application focus notification; minimising and restoring send
//    the pause notification. Closing the window (or Escape) quits.
//  - Audio sources' plays sound as short generated sounds; each vibration flashes the border.
class DesktopBackend {
public:
    DesktopBackend();
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Whether a window can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts.
    static bool DisplayAvailable();
    // Opens the window and its OpenGL context; false, with the reason, when it cannot.
    bool Open(const DesktopSettings& settings, std::string* error);
    // Runs frames until maxFrames have run, the application quits (window closed, screenshot
    // written, script done) or done() answers true; then sends the quit notification.
    int64_t Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done = {});

    const FrameStats& Stats() const;
    // True once the screenshot asked for has been written.
    bool ScreenshotWritten() const;
    const std::string& ScreenshotError() const;
    // The SDL id of the window (for pushing events at it).
    uint32_t WindowId() const;
    // Window size in screen coordinates and in pixels.
    void Sizes(int& windowW, int& windowH, int& pixelW, int& pixelH) const;

    // An SDL position (screen coordinates, origin top left) as an engine screen point (pixels,
    // origin bottom left, at the pixel's centre).
    static Engine::Vector2 ToScreenPoint(float x, float y, int windowW, int windowH, int pixelW, int pixelH);
    // The inverse, for tools that click where the engine sees something.
    static void ToWindowPoint(Engine::Vector2 screen, int windowW, int windowH, int pixelW, int pixelH,
                              int& x, int& y);

    // Installs a counter of heap allocations (a test or bench that replaces operator new); the
    // allocations of drawing and sounding are then counted into Stats().
    static void SetAllocationCounter(uint64_t (*counter)());

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
