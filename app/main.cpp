// ToyBarter: command line, wiring of the engine layer, and the frame loop driver.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/sim/Knobs.h"

#ifndef TB_VERSION
#define TB_VERSION "0.0.0"
#endif

namespace {

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string script;
    std::string trace;
    std::vector<std::string> knobs;
    bool realtime = false;
    bool autoplay = false;
    int levels = 0;
    bool window = false;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::string windowSize;
    std::optional<float> renderScale;
    std::string antialias;
};

constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr double kScriptSafetySeconds = 3600.0;  // a script that never ends still stops

// Exit statuses (docs/SCRIPTING.md lists them).
constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;    // the window could not open, the screenshot was not written
constexpr int kExitUsage = 2;        // a command line, script or knob the app cannot honour
constexpr int kExitNotSaved = 3;     // the run played, but its progress could not be saved
constexpr int kExitSignalBase = 128; // + the signal's number: stopped by a signal, progress saved

// Bounds of what the command line accepts: a day of game time, a window from a small phone to
// an 8K screen, levels a built-in player could play in that day.
constexpr double kMaxSeconds = 86400.0;
constexpr int64_t kMaxFrames = 86400 * 60;
constexpr int kMinWindowSide = 320;
constexpr int kMaxWindowSide = 8192;
constexpr int kMaxLevels = 100000;

// One clear line on standard error, and the usage status.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "error: %s\n", why.c_str());
    return kExitUsage;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// "WIDTHxHEIGHT", both plain positive integers, nothing else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0, used = 0;
    if (std::sscanf(text.c_str(), "%6dx%6d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()))
        return false;
    if (text.find_first_of("+- ") != std::string::npos) return false;
    width = w;
    height = h;
    return true;
}

// What the command line asks that the app cannot honour, as one readable sentence; empty when
// everything can be done.
std::string Check(const Options& o) {
    if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= kMaxSeconds))
        return "--seconds must be between 0 and " + Number(kMaxSeconds) + ", not " + Number(*o.seconds);
    if (o.frames && (*o.frames < 0 || *o.frames > kMaxFrames))
        return "--frames must be between 0 and " + std::to_string(kMaxFrames) + " (a day of frames), not " +
               std::to_string(*o.frames);
    if (o.screenshotAt) {
        // The frame must come before the run ends.
        const double runSeconds = o.seconds ? *o.seconds
                                  : o.frames ? static_cast<double>(*o.frames) * Platform::HeadlessBackend::FrameTime()
                                             : kMaxSeconds;
        if (!(std::isfinite(*o.screenshotAt) && *o.screenshotAt >= 0 && *o.screenshotAt <= runSeconds))
            return "--at must be between 0 and " + Number(runSeconds) + " (the length of the run), not " +
                   Number(*o.screenshotAt);
    }
    if (!o.windowSize.empty()) {
        int w = 0, h = 0;
        if (!ParseWindowSize(o.windowSize, w, h))
            return "--window-size takes WIDTHxHEIGHT, such as 540x960, not '" + o.windowSize + "'";
        if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
            return "--window-size must be between " + std::to_string(kMinWindowSide) + "x" +
                   std::to_string(kMinWindowSide) + " and " + std::to_string(kMaxWindowSide) + "x" +
                   std::to_string(kMaxWindowSide) + ", not " + o.windowSize;
    }
    if (o.renderScale && !(std::isfinite(*o.renderScale) && *o.renderScale >= 0.5f && *o.renderScale <= 1.0f))
        return "--render-scale must be between 0.5 and 1, not " + Number(*o.renderScale);
    if (!o.antialias.empty() && !Platform::ParseAntialiasing(o.antialias))
        return "--antialias takes auto, fxaa, msaa or off, not '" + o.antialias + "'";
    if (o.levels != 0 && !o.autoplay) return "--levels counts the built-in player's levels: it needs --autoplay";
    if (o.levels < 0 || o.levels > kMaxLevels)
        return "--levels must be between 0 and " + std::to_string(kMaxLevels) + ", not " + std::to_string(o.levels);
    for (const std::string& knob : o.knobs) {
        std::string name, why;
        nlohmann::json value;
        if (!Platform::Knobs::ParseAssignment(knob, name, value, &why)) return "--knob " + knob + ": " + why;
    }
    return {};
}

