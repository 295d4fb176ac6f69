/*
 * Builds a small interface in a fresh world, then times world steps while the pointer goes down on
 * one frame and up on the next, so a click takes two frames. Warm-up frames run before the
 * allocation count is read, which keeps first-use allocations out of the result.
 */
#include <benchmark/benchmark.h>

#include "support/alloc/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

// One frame of an interface with a laid-out list of buttons while the pointer taps them:
// canvas geometry, layout checks, raycasts and click dispatch. Reports allocations per frame.
static void BM_InterfaceFrameWithTaps(benchmark::State& state) {
    using namespace Engine;
    World world;
    Application::SetScreenSize(1080, 1920);
    world.CreateGameObject("events")->AddComponent<EventSystem>();
    GameObject* canvas = UI::CreateCanvas("canvas");
    GameObject* list = UI::CreateObject("list", canvas->GetTransform());
    UI::Rect(list)->SetSizeDelta({600, 1200});
    list->AddComponent<VerticalLayoutGroup>()->SetSpacing(10);
    int clicks = 0;
    for (int i = 0; i < 20; ++i) {
        GameObject* b = UI::CreateObject("button", UI::Rect(list));
        UI::Rect(b)->SetSizeDelta({500, 50});
        b->AddComponent<Image>();
        b->AddComponent<Button>()->OnClick().SubscribeForever([&] { ++clicks; });
    }
    // The screen's middle is (540, 960); half the list's height leads up to its top edge, and half
    // a button's height back down to the button's centre, y = 1535.
    const Vector2 at{540, 960 + 600 - 25};  // the first button
    auto frame = [&](int i) {
        if (i % 2 == 0)
            InputFeed::PointerDown(at);
        else
            InputFeed::PointerUp(at);
        world.Step(1.0f / 60.0f);
    };
    // An even number, so the timed frames, counted from 0 again, go on with a press after a
    // release.
    for (int i = 0; i < 20; ++i) frame(i);  // warm up
    const uint64_t before = AllocationCounter::Count();
    int frames = 0;
    for (auto _ : state) frame(frames++);
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(frames ? frames : 1);
    // Includes the clicks of the warm-up, up to ten.
    state.counters["clicks"] = clicks;
}
BENCHMARK(BM_InterfaceFrameWithTaps);
