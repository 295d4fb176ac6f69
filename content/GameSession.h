#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/backends/WindowFrontEnd.h"

namespace Content {

// What runs the frames: the headless loop (simulated time, nothing drawn) or a desktop window.
enum class SessionBackend { Headless, Window };

// The desktop window's settings (see Platform::DesktopSettings).
struct WindowOptions {
    int width = 0;  // 0 by 0: a phone-shaped window fitting the display
    int height = 0;
    bool simulatedTime = false;        // fixed frame steps, no pacing: repeatable screenshots and tests
    std::filesystem::path screenshot;  // written at screenshotAt seconds of game time, then the run ends
    double screenshotAt = 0;
    double drawFrom = 0;  // simulated time: frames before this game time are stepped, not drawn
    bool sound = true;
    bool fallBackToHeadless = false;  // run headless when the window cannot open
    int warmUpFrames = 60;            // frames left out of the frame statistics
    Platform::RenderOptions render;   // the scene's render scale and edge smoothing
    std::function<void(int64_t frame)> afterFrame;
};

// Whether a display is named, the window front end loads and a window can be opened on it.
// Without a named display the front end is not even loaded.
bool WindowAvailable();

// One run of the game from process start to quit: the saved data in a folder, the SDK's module
// registration, the start scene, an optional scripted session, the frame loop of the chosen
// backend. The app runs one; end-to-end tests run several on the same folder, as a player relaunches.
struct SessionOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;  // empty: the shipped content folder
    std::optional<uint32_t> seed;
    std::optional<std::vector<nlohmann::json>> script;  // ends the run when it has played
    std::vector<std::string> knobs;                     // "name=value"; refused ones are logged and skipped
    int64_t maxFrames = 600;
    bool realtime = false;  // pace frames to the wall clock (headless)
    SessionBackend backend = SessionBackend::Headless;
    WindowOptions window;
    std::function<void()> onFrame;  // called after every frame (measurements)
    // The built-in player trades on its own; with autoplayLevels > 0 the run ends once that
    // many levels have ended.
    bool autoplay = false;
    int32_t autoplayLevels = 0;
};

struct SessionResult {
    int64_t frames = 0;
    double gameSeconds = 0;
    size_t objects = 0;
    std::optional<std::string> autoplaySummary;  // what the built-in player did, when it played
    bool windowed = false;                       // the frames ran in a window
    std::string windowError;          // why the window could not open (nothing ran, unless it fell back)
    Platform::FrameStats frameStats;  // windowed runs
    bool screenshotWritten = false;
    // Why the data folder cannot be written, found at start-up (reported once; the run still
    // plays); empty when it can be.
    std::string savesOff;
    // The last save at the end of the run kept everything; false when the run's progress is lost.
    bool saved = true;
};

SessionResult RunSession(SessionOptions options);

// The shipped content folder (assets/ and the SDK's assets/sdk/).
std::filesystem::path ContentDirectory();

}  // namespace Content