// SIGTERM, SIGINT and SIGHUP end the run as a quit does: the frame loop stops after the frame,
// the quit hooks run and the saved data is written. The handler only stores the signal number.
// SA_RESETHAND puts the default action back, so a second signal still stops a run that hangs.
extern "C" void OnQuitSignal(int signal) {
    Engine::Application::QuitFromSignal(signal);
}

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

std::optional<std::vector<nlohmann::json>> LoadScript(const std::string& path, Engine::Vector2 screen) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "error: cannot read the script '%s'\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<nlohmann::json> steps;
    std::string why;
    if (!Platform::ScriptPlayer::Parse(text.str(), steps, &why, screen)) {
        std::fprintf(stderr, "error: the script '%s' is unusable: %s\n", path.c_str(), why.c_str());
        return std::nullopt;
    }
    return steps;
}

// ---- the desktop window

// The window when asked for (or for a screenshot), else when a display is there, unless headless.
bool UseWindow(const Options& options) {
    return options.window || !options.screenshot.empty() || (!options.headless && Content::WindowAvailable());
}

bool SetUpWindow(const Options& options, Content::SessionOptions& session) {
    session.backend = Content::SessionBackend::Window;
    session.window.fallBackToHeadless = !options.window && options.screenshot.empty();
    if (!options.windowSize.empty() &&
        !ParseWindowSize(options.windowSize, session.window.width, session.window.height))
        return false;  // Check refused it already
    if (options.renderScale) session.window.render.renderScale = *options.renderScale;
    if (!options.antialias.empty())
        session.window.render.antialiasing =
            Platform::ParseAntialiasing(options.antialias).value_or(Platform::Antialiasing::Auto);
    session.window.screenshot = options.screenshot;
    session.window.screenshotAt = options.screenshotAt.value_or(0.0);
    // A screenshot is of a repeatable frame: simulated frame steps, as headless.
    session.window.simulatedTime = !options.screenshot.empty();
    return true;
}

// A window stays open until it is closed (or the script ends); a screenshot run stops after its frame.
int64_t WindowFrames(const Content::SessionOptions& session) {
    if (session.window.screenshot.empty()) return std::numeric_limits<int64_t>::max();
    return std::llround((session.window.screenshotAt + 1.0) / Platform::HeadlessBackend::FrameTime());
}

// Prints the window's frame timing; false when the run failed (no window, no screenshot).
bool ReportWindow(const Options& options, const Content::SessionResult& result) {
    if (!result.windowError.empty() && !result.windowed) {
        std::fprintf(stderr, "%s: %s\n", result.frames > 0 ? "warning" : "error", result.windowError.c_str());
        if (result.frames == 0) return false;
    }
    if (!options.screenshot.empty() && !result.screenshotWritten) {
        std::fprintf(stderr, "error: no screenshot was written to '%s'\n", options.screenshot.c_str());
        return false;
    }
    if (result.windowed && result.frameStats.frames > 0) {
        const Platform::FrameStats& f = result.frameStats;
        std::printf(
            "window: %.1f fps; frame %.2f ms median, %.2f ms p99; work %.2f ms median (step %.2f, draw %.2f, "
            "swap %.2f), %.2f ms p99, %.2f ms at most\n",
            f.fps, f.frameMedianMs, f.frameP99Ms, f.workMedianMs, f.stepMedianMs, f.drawMedianMs,
            f.swapMedianMs, f.workP99Ms, f.workMaxMs);
    }
    return true;
}

