#include "content/GameSession.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "content/Autoplayer.h"
#include "content/RootAssetsPreload.h"
#include "content/scenes/MainScene.h"
#include "game/foundation/ContentAssets.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/WindowModule.h"
#include "platform/engine/Engine.h"
#include "platform/health/DesktopAnrWatchdog.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Settings.h"

#ifndef TB_CONTENT_DIR
#define TB_CONTENT_DIR "content"
#endif
#ifndef TB_VERSION
#define TB_VERSION "0.0.0"
#endif

namespace Content {

bool WindowAvailable() {
    if (!Platform::WindowModule::DisplayNamed()) return false;
    const Platform::WindowFrontEndEntry* frontEnd = Platform::WindowModule::Get();
    return frontEnd && frontEnd->displayAvailable();
}

std::filesystem::path ContentDirectory() {
    return TB_CONTENT_DIR;
}

SessionResult RunSession(SessionOptions options) {
    if (options.seed) Engine::Random::InitState(*options.seed);
    Engine::Application::SetVersion(TB_VERSION);
    Engine::Application::SetPersistentDataPath(options.dataDir.string());
    Engine::Application::SetTargetFrameRate(60);

    SessionResult result;
    Engine::World world;
    for (const std::string& knob : options.knobs) Platform::Knobs::SetFromText(knob);
    // In the window a shown ad waits for the player's click on its close button, as on a phone;
    // headless it closes by itself after its duration. A knob on the command line decides.
    if (options.backend == SessionBackend::Window && !Platform::Knobs::Get("ads.close"))
        Platform::Knobs::Set("ads.close", "tap");
    const std::filesystem::path content =
        options.contentDir.empty() ? ContentDirectory() : options.contentDir;
    Game::ContentAssets::SetRootDirectory((content / "assets").string());
    OrvixSDK::SettingsAssets::SetRootDirectory((content / "assets" / "sdk").string());
    // The SDK's settings and the game root's assets are read on workers from now on, while the
    // data folder is checked, the saves are read and the SDK starts.
    OrvixSDK::SettingsAssets::Prefetch();
    RootAssetsPreload::Start();
    // A folder that cannot be written is said once, here; the game still plays (what was saved
    // before is still read) and the run's result tells whether its progress was kept.
    if (Engine::DataDirectory::ProbeResult probe = Engine::DataDirectory::Probe(options.dataDir);
        !probe.writable) {
        result.savesOff = probe.why;
        Engine::Debug::LogWarning("saves are off: " + probe.why +
                                  "; the game plays, but this run's progress will not be kept");
    }
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(
        options.dataDir, Engine::FilePrefsStore::SaveMode::Background));
    // The SDK reads its log-level override from the preference store, so it starts after it.
    Platform::UseDesktopAnrWatchdog();  // the native ANR checker of this platform
    OrvixSDK::ConfigureModules();
    LoadGame(world);

    Engine::Ref<Platform::ScriptPlayer> player;
    if (options.script) {
        Engine::GameObject* go = world.CreateGameObject("ScriptPlayer");
        world.DontDestroyOnLoad(go);
        auto* p = go->AddComponent<Platform::ScriptPlayer>();
        p->Play(std::move(*options.script));
        player = p;
    }
    Engine::Ref<Autoplayer> autoplayer;
    if (options.autoplay) {
        Engine::GameObject* go = world.CreateGameObject("Autoplayer");
        world.DontDestroyOnLoad(go);
        auto* a = go->AddComponent<Autoplayer>();
        a->SetLevelsToPlay(options.autoplayLevels);
        autoplayer = a;
    }
    const auto done = [&] {
        if (options.onFrame) options.onFrame();
        return (player && player->Finished()) || (autoplayer && autoplayer->Finished());
    };
    bool headless = options.backend == SessionBackend::Headless;
    if (!headless) {
        // The window's libraries are loaded only now, with the front end's module.
        if (const Platform::WindowFrontEndEntry* frontEnd = Platform::WindowModule::Get(&result.windowError)) {
            Platform::DesktopSettings settings;
            settings.width = options.window.width;
            settings.height = options.window.height;
            settings.simulatedTime = options.window.simulatedTime;
            settings.screenshot = options.window.screenshot;
            settings.screenshotAt = options.window.screenshotAt;
            settings.drawFrom = options.window.drawFrom;
            settings.sound = options.window.sound;
            settings.afterFrame = options.window.afterFrame;
            settings.warmUpFrames = options.window.warmUpFrames;
            settings.render = options.window.render;
            std::unique_ptr<Platform::IWindowFrontEnd> window = frontEnd->create();
            if (window->Open(settings, &result.windowError)) {
                result.windowed = true;
                result.frames = window->Run(world, options.maxFrames, done);
                result.frameStats = window->Stats();
                result.screenshotWritten = window->ScreenshotWritten();
            }
        }
        headless = !result.windowed && options.window.fallBackToHeadless;
    }
    if (headless) {
        Platform::HeadlessBackend backend;
        backend.SetRealtime(options.realtime);
        result.frames = backend.Run(world, options.maxFrames, done);
    }
    if (Autoplayer* a = autoplayer.Get()) result.autoplaySummary = Autoplayer::FormatSummary(a->GetSummary());
    result.saved = Engine::PlayerPrefs::Flush();
    result.gameSeconds = Engine::Time::TimeSinceStart();
    result.objects = world.Objects().size();
    return result;
}

}  // namespace Content
