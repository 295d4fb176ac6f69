/*
 * Checks that handles turn null once their object is gone, that events cope with handlers being
 * added and removed during a call, and that registered statics return to their first values when a
 * world ends. Objects are destroyed at the end of a frame, so the handle tests look both before
 * and after one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

struct Marker : Component {};

TEST(Ref, ReadsNullAfterDestructionAndNeverAliasesANewObject) {
    TestWorld world;
    GameObject* a = world.CreateGameObject("a");
    Ref<GameObject> go = a;
    Ref<Marker> m = a->AddComponent<Marker>();
    Ref<Component> asBase = m;
    EXPECT_TRUE(go && m && asBase);
    EXPECT_EQ(asBase.Get(), m.Get());

    world.Destroy(a);
    EXPECT_TRUE(go) << "deferred: still there until the end of the frame";
    EXPECT_TRUE(a->IsDestroying());
    world.RunFrames(1);
    EXPECT_FALSE(go);
    EXPECT_FALSE(m);
    EXPECT_TRUE(m == nullptr);

    // The freed slot is reused by the next object, but old handles stay null.
    GameObject* b = world.CreateGameObject("b");
    // The checks below mean something only if b really took the old slot: the stale handle then
    // has to tell the two objects apart by more than the slot number.
    ASSERT_EQ(b->SlotIndex(), go.RawSlot());
    EXPECT_FALSE(go);
    EXPECT_NE(Ref<GameObject>(b), go);
}

TEST(Ref, ComponentDestroyLeavesObject) {
    TestWorld world;
    GameObject* a = world.CreateGameObject("a");
    Ref<Marker> m = a->AddComponent<Marker>();
    world.Destroy(m.Get());
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr) << "a component being destroyed is not found";
    world.RunFrames(1);
    EXPECT_FALSE(m);
    EXPECT_TRUE(Ref<GameObject>(a));
    world.DestroyImmediate(a);
}

TEST(Ref, HandlesFromAnEarlierWorldAreNull) {
    Ref<GameObject> stale;
    {
        TestWorld world;
        // Both worlds create one object first, so the two may well share a slot; the old handle
        // must still not find the new object.
        stale = world.CreateGameObject("a");
    }
    TestWorld world;
    world.CreateGameObject("b");
    EXPECT_FALSE(stale);
}

TEST(Event, HandlersMayChangeTheListDuringACall) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler because it captures both by reference and changes them
    // when called.
    Subscription second, late;
    Subscription first = e.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Reset();  // removed during the call: not called any more
        if (!late.IsActive()) late = e.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = e.Subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    e.Invoke(1);
    // "second" was removed before its turn, and "late", added during this call, is not called
    // until the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "late2"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, TokenUnsubscribesAndOutlivesTheEvent) {
    int n = 0;
    Subscription keep;
    {
        Event<> e;
        keep = e.Subscribe([&] { ++n; });
        {
            Subscription scoped = e.Subscribe([&] { n += 10; });
            e.Invoke();
        }
        e.Invoke();
        // The first call adds 1 and 10. The scoped token then leaves its block and unsubscribes,
        // so the second call adds only 1, giving 12.
        EXPECT_EQ(n, 12);
        e.Clear();
        e.Invoke();
        EXPECT_EQ(n, 12);
    }
    keep.Reset();  // the event is gone: must not crash
    EXPECT_FALSE(keep.IsActive());
}

TEST(Event, ClearInsideACallStopsTheRest) {
    Event<> e;
    int n = 0;
    e.SubscribeForever([&] {
        ++n;
        // Clears the list while its first handler is running: the second handler is not reached,
        // and the next Invoke finds nothing, so n stays 1.
        e.Clear();
    });
    e.SubscribeForever([&] { ++n; });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(n, 1);
}

struct Counters {
    // The value in braces is the one that comes back at teardown: 42 turns into 7 again.
    inline static Static<int> count{7};
    inline static Static<Event<>> changed{};
    inline static Static<Marker*> instance{nullptr};
};

TEST(Statics, WorldTeardownResetsRegisteredStatics) {
    {
        TestWorld world;
        Counters::count = 42;
        Counters::changed->SubscribeForever([] {});
        // Without the reset this pointer would outlive the world that owns the component.
        Counters::instance = world.CreateGameObject("m")->AddComponent<Marker>();
        EXPECT_EQ(Counters::count.Get(), 42);
    }
    EXPECT_EQ(Counters::count.Get(), 7);
    EXPECT_TRUE(Counters::changed->Empty());
    EXPECT_EQ(Counters::instance.Get(), nullptr);
}

}  // namespace
