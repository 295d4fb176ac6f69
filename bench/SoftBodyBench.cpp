// The try-toys jelly (the soft-body playable model, 117 vertices) under a finger held on it at
// 60 simulated frames a second: CPU time and allocations of every frame after the first second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/ToyTemplates.h"
#include "game/toys/MeshDeformer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace {

// Counts only the time this thread spends running, so waiting and being preempted do not inflate a
// frame.
double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_SoftBodyFrameWhileHeld(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kWarmFrames = 60, kFrames = 600;
    std::vector<double> cpu;
    // The push_back below falls between the two allocation readings, so growth of this vector
    // would be charged to the frame. Room for all 600 samples avoids that, and clear keeps the
    // capacity.
    cpu.reserve(kFrames);
    uint64_t steadyAllocs = 0;
    int allocatingFrames = 0;
    for (auto _ : state) {
        Engine::World w;
        Content::RegisterLayers();
        Content::RegisterToyTemplates(w);
        Engine::Application::SetScreenSize(1080, 1920);
        Engine::GameObject* camGo = w.CreateGameObject("Camera");
        camGo->SetTag("MainCamera");
        auto* camera = camGo->AddComponent<Engine::Camera>();
        camGo->GetTransform()->SetPosition({0, 0, -2});
        Engine::GameObject* jelly = w.Instantiate("Playable_JellyDonutSquish");
        // Lay the jelly's face towards the camera, as the play spot does.
        jelly->GetTransform()->SetEulerAngles({-90, 0, 0});
        // The finger's place is found by projecting a point slightly off the origin, 2 units in
        // front of the camera, so it follows the screen size and camera set above.
        const Engine::Vector2 at(camera->WorldToScreenPoint({0.05f, 0.05f, 0}));
        Engine::InputFeed::PointerMove(at);
        // Nothing releases the pointer until after the last measured frame, so it is held through
        // all 660 steps.
        Engine::InputFeed::PointerDown(at);
        cpu.clear();
        steadyAllocs = 0;
        allocatingFrames = 0;
        for (int i = 0; i < kWarmFrames; ++i) w.Step(kFrame);
        for (int i = 0; i < kFrames; ++i) {
            const double before = ThreadCpuMicroseconds();
            const uint64_t allocs = AllocationCounter::Count();
            w.Step(kFrame);
            cpu.push_back(ThreadCpuMicroseconds() - before);
            const uint64_t made = AllocationCounter::Count() - allocs;
            steadyAllocs += made;
            // Counts frames and not allocations: three frames making two each give 3 here and 6 in
            // steadyAllocs.
            allocatingFrames += made > 0 ? 1 : 0;
        }
        Engine::InputFeed::PointerUp(at);
        auto* deformer = jelly->GetComponentInChildren<Game::MeshDeformer>();
        float dent = 0;
        // A missing deformer ends the loop at once and leaves the dent at 0. No step has run since
        // the pointer was released, so the vertices are still those of the last held frame.
        for (size_t i = 0; deformer && i < deformer->OriginalVertices().size(); ++i)
            dent = std::max(dent, Engine::Vector3::Distance(deformer->DisplacedVertices()[i],
                                                            deformer->OriginalVertices()[i]));
        state.counters["max_dent"] = dent;  // shows the finger really pressed the jelly
    }
    // Percentiles are read by position, so the samples must be sorted first. With 600 of them p50
    // is index 300 and p99 is index 594, which leaves five samples above it.
    std::sort(cpu.begin(), cpu.end());
    state.counters["frame_us_p50"] = cpu[cpu.size() / 2];
    state.counters["frame_us_p99"] = cpu[cpu.size() * 99 / 100];
    state.counters["steady_alloc_frames"] = allocatingFrames;
    state.counters["steady_allocs"] = static_cast<double>(steadyAllocs);
}

}  // namespace

// One iteration already contains the whole hold, so the reported time also covers building the
// scene and the warm-up; the per-frame figures are in the counters.
BENCHMARK(BM_SoftBodyFrameWhileHeld)->Iterations(1)->Unit(benchmark::kMillisecond);
