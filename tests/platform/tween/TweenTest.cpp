/*
 * Tests single tweens through the factory functions and the handles they return, by stepping a
 * simulated world at 60 frames per second, so 30 frames are half a second. A tween lives in a slot
 * of the manager and is reached through its handle, which goes inactive when the tween ends and
 * from then on does nothing. Values are read and written through callbacks or a transform. Many
 * midpoints are 0.75 because the default ease is out-quad: 1 - 0.5 * 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public ::testing::Test {
protected:
    TestWorld world;
    Transform* NewTransform(const char* name = "toy") { return world.CreateGameObject(name)->GetTransform(); }
};

// A float driven by FloatTo, with counters of every callback.
struct Driven {
    float value = 0;
    int sets = 0, updates = 0, completes = 0, kills = 0;
    // Starts a tween from the current value to the given end. The callbacks hold a pointer to this
    // object, so it must not move, and it must outlive the tween or have the tween ended first.
    Tween To(float end, float duration) {
        return Tweens::FloatTo([this] { return value; },
                               [this](float v) {
                                   value = v;
                                   ++sets;
                               },
                               end, duration)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

}  // namespace

TEST_F(TweenTest, MoveReachesTheEndExactlyThroughTheEasedMidpoint) {
    Transform* t = NewTransform();
    const Vector3 start{1, 2, 3}, end{5.3f, -2.1f, 7.7f};
    t->SetPosition(start);
    Tween tween = Tweens::Move(t, end, 1.0f);
    world.RunFrames(30);
    ExpectNear(t->Position(), start + (end - start) * 0.75f);  // out-quad at half time
    EXPECT_TRUE(tween.IsActive());
    world.RunFrames(30);
    // Compared exactly, since start + (end - start) may round to a neighbouring float: the final
    // step has to apply the end value itself.
    EXPECT_EQ(t->Position(), end);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSetEaseChangesIt) {
    struct Case {
        bool setEase;
        Ease ease;
        float expectedAtHalf;
    };
    // The first row does not apply its ease and so shows the default. At half time out-quad gives
    // 1 - 0.25 = 0.75, linear 0.5 and in-quad 0.25, each times the end value of 100.
    const Case cases[] = {{false, Ease::Linear, 75}, {true, Ease::Linear, 50}, {true, Ease::InQuad, 25}};
    for (const Case& c : cases) {
        Driven d;
        Tween tween = d.To(100, 1.0f);
        if (c.setEase) tween.SetEase(c.ease);
        world.RunFrames(30);
        EXPECT_NEAR(d.value, c.expectedAtHalf, 1e-3f);
        // The tween is only half played and still points to this pass's Driven, so it must end
        // before that object does.
        tween.Kill();
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    Driven d;
    d.value = 0;
    Tween tween = d.To(20, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    world.RunFrames(15);
    d.value = 10;  // changed during the delay: the tween starts from here
    // 29 frames in all, one short of the half-second delay, so nothing may have been written yet.
    world.RunFrames(14);
    EXPECT_EQ(d.sets, 0);
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    world.RunFrames(31);  // 1 s in all: half of the tween played
    // Half way from 10 to 20. A start value read when the tween was created would give 10 here.
    EXPECT_NEAR(d.value, 15.0f, 1e-3f);
    EXPECT_NEAR(tween.Elapsed(), 0.5f, 1e-4f);
    world.RunFrames(30);
    EXPECT_EQ(d.value, 20.0f);
    EXPECT_EQ(d.completes, 1);
}

TEST_F(TweenTest, LoopsRestartAndCompleteOnceAtTheEnd) {
    Driven d;
    Tween tween = d.To(1, 0.5f).SetLoops(3).SetEase(Ease::Linear);
    world.RunFrames(45);  // 0.75 s: second play, half way
    EXPECT_EQ(tween.CompletedLoops(), 1);
    EXPECT_NEAR(d.value, 0.5f, 1e-3f);
    world.RunFrames(44);  // just before 1.5 s
    EXPECT_EQ(tween.CompletedLoops(), 2);
    // Passing the end of a loop is not a completion; OnComplete waits for the last loop.
    EXPECT_EQ(d.completes, 0);
    world.RunFrames(1);
    EXPECT_EQ(d.completes, 1);
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    world.RunFrames(60);
    EXPECT_EQ(d.completes, 1);
    EXPECT_EQ(d.kills, 1);  // killed once, after completing
}

TEST_F(TweenTest, InfiniteLoopsKeepGoing) {
    Driven d;
    Tween tween = d.To(1, 0.5f).SetLoops(-1);
    world.RunSeconds(10.2);
    EXPECT_TRUE(tween.IsActive());
    // 10.2 / 0.5 = 20.4, so twenty loops are done, and the extra 0.2 s keeps the check well away
    // from a loop boundary.
    EXPECT_EQ(tween.CompletedLoops(), 20);
    EXPECT_EQ(d.completes, 0);
    tween.Complete();  // ends with the current loop
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_EQ(d.completes, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTheTimeScaleIsZero) {
    Driven scaled, unscaled;
    scaled.To(1, 1.0f);
    // SetUpdate(true) makes the tween follow unscaled time, so a time scale of zero does not hold
    // it.
    unscaled.To(1, 1.0f).SetUpdate(true);
    Time::SetTimeScale(0);
    world.RunFrames(30);
    EXPECT_NEAR(unscaled.value, 0.75f, 1e-3f);
    EXPECT_EQ(scaled.sets, 0);
    Time::SetTimeScale(1);
    world.RunFrames(30);
    // The scaled tween has had only these last 30 frames, while the unscaled one has had all 60.
    EXPECT_NEAR(scaled.value, 0.75f, 1e-3f);
    EXPECT_EQ(unscaled.value, 1.0f);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsSilently) {
    GameObject* go = world.CreateGameObject("doomed");
    int updates = 0, completes = 0, kills = 0;
    Tween move = Tweens::Move(go->GetTransform(), {1, 0, 0}, 1.0f)
                     .OnUpdate([&] { ++updates; })
                     .OnComplete([&] { ++completes; })
                     .OnKill([&] { ++kills; });
    Driven d;
    // A plain float tween has no object of its own, so SetTarget ties its life to this one.
    Tween tied = d.To(1, 1.0f).SetTarget(go);
    world.RunFrames(10);
    world.Destroy(go);
    world.RunFrames(1);  // the object goes at the end of this frame
    const int updatesBefore = updates, setsBefore = d.sets;
    world.RunFrames(60);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(d.sets, setsBefore);
    // None of these counters can go below zero, so a zero sum means that each is zero: losing the
    // target ends a tween without even calling OnKill.
    EXPECT_EQ(completes + kills + d.completes + d.kills, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(tied.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    struct Case {
        bool complete;
        float expectedValue;
        int expectedCompletes;
    };
    for (const Case& c : {Case{false, 0.75f, 0}, Case{true, 1.0f, 1}}) {
        Driven d;
        Tween tween = d.To(1, 1.0f);
        world.RunFrames(30);
        // Killed at half time, the value stays at the eased 0.75; with complete set, the end value
        // is applied and OnComplete runs first. OnKill is called once in both cases.
        tween.Kill(c.complete);
        // Enough time for the tween to reach 1 by itself if the kill had not taken hold.
        world.RunFrames(30);
        EXPECT_NEAR(d.value, c.expectedValue, 1e-3f);
        EXPECT_EQ(d.completes, c.expectedCompletes);
        EXPECT_EQ(d.kills, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, OldHandleDoesNotReachTheTweenThatReusedItsSlot) {
    Driven a, b;
    Tween old = a.To(1, 0.1f);
    world.RunSeconds(0.5);  // completed and freed
    EXPECT_FALSE(old.IsActive());
    std::vector<Tween> fresh;
    // Several new tweens make it likely that one of them takes the freed slot, which the old
    // handle still refers to.
    for (int i = 0; i < 4; ++i) fresh.push_back(b.To(1, 1.0f));
    old.Kill();
    old.Complete();
    // Each call in the chain must be ignored, the setters as well as Kill and Complete.
    old.SetLoops(5).OnComplete([] { FAIL() << "old handle reached a new tween"; });
    for (Tween& t : fresh) EXPECT_TRUE(t.IsActive());
    world.RunSeconds(1.1);
    // Also shows that SetLoops(5) did nothing: a tween with five loops would not be complete after
    // 1.1 s.
    EXPECT_EQ(b.completes, 4);
}

// Worlds of their own (one world exists at a time), so no fixture.
TEST(TweenWorlds, HandleOfAnEarlierWorldIsInactive) {
    // Declared outside the block so that the handle outlives the world in which its tween was
    // made.
    Tween kept;
    {
        TestWorld first;
        Driven d;
        kept = d.To(1, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    TestWorld second;
    Driven d;
    Tween now = d.To(1, 1.0f);
    // The new world may hand out the same slot again, yet the old handle must not match the tween
    // that is there now.
    EXPECT_FALSE(kept.IsActive());
    kept.Kill();
    EXPECT_TRUE(now.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillCompleteAndCreateTweensDuringTheTick) {
    // The tween kills itself from its own update.
    {
        Driven d;
        Tween self;
        // Setting OnUpdate replaces the callback from Driven::To, so the counter is raised here
        // instead. If both ran, it would go up by two each frame and the test for 3 would not
        // match.
        self = d.To(1, 1.0f).OnUpdate([&] {
            ++d.updates;
            if (d.updates == 3) self.Kill();
        });
        world.RunFrames(10);
        EXPECT_EQ(d.updates, 3);
        EXPECT_EQ(d.kills, 1);
        EXPECT_EQ(d.completes, 0);
    }
    // The tween completes itself from its own update: the end is applied, OnComplete once.
    {
        Driven d;
        Tween self;
        self = d.To(1, 1.0f).OnUpdate([&] {
            if (++d.updates == 2) self.Complete();
        });
        world.RunFrames(5);
        // Only five frames of a one-second tween have passed, so the value can be 1 only because
        // Complete applied the end.
        EXPECT_EQ(d.value, 1.0f);
        EXPECT_EQ(d.completes, 1);
        EXPECT_FALSE(self.IsActive());
    }
    // A completion kills another running tween and starts a new one.
    {
        Driven other, next;
        Tween otherTween = other.To(1, 5.0f);
        Tween nextTween;
        // The callback runs inside the tween pass, so it changes the set of tweens while the
        // manager is working through it.
        Tweens::DelayedCall(0.1f, [&] {
            otherTween.Kill();
            nextTween = next.To(1, 0.2f);
        });
        world.RunSeconds(0.1);
        EXPECT_FALSE(otherTween.IsActive());
        EXPECT_TRUE(nextTween.IsActive());
        EXPECT_EQ(next.sets, 0);  // a tween created during the tick moves from the next frame
        // Longer than the new tween's 0.2 s, to leave room for its start one frame later.
        world.RunSeconds(0.25);
        EXPECT_EQ(next.value, 1.0f);
        EXPECT_EQ(other.kills, 1);
    }
}

TEST_F(TweenTest, KillTweensOfKillsOnlyThatTargetsTweens) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tween a1 = Tweens::Move(a, {1, 0, 0}, 1.0f);
    // A different property of the same transform; the kill goes by target and so must take both.
    Tween a2 = Tweens::Scale(a, 2.0f, 1.0f);
    Tween b1 = Tweens::Move(b, {1, 0, 0}, 1.0f);
    world.RunFrames(10);
    EXPECT_EQ(Tweens::KillTweensOf(a), 2);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(b1.IsActive());
    const Vector3 frozen = a->Position();
    world.RunSeconds(1.0);
    EXPECT_EQ(a->Position(), frozen);
    EXPECT_EQ(b->Position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime) {
    struct Case {
        bool unscaled;
        float timeScale;
        bool fires;
    };
    // Scaled time running, unscaled time with the scale at zero, and scaled time with the scale at
    // zero, where the call must not come.
    for (const Case& c : {Case{false, 1, true}, Case{true, 0, true}, Case{false, 0, false}}) {
        int calls = 0;
        Time::SetTimeScale(c.timeScale);
        Tween call = Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetUpdate(c.unscaled);
        // 29 frames are about 0.483 s, just short of the delay. The 31 that follow go on to a full
        // second, which would show a second call.
        world.RunFrames(29);
        EXPECT_EQ(calls, 0);
        world.RunFrames(31);
        EXPECT_EQ(calls, c.fires ? 1 : 0);
        EXPECT_EQ(call.IsActive(), !c.fires);
        // In the last case the call is still waiting and refers to the local counter, so it has to
        // go before the counter does.
        call.Kill();
    }
}

namespace {
// A component whose routine sleeps until its tween is over and notes the frame in which it woke.
// The tween must be set before Wait is started; a frame of -1 means that the routine has not
// resumed.
struct Waiter : Component {
    Tween tween;
    int64_t resumedFrame = -1;
    Routine Wait() {
        co_await tween.WaitForCompletion();
        resumedFrame = Time::FrameCount();
    }
};
}  // namespace

TEST_F(TweenTest, RoutineWaitsForCompletion) {
    auto* waiter = world.CreateGameObject("waiter")->AddComponent<Waiter>();
    int64_t completedFrame = -1;
    waiter->tween = Tweens::DelayedCall(0.25f, [&] { completedFrame = Time::FrameCount(); });
    waiter->StartRoutine(waiter->Wait());
    world.RunSeconds(0.5);
    ASSERT_GT(completedFrame, 0);
    // The tween pass runs after the routines: the routine sees it gone the next frame.
    EXPECT_EQ(waiter->resumedFrame, completedFrame + 1);
}

TEST_F(TweenTest, RotationsReachTheirEndAndBeyond360MakesAFullTurn) {
    Transform* t = NewTransform();
    Tweens::Rotate(t, Vector3{0, 0, 90}, 0.5f);
    world.RunSeconds(0.5);
    // Measured as an angle because a quaternion and its negative stand for the same rotation,
    // which a comparison by component would miss.
    EXPECT_NEAR(Quaternion::Angle(t->Rotation(), Quaternion::Euler(0, 0, 90)), 0.0f, 1e-2f);

    Transform* spinner = NewTransform("spinner");
    Tweens::LocalRotate(spinner, Vector3{0, 0, 360}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    world.RunFrames(30);
    // Turns of 0 and 360 degrees end in the same orientation, so the end alone proves nothing.
    // Being at 180 half way shows that the full turn is played and not the shortest way, which
    // would be no turn at all.
    EXPECT_NEAR(Quaternion::Angle(spinner->LocalRotation(), Quaternion::Euler(0, 0, 180)), 0.0f, 0.1f);
    world.RunFrames(30);
    EXPECT_NEAR(Quaternion::Angle(spinner->LocalRotation(), Quaternion::Identity()), 0.0f, 1e-2f);
}

TEST_F(TweenTest, GenericTweensReachTheirEndThroughTheMidpoint) {
    Vector3 v{};
    Color c = Color::Black();
    Transform* t = NewTransform();
    Tweens::Vector3To([&] { return v; }, [&](Vector3 x) { v = x; }, {2, 4, -8}, 1.0f).SetEase(Ease::Linear);
    Tweens::ColorTo([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    world.RunFrames(30);
    ExpectNear(v, {1, 2, -4});
    EXPECT_NEAR(c.g, 0.25f, 1e-4f);
    // Alpha runs downwards, from 1 to 0, while green goes up from 0 to 0.5.
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    ExpectNear(t->LocalScale(), {2, 2, 2});
    world.RunFrames(30);
    EXPECT_EQ(v, Vector3(2, 4, -8));
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(t->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, JumpPeaksAtPowerEachJumpAndEndsOnTheTarget) {
    Transform* t = NewTransform();
    t->SetPosition({0, 1, 0});
    const Vector3 end{4, 2, 0};
    // Two jumps of height 2 within one second, on top of the straight path from (0, 1, 0) to the
    // end.
    Tweens::Jump(t, end, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    float highestHop = 0;
    Vector3 atFirstApex, between, atSecondApex;
    for (int frame = 1; frame <= 60; ++frame) {
        world.RunFrames(1);
        const float u = static_cast<float>(frame) / 60.0f;
        // The straight path climbs from y = 1 to y = 2, so at progress u its height is 1 + u; what
        // is left over is the hop.
        highestHop = std::max(highestHop, t->Position().y - (1.0f + u));  // above the straight line
        if (frame == 15) atFirstApex = t->Position();   // a quarter: the top of the first jump
        if (frame == 30) between = t->Position();       // half: landing between the jumps
        if (frame == 45) atSecondApex = t->Position();  // three quarters: the top of the second
    }
    // At u = 0.25 the path is at x = 4 * 0.25 = 1 and y = 1.25, and the top of the hop adds the
    // full 2.
    ExpectNear(atFirstApex, {1, 1.25f + 2.0f, 0});
    ExpectNear(between, {2, 1.5f, 0});
    ExpectNear(atSecondApex, {3, 1.75f + 2.0f, 0});
    EXPECT_NEAR(highestHop, 2.0f, 1e-3f);
    EXPECT_EQ(t->Position(), end);
}

TEST(TweenWorlds, ShakeRepeatsUnderTheSameSeedStaysWithinStrengthAndEndsAtTheStart) {
    const Vector3 start{3, -1, 2}, strength{0.5f, 1.0f, 0};
    // The seed is given to the world when it is built, so each run makes its own; it is gone
    // before the next run starts, as only one may exist at a time.
    auto shake = [&](uint32_t seed) {
        TestWorld w(seed);
        Transform* t = w.CreateGameObject("shaken")->GetTransform();
        t->SetLocalPosition(start);
        Tweens::ShakePosition(t, 1.0f, strength, 12, 90);
        std::vector<Vector3> path;
        for (int i = 0; i < 60; ++i) {
            w.RunFrames(1);
            path.push_back(t->LocalPosition());
        }
        // A few frames past the end, to show that nothing moves the transform afterwards.
        w.RunFrames(5);
        EXPECT_EQ(t->LocalPosition(), start);
        return path;
    };
    const std::vector<Vector3> a = shake(7), b = shake(7), other = shake(8);
    // Exact equality, frame by frame: the random numbers must depend on nothing but the seed.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    float largest = 0;
    for (const Vector3& p : a) {
        const Vector3 offset = p - start;
        EXPECT_LE(std::fabs(offset.x), strength.x + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), strength.y + 1e-5f);
        // An axis with zero strength must not move at all, not even by rounding.
        EXPECT_EQ(offset.z, 0.0f);
        largest = std::max(largest, offset.Magnitude());
    }
    EXPECT_GT(largest, 0.3f);  // it did shake
    // The last sample is taken at the full second, so the start is restored in the final frame of
    // the shake itself.
    EXPECT_EQ(a.back(), start);
}

TEST_F(TweenTest, ShakeRotationAndPunchScaleReturnToTheStart) {
    Transform* t = NewTransform();
    const Quaternion rotation = Quaternion::Euler(0, 0, 30);
    t->SetLocalRotation(rotation);
    t->SetLocalScale({2, 2, 2});
    // Both effects run together on one transform, and each must restore its own property without
    // disturbing the other.
    Tweens::ShakeRotation(t, 0.5f, Vector3{0, 0, 20});
    Tween punch = Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 0.5f, 8, 0.5f);
    // The minimum starts far above any expected scale so that the first sample replaces it.
    float maxScale = 0, minScale = 1e9f;
    for (int i = 0; i < 30; ++i) {
        world.RunFrames(1);
        maxScale = std::max(maxScale, t->LocalScale().x);
        minScale = std::min(minScale, t->LocalScale().x);
    }
    EXPECT_FALSE(punch.IsActive());
    EXPECT_LT(Quaternion::Angle(t->LocalRotation(), rotation), 1e-3f);
    EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
    // A full punch would reach 2 + 0.5 = 2.5; the lower bound leaves room for the peak falling
    // between two frames.
    EXPECT_GT(maxScale, 2.3f);
    EXPECT_LT(minScale, 2.0f);  // swung back past the start
    // The swing back may go at most 0.25 below the start, half of the 0.5 punch, with a little
    // slack for rounding.
    EXPECT_GE(minScale, 2.0f - 0.25f - 1e-4f);
}

TEST_F(TweenTest, NullTransformGivesAnInactiveHandle) {
    TestSupport::LogCapture log;
    // SetEase is chained on purpose: a refused tween still returns a handle, and calls on it must
    // do no harm.
    Tween t = Tweens::Move(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains("no transform"));
}

TEST_F(TweenTest, FinishedTweensGiveTheirSlotsBack) {
    float sink = 0;
    auto burst = [&] {
        // Durations run from 0.1 s to 0.699 s, so the tweens finish in many different frames, all
        // within the second that follows.
        for (int i = 0; i < 600; ++i)
            Tweens::FloatTo([] { return 0.0f; }, [&](float v) { sink += v; }, 1.0f, 0.1f + 0.001f * i);
        world.RunSeconds(1.0);
    };
    burst();
    // Taken after the first burst has made the manager grow. An equal burst must then fit into the
    // freed slots, so any further growth would mean that slots were lost.
    const size_t capacity = TweenManager::Get().Capacity();
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
    burst();
    EXPECT_EQ(TweenManager::Get().Capacity(), capacity);
}

TEST_F(TweenTest, OneLongStepCrossesSeveralLoops) {
    Driven d;
    Tween tween = d.To(1, 0.5f).SetLoops(5).SetEase(Ease::Linear);
    // Without a higher cap the long steps below could be shortened.
    Time::SetMaximumDeltaTime(10);
    world.Step(1.3f);
    // 1.3 s hold two whole loops of 0.5 s with 0.3 s left over, and 0.3 / 0.5 = 0.6 is the value
    // expected next.
    EXPECT_EQ(tween.CompletedLoops(), 2);
    EXPECT_NEAR(d.value, 0.6f, 1e-4f);
    world.Step(0.1f);
    // The time left over is carried on: 1.4 s in all is 0.4 s into the third loop, and 0.4 / 0.5 =
    // 0.8.
    EXPECT_NEAR(d.value, 0.8f, 1e-4f);
    // Goes far beyond the end of the fifth loop at 2.5 s; the surplus must neither start another
    // loop nor complete twice.
    world.Step(5.0f);
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_EQ(d.completes, 1);
}
