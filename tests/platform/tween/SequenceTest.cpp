/*
 * Builds sequences of tweens, intervals and callbacks, steps a simulated world and checks what
 * happened and when. A sequence takes over the tweens added to it and plays them on its own
 * timeline, so looping or killing it acts on the children too. It must be put together before its
 * first tick, because later additions are refused. Timing checks go through a log of names and
 * times that the callbacks fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

constexpr double kFrame = TestWorld::kFrame;

// GoogleTest makes a new fixture for each test, so each one starts with its own world and an empty
// log.
class SequenceTest : public ::testing::Test {
protected:
    TestWorld world;

    struct Fired {
        std::string name;
        double time;
    };
    std::vector<Fired> fired;

    // Gives a callback that logs the name with the time at which it fires. Only the pointer is
    // kept until then, so pass a string that outlives the callback, such as a literal.
    std::function<void()> Record(const char* name) {
        return [this, name] { fired.push_back({name, Time::TimeSinceStart()}); };
    }
    // Tweens the variable from its current value to 1 and logs its completion. The variable is
    // held by reference and must outlive the tween.
    Tween Linear(float& value, float duration, const char* name) {
        return Tweens::FloatTo([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, duration)
            .SetEase(Ease::Linear)
            .OnComplete(Record(name));
    }
};

}  // namespace

TEST_F(SequenceTest, ChildrenAndCallbacksFireAtTheirTimes) {
    float a = 0, b = 0, c = 0;
    Sequence inner = Tweens::NewSequence().AppendInterval(0.25f).AppendCallback(Record("inner"));
    Sequence seq = Tweens::NewSequence()
                       .Append(Linear(a, 1.0f, "a"))          // 0 .. 1
                       .Join(Linear(b, 0.5f, "b"))            // 0 .. 0.5
                       .AppendInterval(0.5f)                  // to 1.5
                       .AppendCallback(Record("append"))      // 1.5
                       .Append(inner)                         // 1.5 .. 1.75, its callback at 1.75
                       .Insert(0.25f, Linear(c, 0.25f, "c"))  // 0.25 .. 0.5
                       .InsertCallback(0.75f, Record("insert"))
                       .PrependInterval(0.5f)  // everything half a second later
                       .OnComplete(Record("sequence"));
    // The appended parts give 1 + 0.5 + 0.25 = 1.75, and the prepended interval makes it 2.25. The
    // joined and inserted parts end earlier and add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.25f);

    // Timeline times plus the prepended half second: b ends at 0.5 + 0.5 = 1.0, the inserted
    // callback fires at 0.75 + 0.5 = 1.25. Order counts at equal times as well: b before c, and
    // the inner callback before the sequence's own completion.
    const Fired expected[] = {{"b", 1.0},      {"c", 1.0},      {"insert", 1.25},  {"a", 1.5},
                              {"append", 2.0}, {"inner", 2.25}, {"sequence", 2.25}};
    world.RunFrames(1);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 1);  // the children left the global list
    world.RunFrames(59);
    // One second in, a has played half of its second, because the prepended interval delayed its
    // start to 0.5 s.
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_EQ(b, 1.0f);  // b and c end at 1 s
    EXPECT_EQ(c, 1.0f);
    world.RunSeconds(2.0);

    ASSERT_EQ(fired.size(), std::size(expected));
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].name, expected[i].name);
        // In the first frame whose time reaches the event.
        EXPECT_GE(fired[i].time, expected[i].time - 1e-6) << expected[i].name;
        EXPECT_LT(fired[i].time, expected[i].time + kFrame) << expected[i].name;
    }
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksFireOnceEachTimeTheTimelinePassesEvenInBigSteps) {
    struct Case {
        int loops;
        std::vector<float> steps;
    };
    // The timeline is 1 s long. The last row stops at 0.3, 0.35, 1.35, 1.85 and then runs past the
    // end at 3 s; its third step crosses a loop boundary, firing 0.4 and 1.0 of the first loop and
    // 0.0 and 0.2 of the second.
    const Case cases[] = {{1, {5.0f}}, {3, {10.0f}}, {3, {0.3f, 0.05f, 1.0f, 0.5f, 10.0f}}};
    // Raises the cap on a frame's delta time so that the long steps below are not cut short.
    Time::SetMaximumDeltaTime(100);
    for (const Case& c : cases) {
        int calls[4] = {}, childCompletes = 0, completes = 0;
        float x = 0;
        Tween child = Tweens::FloatTo([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnComplete([&] {
            ++childCompletes;
        });
        Tweens::NewSequence()
            .Append(child)
            .InsertCallback(0.0f, [&] { ++calls[0]; })
            .InsertCallback(0.2f, [&] { ++calls[1]; })
            .InsertCallback(0.4f, [&] { ++calls[2]; })
            .InsertCallback(1.0f, [&] { ++calls[3]; })
            .SetLoops(c.loops)
            .OnComplete([&] { ++completes; });
        for (float dt : c.steps) world.Step(dt);
        // Two of the callbacks sit right on the ends of the timeline, where one loop meets the
        // next, and must still fire once per loop.
        for (int n : calls) EXPECT_EQ(n, c.loops);
        // The child completes in each loop, the sequence only after its last one.
        EXPECT_EQ(childCompletes, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(x, 1.0f);
        EXPECT_FALSE(child.IsActive());
    }
}

TEST_F(SequenceTest, LoopsRestartTheChildrenFromTheirStartValues) {
    Transform* t = world.CreateGameObject("toy")->GetTransform();
    t->SetLocalPosition({2, 0, 0});
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::LocalMove(t, {3, 0, 0}, 0.5f).SetEase(Ease::Linear))
                       .Append(Tweens::LocalMove(t, {3, 1, 0}, 0.5f).SetEase(Ease::Linear))
                       .SetLoops(2);
    world.RunFrames(75);  // 1.25 s: second loop, half way through the first move
    EXPECT_EQ(seq.CompletedLoops(), 1);
    // A quarter second into the second loop, x is 2 + 0.5 * (3 - 2) = 2.5 and y is back at 0: the
    // loop starts from (2, 0, 0) and not from (3, 1, 0), where the first one ended.
    EXPECT_NEAR(t->LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_NEAR(t->LocalPosition().y, 0.0f, 1e-6f);
    world.RunFrames(45);
    EXPECT_EQ(t->LocalPosition(), Vector3(3, 1, 0));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillTweensOfReachesChildrenAndTheSequenceGoesOn) {
    Transform* a = world.CreateGameObject("a")->GetTransform();
    Transform* b = world.CreateGameObject("b")->GetTransform();
    Tween moveA = Tweens::LocalMove(a, {1, 0, 0}, 1.0f);
    Tween moveB = Tweens::LocalMove(b, {1, 0, 0}, 1.0f);
    Sequence seq = Tweens::NewSequence().Append(moveA).Join(moveB);
    world.RunFrames(30);
    // The search by target also finds tweens that live inside a sequence.
    EXPECT_EQ(Tweens::KillTweensOf(a), 1);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
    EXPECT_TRUE(seq.IsActive());
    const Vector3 frozen = a->LocalPosition();
    // With the 30 frames before, this passes the 1 s end of the sequence, so a would have moved on
    // if its tween were still alive.
    world.RunSeconds(0.6);
    EXPECT_EQ(a->LocalPosition(), frozen);
    EXPECT_EQ(b->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsChildrenAlsoFromItsOwnCallback) {
    float x = 0;
    int late = 0, kills = 0;
    Tween child =
        Tweens::FloatTo([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnKill([&] { ++kills; });
    // Declared before it is assigned so that the callback can refer to the handle that the chain
    // below has yet to return.
    Sequence seq;
    seq = Tweens::NewSequence()
              .Append(child)
              .InsertCallback(0.1f, [&] { seq.Kill(); })
              .InsertCallback(0.2f, [&] { ++late; });
    Time::SetMaximumDeltaTime(100);
    world.Step(5.0f);  // one frame over every callback
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(child.IsActive());
    // The single step covers both 0.1 and 0.2, so a kill at 0.1 has to stop the rest of the same
    // pass over the timeline.
    EXPECT_EQ(late, 0);
    EXPECT_EQ(kills, 1);
    const float frozen = x;
    world.RunFrames(10);
    EXPECT_EQ(x, frozen);
}

TEST_F(SequenceTest, ChildWhoseTargetIsDestroyedDropsOutSilently) {
    GameObject* doomed = world.CreateGameObject("doomed");
    Transform* kept = world.CreateGameObject("kept")->GetTransform();
    int doomedCallbacks = 0;
    Tweens::NewSequence()
        .Append(Tweens::LocalMove(doomed->GetTransform(), {1, 0, 0}, 1.0f)
                    .OnUpdate([&] { ++doomedCallbacks; })
                    .OnComplete([&] { ++doomedCallbacks; }))
        .Join(Tweens::LocalMove(kept, {1, 0, 0}, 1.0f));
    world.RunFrames(10);
    world.Destroy(doomed);
    // The destruction takes effect within this frame, so the count is taken after it.
    world.RunFrames(1);
    const int before = doomedCallbacks;
    world.RunSeconds(1.0);
    EXPECT_EQ(doomedCallbacks, before);
    EXPECT_EQ(kept->LocalPosition(), Vector3(1, 0, 0));
}

TEST_F(SequenceTest, AdditionsAfterTheStartOrOfNestedTweensAreRefused) {
    TestSupport::LogCapture log;
    float x = 0, y = 0;
    Tween nested = Tweens::FloatTo([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f);
    Sequence first = Tweens::NewSequence().Append(nested);
    // The first sequence already owns this tween, so the second one must turn it down.
    Tweens::NewSequence().Append(nested);
    EXPECT_TRUE(log.Contains("already in a sequence"));
    world.RunFrames(1);
    Tween late = Tweens::FloatTo([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f);
    first.Append(late);
    EXPECT_TRUE(log.Contains("already started"));
    // Only the nested tween counts towards the length; the refused one added nothing.
    EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
    world.RunSeconds(0.6);
    EXPECT_EQ(x, 1.0f);  // played on its own
    EXPECT_EQ(y, 1.0f);
}
