// ToyBarter: command line, wiring of the engine layer, and the frame loop driver.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Orvix.h"

#ifndef TB_CONTENT_DIR
#define TB_CONTENT_DIR "content"
#endif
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
};

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 10.0;

int Run(const Options& options) {
    if (options.seed) Engine::Random::InitState(*options.seed);
    Engine::Application::SetVersion(TB_VERSION);
    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? Engine::FilePrefsStore::DefaultDataDirectory()
                                              : std::filesystem::path(options.dataDir);
    Engine::Application::SetPersistentDataPath(dataDir.string());
    Engine::Application::SetTargetFrameRate(60);

    int64_t frames = 0;
    {
        Engine::World world;
        Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(dataDir));
        // The game's designers' assets (configuration, text table).
        Game::ContentAssets::SetRootDirectory(TB_CONTENT_DIR "/assets");
        // ---- publisher SDK (after the preference store, which holds its log-level override):
        // module registration at load, then the bootstrap of the first scene
        OrvixSDK::SettingsAssets::SetRootDirectory(TB_CONTENT_DIR "/assets/sdk");
        OrvixSDK::ConfigureModules();
        world.CreateGameObject("OrvixBootstrap")->AddComponent<OrvixSDK::OrvixBootstrap>();
        // ---- end of SDK wiring
        // Headless runs simulate time: each frame advances the clock by one 60 Hz frame
        // without waiting, so a scripted minute of play takes a fraction of a second.
        int64_t limit =
            options.frames ? *options.frames
                           : static_cast<int64_t>(
                                 (options.seconds ? *options.seconds : kDefaultHeadlessSeconds) / kFrameTime);
        while (frames < limit && !Engine::Application::IsQuitting()) {
            world.Step(kFrameTime);
            ++frames;
        }
        world.SendApplicationQuit();
        Engine::PlayerPrefs::Save();
        std::printf("ToyBarter %s: %lld frames, %.2f s of game time, %zu objects\n", TB_VERSION,
                    static_cast<long long>(frames), Engine::Time::TimeSinceStart(), world.Objects().size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"ToyBarter: collect and trade fidget toys."};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window (simulated time, no drawing)");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")
        ->check(CLI::NonNegativeNumber)
        ->excludes("--frames");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for saved data (default: $XDG_DATA_HOME/toybarter)");
    cli.add_option("--seed", options.seed, "Seed of the random generator, for repeatable runs");
    cli.set_version_flag("--version", std::string("ToyBarter ") + TB_VERSION);
    CLI11_PARSE(cli, argc, argv);
    return Run(options);
}
