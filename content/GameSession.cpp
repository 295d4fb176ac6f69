#include "content/GameSession.h"

#include <memory>

#include "content/Autoplayer.h"
#include "content/scenes/MainScene.h"
#include "game/foundation/ContentAssets.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Engine.h"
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
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(options.dataDir));
    const std::filesystem::path content =
        options.contentDir.empty() ? ContentDirectory() : options.contentDir;
    Game::ContentAssets::SetRootDirectory((content / "assets").string());
    // The SDK reads its log-level override from the preference store, so it comes after it.
    OrvixSDK::SettingsAssets::SetRootDirectory((content / "assets" / "sdk").string());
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
    Platform::HeadlessBackend backend;
    backend.SetRealtime(options.realtime);
    result.frames = backend.Run(world, options.maxFrames, [&] {
        if (options.onFrame) options.onFrame();
        return (player && player->Finished()) || (autoplayer && autoplayer->Finished());
    });
    if (Autoplayer* a = autoplayer.Get()) result.autoplaySummary = Autoplayer::FormatSummary(a->GetSummary());
    Engine::PlayerPrefs::Save();
    result.gameSeconds = Engine::Time::TimeSinceStart();
    result.objects = world.Objects().size();
    return result;
}

}  // namespace Content
