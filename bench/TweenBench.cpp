// 10,000 float tweens advanced frame after frame: ours through the world's tween pass, and
// libtweeny doing the same work, both easing out-quad and looping forever.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"

namespace {

// Shared by both benchmarks, so that the two time figures stand for the same number of tweens.
constexpr int kTweenCount = 10000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Whole milliseconds, because tweeny reads an integer step as time and a float step as a share of
// the tween; 16 is a little short of the 16.67 ms that our world steps.
constexpr int32_t kFrameMs = 16;
constexpr int kWarmUpFrames = 5;

// Targets run from 1 to 7, so no tween ends where it starts, at 0.
float EndOf(int i) {
    return 1.0f + static_cast<float>(i % 7);
}
// Durations spread from 0.5 s to 1.5 s, so that loops restart on different frames.
float DurationOf(int i) {
    // Tween 0 takes 0.5 s and tween 999 takes 1.499 s; tween 1000 starts the spread again, so ten
    // tweens share each duration.
    return 0.5f + static_cast<float>(i % 1000) * 0.001f;
}

// Call it after the timing loop with a count read just before that loop, since the difference is
// divided by the timed iterations alone.
void ReportAllocations(benchmark::State& state, uint64_t before) {
    const uint64_t made = AllocationCounter::Count() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}

void BM_Tween_Ours_10kFloats(benchmark::State& state) {
    Engine::World world;
    // Must keep its size from here on: the tweens below hold raw pointers to its elements.
    std::vector<float> values(kTweenCount, 0.0f);
    for (int i = 0; i < kTweenCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Engine::Tweens::FloatTo([v] { return *v; }, [v](float x) { *v = x; }, EndOf(i), DurationOf(i))
            .SetEase(Engine::Ease::OutQuad)
            .SetLoops(-1);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world.Step(kFrameSeconds);
    const uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        world.Step(kFrameSeconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Tween_Ours_10kFloats);

void BM_Tween_Tweeny_10kFloats(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweenCount);
    for (int i = 0; i < kTweenCount; ++i) {
        const auto ms = static_cast<uint32_t>(DurationOf(i) * 1000.0f);
        tweens.push_back(tweeny::from(0.0f).to(EndOf(i)).during(ms).via(tweeny::easing::quadraticOut));
    }
    std::vector<float> values(kTweenCount, 0.0f);
    auto frame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            tweeny::tween<float>& t = tweens[i];
            // A 500 ms tween reaches its end on the 32nd step (512 ms, held at 500) and starts
            // over on the 33rd; the surplus 12 ms is dropped.
            if (t.progress() >= 1.0f) t.seek(0);  // loop forever, like ours
            values[i] = t.step(kFrameMs);
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Tween_Tweeny_10kFloats);

}  // namespace