int Run(const Options& options) {
    if (std::string why = Check(options); !why.empty()) return Refuse(why);
    const bool window = UseWindow(options);
    std::optional<std::vector<nlohmann::json>> script;
    // Headless, the screen is the default phone screen from the start; a window's is known
    // only once it is open, so its points are checked as their steps play.
    const Engine::Vector2 screen =
        window ? Engine::Vector2{0, 0}
               : Engine::Vector2{static_cast<float>(Engine::Application::ScreenWidth()),
                                 static_cast<float>(Engine::Application::ScreenHeight())};
    if (!options.script.empty() && !(script = LoadScript(options.script, screen))) return kExitUsage;
    if (!options.trace.empty() && !Engine::Trace::OpenFile(options.trace)) return kExitUsage;

    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? Engine::FilePrefsStore::DefaultDataDirectory()
                                              : std::filesystem::path(options.dataDir);
    const double seconds = options.seconds                                      ? *options.seconds
                           : script || (options.autoplay && options.levels > 0) ? kScriptSafetySeconds
                                                                                : kDefaultHeadlessSeconds;
    Content::SessionOptions session;
    if (window && !SetUpWindow(options, session)) return kExitUsage;
    session.dataDir = dataDir;
    session.seed = options.seed;
    session.script = std::move(script);
    session.knobs = options.knobs;
    session.realtime = options.realtime;
    session.autoplay = options.autoplay;
    session.autoplayLevels = options.levels;
    session.maxFrames =
        options.frames ? *options.frames : std::llround(seconds / Platform::HeadlessBackend::FrameTime());
    if (window && !options.frames && !options.seconds) session.maxFrames = WindowFrames(session);
    InstallQuitSignals();
    const Content::SessionResult result = Content::RunSession(std::move(session));
    if (window && !ReportWindow(options, result)) return kExitRunFailed;
    std::printf("ToyBarter %s: %lld frames, %.2f s of game time, %zu objects\n", TB_VERSION,
                static_cast<long long>(result.frames), result.gameSeconds, result.objects);
    if (result.autoplaySummary) std::printf("%s\n", result.autoplaySummary->c_str());
    if (!options.trace.empty()) {
        Engine::Trace::Close();
        std::printf("trace: %s\n", options.trace.c_str());
    }
    if (!result.saved) {
        std::fprintf(stderr, "error: the progress of this run was not saved: %s cannot be written\n",
                     dataDir.string().c_str());
        return kExitNotSaved;
    }
    if (const int signal = Engine::Application::QuitSignal()) {
        std::fprintf(stderr, "stopped by signal %d (%s); progress saved\n", signal, strsignal(signal));
        return kExitSignalBase + signal;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"ToyBarter: collect and trade fidget toys."};
    Options options;
    auto* headless =
        cli.add_flag("--headless", options.headless, "Run without a window (simulated time, no drawing)");
    cli.add_flag("--window", options.window, "Run in a desktop window (default when a display is available)")
        ->excludes(headless);
    auto* screenshot = cli.add_option("--screenshot", options.screenshot,
                                      "Write the frame at --at seconds of game time as a PNG, then stop")
                           ->excludes(headless);
    cli.add_option("--at", options.screenshotAt, "Game time of the screenshot, in seconds, within the run")
        ->needs(screenshot);
    cli.add_option("--window-size", options.windowSize,
                   "Window size, WIDTHxHEIGHT from 320x320 to 8192x8192 (default: phone-shaped, fitting the display)")
        ->excludes(headless);
    cli.add_option("--render-scale", options.renderScale,
                   "Draw the scene at this share of the window's size, 0.5 to 1, and scale it up (the interface stays sharp)")
        ->excludes(headless);
    cli.add_option("--antialias", options.antialias,
                   "Edge smoothing of the scene: auto (multisampling on a graphics card, fxaa on a software renderer), fxaa, msaa or off")
        ->excludes(headless);
    cli.add_option("--frames", options.frames, "Stop after this many frames (at most a day of them)");
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game time (0 to 86400)")
        ->excludes("--frames");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for saved data (default: $XDG_DATA_HOME/toybarter)");
    cli.add_option("--seed", options.seed, "Seed of the random generator, for repeatable runs");
    cli.add_option("--script", options.script, "Play a scripted session (JSON, see docs/SCRIPTING.md)");
    cli.add_option("--trace", options.trace, "Write what happens as JSON lines to this file");
    cli.add_flag("--realtime", options.realtime, "Pace frames to the wall clock instead of simulating time");
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the built-in player trade on its own, level after level");
    cli.add_option("--levels", options.levels, "With --autoplay: stop after this many levels have ended");
    cli.add_option("--knob", options.knobs, "Set a simulation knob, name=value (repeatable)");
    cli.set_version_flag("--version", std::string("ToyBarter ") + TB_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, and the usage status whatever CLI11's own code for the error is.
        return Refuse(std::string(e.what()) + " (see --help)");
    }
    return Run(options);
}
