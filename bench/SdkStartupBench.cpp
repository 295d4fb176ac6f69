// SDK start-up to Orvix::IsInitialized with the modules of this build (all instant).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Orvix.h"

namespace {

void BM_SdkStartup(benchmark::State& state) {
    // Log output is swallowed during the runs so that printing does not add to the time; the
    // previous sink is put back at the end.
    Engine::Debug::Sink previous = Engine::Debug::SetSink([](Engine::LogType, std::string_view) {});
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::World world;
        OrvixSDK::ConfigureModules();
        world.CreateGameObject("OrvixBootstrap")->AddComponent<OrvixSDK::OrvixBootstrap>();
        frames = 0;
        // The cap of 1000 frames ends the wait if initialization never completes. The counter
        // shows the frames of the last iteration.
        while (!OrvixSDK::Orvix::IsInitialized() && frames < 1000) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = static_cast<double>(frames);
    Engine::Debug::SetSink(std::move(previous));
}
BENCHMARK(BM_SdkStartup)->Unit(benchmark::kMicrosecond);

}  // namespace
