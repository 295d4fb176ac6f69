// Frame dispatch: how much the engine's frame loop costs over a plain loop of virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kWaitingRoutines = 200;
constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// The same small body in both variants, so only the dispatch differs.
struct Spinner : Engine::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * Engine::Time::DeltaTime(); }
};

struct Waiter : Engine::Component {
    Engine::Routine Wait() { co_await Engine::Seconds{1e9}; }
};

void ReportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations()));
}

// The baseline: a hand-written loop of virtual calls over the very same components, so memory
// layout is equal and only the engine's dispatch differs.
void BM_HandWrittenLoop(benchmark::State& state) {
    Engine::World world;
    std::vector<Engine::Component*> items;
    for (int i = 0; i < kObjects; ++i)
        items.push_back(world.CreateGameObject("spinner")->AddComponent<Spinner>());
    uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        for (Engine::Component* item : items) static_cast<Spinner*>(item)->Update();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HandWrittenLoop);

void BM_EngineUpdateDispatch(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < kObjects; ++i) world.CreateGameObject("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) world.Step(kFrame);  // warm up: Start, list settling
    uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        world.Step(kFrame);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_EngineUpdateDispatch);

// The whole frame of the goal: 1,000 updating objects, 1,000 running tweens (each moving one of
// the objects, looping forever) and 200 waiting routines.
void BM_EngineFullFrame(benchmark::State& state) {
    Engine::World world;
    std::vector<Engine::Transform*> movers;
    for (int i = 0; i < kObjects; ++i)
        movers.push_back(world.CreateGameObject("spinner")->AddComponent<Spinner>()->GetTransform());
    for (int i = 0; i < kTweens; ++i)
        Engine::Tweens::Move(movers[static_cast<size_t>(i)], {1.0f * static_cast<float>(i), 2, 3}, 1.5f)
            .SetLoops(-1);
    auto* waiter = world.CreateGameObject("waiter")->AddComponent<Waiter>();
    for (int i = 0; i < kWaitingRoutines; ++i) waiter->StartRoutine(waiter->Wait());
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        world.Step(kFrame);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_EngineFullFrame);

}  // namespace
