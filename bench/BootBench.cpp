// Boot to the main menu, headless, with the simulations answering at once: how many frames
// the start-up sequence needs and how long it takes on the wall clock.
#include <benchmark/benchmark.h>

#include "content/GameSession.h"
#include "content/scenes/MainScene.h"
#include "game/foundation/ContentAssets.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Settings.h"

namespace {

bool MainMenuShown() {
    Game::UIController* ui = Game::UIController::Instance();
    Game::UIPanel* panel = ui ? ui->CurrentPanel() : nullptr;
    return panel && panel->PanelType() == Game::UIPanelType::MAIN_MENU_PANEL;
}

void BM_BootToMainMenu(benchmark::State& state) {
    Engine::Debug::SetQuiet(true);
    const auto assets = Content::ContentDirectory() / "assets";
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::World world;
        // Past the first launch's privacy popup, which would keep the menu from showing.
        Platform::Knobs::SetFromText("privacy.pre_accepted=true");
        Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>());
        Game::ContentAssets::SetRootDirectory(assets.string());
        OrvixSDK::SettingsAssets::SetRootDirectory((assets / "sdk").string());
        OrvixSDK::ConfigureModules();
        Content::LoadGame(world);
        frames = 0;
        while (!MainMenuShown() && frames < 600) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["reached_menu"] = frames < 600 ? 1 : 0;
    Engine::Debug::SetQuiet(false);
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
