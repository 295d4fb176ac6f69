#include <benchmark/benchmark.h>

#include "support/alloc/AllocationCounter.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/engine/Engine.h"

// Frames of the interface while coin bursts fly to the coin counter, one burst after another.
// Reports the allocations of frames with a burst in flight (the goal is 0), those of starting
// a burst (its three actions), and how many objects were created after the first burst (the
// coins are pooled: the goal is 0).
static void BM_CoinBurstFrame(benchmark::State& state) {
    using namespace Engine;
    World world;
    Application::SetScreenSize(1080, 1920);
    Game::UIRootObjects ui = Game::BuildUIRoot(world);
    Game::UIEffectController* effects = ui.Results.Effects.Get();
    int landed = 0;
    auto start = [&] {
        effects->SpawnCoins({540, 900, 0}, [] {}, [&landed] { ++landed; }, [] {});
    };
    // The first burst fills the pool; a second one settles every lazily grown list.
    for (int burst = 0; burst < 2; ++burst) {
        start();
        while (effects->IsBurstRunning()) world.Step(1.0f / 60.0f);
    }
    const size_t objects = world.Objects().size();

    uint64_t inFlightAllocs = 0, startAllocs = 0;
    int inFlightFrames = 0, bursts = 0;
    for (auto _ : state) {
        if (!effects->IsBurstRunning()) {
            const uint64_t before = AllocationCounter::Count();
            start();
            startAllocs += AllocationCounter::Count() - before;
            ++bursts;
        }
        const uint64_t before = AllocationCounter::Count();
        world.Step(1.0f / 60.0f);
        inFlightAllocs += AllocationCounter::Count() - before;
        ++inFlightFrames;
    }
    state.counters["allocs_per_inflight_frame"] =
        static_cast<double>(inFlightAllocs) / static_cast<double>(inFlightFrames ? inFlightFrames : 1);
    state.counters["allocs_per_burst_start"] =
        static_cast<double>(startAllocs) / static_cast<double>(bursts ? bursts : 1);
    state.counters["objects_created_after_first_burst"] =
        static_cast<double>(world.Objects().size()) - static_cast<double>(objects);
    state.counters["coins_landed"] = landed;
}
BENCHMARK(BM_CoinBurstFrame);
