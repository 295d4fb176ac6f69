// ToyBarter: command line, wiring of the engine layer, and the frame loop driver.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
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
#include "platform/engine/Trace.h"
#include "platform/prefs/FilePrefsStore.h"

#ifndef TB_VERSION
#define TB_VERSION "0.0.0"
#endif

namespace {

struct Options {
    bool headless = false;
    std::optional<int> frames;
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
};

constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr double kScriptSafetySeconds = 3600.0;  // a script that never ends still stops

std::optional<std::vector<nlohmann::json>> LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "error: cannot read the script '%s'\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<nlohmann::json> steps;
    std::string why;
    if (!Platform::ScriptPlayer::Parse(text.str(), steps, &why)) {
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
    if (!options.windowSize.empty() && std::sscanf(options.windowSize.c_str(), "%dx%d", &session.window.width,
                                                   &session.window.height) != 2) {
        std::fprintf(stderr, "error: --window-size takes WIDTHxHEIGHT, such as 540x960\n");
        return false;
    }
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
            "swap "
            "%.2f), %.2f ms p99\n",
            f.fps, f.frameMedianMs, f.frameP99Ms, f.workMedianMs, f.stepMedianMs, f.drawMedianMs,
            f.swapMedianMs, f.workP99Ms);
    }
    return true;
}

int Run(const Options& options) {
    std::optional<std::vector<nlohmann::json>> script;
    if (!options.script.empty() && !(script = LoadScript(options.script))) return 2;
    if (!options.trace.empty() && !Engine::Trace::OpenFile(options.trace)) return 2;

    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? Engine::FilePrefsStore::DefaultDataDirectory()
                                              : std::filesystem::path(options.dataDir);
    const double seconds = options.seconds                                      ? *options.seconds
                           : script || (options.autoplay && options.levels > 0) ? kScriptSafetySeconds
                                                                                : kDefaultHeadlessSeconds;
    Content::SessionOptions session;
    const bool window = UseWindow(options);
    if (window && !SetUpWindow(options, session)) return 2;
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
    const Content::SessionResult result = Content::RunSession(std::move(session));
    if (window && !ReportWindow(options, result)) return 1;
    std::printf("ToyBarter %s: %lld frames, %.2f s of game time, %zu objects\n", TB_VERSION,
                static_cast<long long>(result.frames), result.gameSeconds, result.objects);
    if (result.autoplaySummary) std::printf("%s\n", result.autoplaySummary->c_str());
    if (!options.trace.empty()) {
        Engine::Trace::Close();
        std::printf("trace: %s\n", options.trace.c_str());
    }
    return 0;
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
    cli.add_option("--at", options.screenshotAt, "Game time of the screenshot, in seconds")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    cli.add_option("--window-size", options.windowSize,
                   "Window size, WIDTHxHEIGHT (default: phone-shaped, fitting the display)");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")
        ->check(CLI::NonNegativeNumber)
        ->excludes("--frames");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for saved data (default: $XDG_DATA_HOME/toybarter)");
    cli.add_option("--seed", options.seed, "Seed of the random generator, for repeatable runs");
    cli.add_option("--script", options.script, "Play a scripted session (JSON, see docs/SCRIPTING.md)");
    cli.add_option("--trace", options.trace, "Write what happens as JSON lines to this file");
    cli.add_flag("--realtime", options.realtime, "Pace frames to the wall clock instead of simulating time");
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the built-in player trade on its own, level after level");
    cli.add_option("--levels", options.levels, "With --autoplay: stop after this many levels have ended")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--knob", options.knobs, "Set a simulation knob, name=value (repeatable)");
    cli.set_version_flag("--version", std::string("ToyBarter ") + TB_VERSION);
    CLI11_PARSE(cli, argc, argv);
    return Run(options);
}
