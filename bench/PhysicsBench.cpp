/*
 * Times masked raycasts and a fixed physics step, and reports two allocation counts for each: the
 * shared counter and a separate one for Bullet. The Bullet hooks are installed during static
 * initialization, before a benchmark can create a world. Both benchmarks seed the random generator
 * and build the same field of boxes, run once untimed so that buffers can grow, and then add up
 * counter differences around each timed pass.
 */
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;

namespace {

// Bullet allocates through its own hook (malloc underneath), which the operator new counter
// does not see: count those calls separately.
std::atomic<uint64_t> g_bulletAllocations{0};
// Bullet does its own alignment on top of this block, so plain malloc is enough. Relaxed order
// suffices because the counter orders no other data.
void* CountingAlloc(size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingFree(void* p) {
    std::free(p);
}
// The initializer is run for its side effect. Both hooks are set together, and early, so that a
// block is released by the counterpart of the function that made it.
const bool g_hooked = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    return true;
}();
uint64_t BulletAllocations() {
    return g_bulletAllocations.load(std::memory_order_relaxed);
}

constexpr int kBoxes = 500;
constexpr int kRays = 1000;
constexpr int kShown = 8, kHidden = 9;

// 500 unit boxes scattered in a 50 x 40 x 45 block in front of the rays' plane, every other one
// on a layer the mask leaves out.
void BuildBoxes(World& w) {
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = w.CreateGameObject("box");
        // Even indices are visible to the rays, which gives 250 boxes on each layer.
        go->SetLayer(i % 2 ? kHidden : kShown);
        go->GetTransform()->SetPosition(
            {Random::Range(0.0f, 50.0f), Random::Range(0.0f, 40.0f), Random::Range(5.0f, 50.0f)});
        go->GetTransform()->SetRotation(Quaternion::Euler(0, Random::Range(0.0f, 90.0f), 0));
        go->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    }
}

std::vector<Ray> MakeRays() {
    std::vector<Ray> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        // Origins lie in the plane z = 0 while box centres start at z = 5, so a ray never begins
        // inside a box. They reach 2 units past the range of the centres on each side.
        Vector3 origin{Random::Range(-2.0f, 52.0f), Random::Range(-2.0f, 42.0f), 0};
        Vector3 dir = Vector3(Random::Range(-0.2f, 0.2f), Random::Range(-0.2f, 0.2f), 1).Normalized();
        rays.push_back({origin, dir});
    }
    return rays;
}

void BM_Raycast1000RaysAgainst500BoxesMasked(benchmark::State& state) {
    World w;
    // The seed must precede both BuildBoxes and MakeRays, which draw from the same generator;
    // swapping those two calls would change the scene being measured.
    Random::InitState(7);
    BuildBoxes(w);
    std::vector<Ray> rays = MakeRays();
    // Layer 8 becomes bit 256; layer 9 would need bit 512, so its boxes are filtered out.
    const int mask = 1 << kShown;
    RaycastHit hit;
    for (const Ray& r : rays) Physics::Raycast(r, 200, mask, hit);  // warm up: first sync, query stacks

    uint64_t allocations = 0, bulletAllocations = 0;
    int64_t batches = 0;
    int hits = 0;
    for (auto _ : state) {
        uint64_t before = AllocationCounter::Count(), bulletBefore = BulletAllocations();
        // Reset for each batch, so hits_per_batch is the count of the last batch and not a running
        // sum.
        hits = 0;
        for (const Ray& r : rays) hits += Physics::Raycast(r, 200, mask, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
        allocations += AllocationCounter::Count() - before;
        bulletAllocations += BulletAllocations() - bulletBefore;
        ++batches;
    }
    state.counters["allocs_per_batch"] = static_cast<double>(allocations) / static_cast<double>(batches);
    state.counters["bullet_allocs_per_batch"] =
        static_cast<double>(bulletAllocations) / static_cast<double>(batches);
    state.counters["hits_per_batch"] = hits;
    state.SetItemsProcessed(batches * kRays);
}
BENCHMARK(BM_Raycast1000RaysAgainst500BoxesMasked)->Unit(benchmark::kMicrosecond);

// One fixed step with 500 static boxes, 40 dynamic boxes settling on a floor and a trigger
// zone they sit in (stay hooks every step).
void BM_PhysicsStep500Static40Dynamic(benchmark::State& state) {
    World w;
    Random::InitState(7);
    BuildBoxes(w);
    GameObject* floor = w.CreateGameObject("floor");
    // The floor is 1 thick, so its top is at y = -100, far below the scattered boxes, whose
    // centres have y of 0 or more.
    floor->GetTransform()->SetPosition({0, -100.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* zone = w.CreateGameObject("zone");
    // With a height of 2 the zone spans y from -100 to -98, starting exactly at the floor's top.
    zone->GetTransform()->SetPosition({0, -99, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetSize({40, 2, 40});
    trigger->SetIsTrigger(true);
    for (int i = 0; i < 40; ++i) {
        GameObject* go = w.CreateGameObject("toy");
        // An 8 by 5 grid with spacing 2: x runs from -8 to 6 and z from -5 to 3. A toy's underside
        // starts at -99.75, so it drops 0.25 to the floor and is inside the zone from the start.
        go->GetTransform()->SetPosition(
            {static_cast<float>(i % 8) * 2 - 8, -99.5f, static_cast<float>(i / 8) * 2 - 5});
        go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        go->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 100; ++i) w.Step(Time::FixedDeltaTime());  // settle and grow every buffer

    uint64_t allocations = 0, bulletAllocations = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        uint64_t before = AllocationCounter::Count(), bulletBefore = BulletAllocations();
        w.Step(Time::FixedDeltaTime());
        allocations += AllocationCounter::Count() - before;
        bulletAllocations += BulletAllocations() - bulletBefore;
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(bulletAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep500Static40Dynamic)->Unit(benchmark::kMicrosecond);

}  // namespace
