/*
 * Measures the cost of one world step while a trade is running. A bare level is put together in
 * code and registered as a template, the UI tree and the manager are built around it, and starting
 * the game yields the level whose exchange then gets one item on each side. After 120 uncounted
 * steps the timed loop advances the world by 1/60 s at a time, and the allocation count taken just
 * before it is the baseline for the reported average.
 */
#include <benchmark/benchmark.h>

#include "support/alloc/AllocationCounter.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "game/trading/ExchangeController.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
class BenchToy : public Engine::Component {};
}  // namespace

// Frames of a running trade with the gameplay panel up: the countdown ticking on screen and the
// profit gauge following the exchange. Reports allocations per frame (expected 0).
static void BM_GameplayPanelFrame(benchmark::State& state) {
    using namespace Game;
    Engine::World world;
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>());
    Engine::Application::SetScreenSize(1080, 1920);
    Level::SetIsTutorialNeeded(0);
    // The name has to match the LevelConfig entry pushed into the config below, which is how the
    // two are tied together.
    world.RegisterTemplate("BenchLevel", [](Engine::World& w) {
        Engine::GameObject* root = w.CreateGameObject("BenchLevel");
        auto* level = root->AddComponent<Level>();
        auto* stage = root->AddComponent<LevelStage>();
        level->SetStages({stage});
        level->SetExchangeController(root->AddComponent<ExchangeController>());
        level->SetLevelTimer(root->AddComponent<LevelTimer>());
        return root;
    });
    GameConfig config;
    config.LevelTimer = 100000;
    config.BaseLevels.Levels.push_back(LevelConfig{"BenchLevel"});
    GameManager* manager = nullptr;
    {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        UIRootObjects ui = BuildUIRoot(world, root->GetTransform());
        Engine::GameObject* levels = world.CreateGameObject("Levels", root->GetTransform());
        manager = root->AddComponent<GameManager>();
        manager->SetGameConfig(config);
        manager->SetLevelContainer(levels->GetTransform());
        manager->SetUIController(ui.Controller.Get());
    }
    manager->StartGame();
    // Asked for only after StartGame, because the items must go to the exchange of the level now
    // being played.
    auto* level = dynamic_cast<Level*>(manager->CurrentLevel());
    ExchangeController* exchange = level->GetExchangeController();
    // The values are unequal, 120 against 80, so the two sides differ by 40.
    exchange->AddItemOnBotSide(*world.CreateGameObject("BotToy")->AddComponent<BenchToy>(), 120);
    exchange->AddItemOnPlayerSide(*world.CreateGameObject("PlayerToy")->AddComponent<BenchToy>(), 80);
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);  // warm up
    const uint64_t before = AllocationCounter::Count();
    int frames = 0;
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    // A zero frame count divides by 1 instead; 30 allocations over 600 frames would show as 0.05.
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_GameplayPanelFrame);
