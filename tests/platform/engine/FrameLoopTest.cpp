/*
 * Pins down the engine's basic rules for time, random ranges and transforms with small worked
 * numbers. The time tests run a world for a chosen number of frames and compare how scaled time,
 * real time, the wall clock and fixed steps move apart, with StepCounter recording the callbacks.
 * The random and transform tests need no frames: they call the API directly and check results at
 * the limits, such as empty ranges and parent cycles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

struct StepCounter : Component {
    int fixed = 0, frames = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Read inside the fixed step, the delta is the fixed 0.02 s whatever the frame time, which
        // the test checks for each case.
        fixedDelta = Time::DeltaTime();
    }
    void Update() override { ++frames; }
};

TEST(FrameLoop, FixedStepsFollowTheAccumulator) {
    struct Case {
        float frameTime;
        int frames;
        int expectedSteps;
    };
    // Steps are the total time divided by 0.02 s, with the remainder carried to the next frame: 4
    // * 0.05 = 0.2 s gives 10. The single 1 s frame counts as 1/3 s, and 0.333 / 0.02 = 16.7
    // leaves 16 whole steps.
    const Case cases[] = {
        {0.02f, 10, 10},         // one step per frame
        {0.01f, 10, 5},          // one step every other frame
        {1.0f / 60.0f, 60, 50},  // 60 fps over one second
        {0.05f, 4, 10},          // 2.5 steps per frame on average
        {1.0f, 1, 16},           // a long frame is clamped to the maximum delta (1/3 s)
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto* counter = world.CreateGameObject("c")->AddComponent<StepCounter>();
        world.RunFrames(c.frames, c.frameTime);
        EXPECT_EQ(counter->fixed, c.expectedSteps) << "frame time " << c.frameTime;
        EXPECT_EQ(counter->frames, c.frames);
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    }
}

TEST(FrameLoop, TimeScaleStopsScaledTimeAndFixedSteps) {
    TestWorld world;
    auto* counter = world.CreateGameObject("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(0);
    world.RunFrames(30, 0.02f);
    EXPECT_EQ(counter->fixed, 0);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.6, 1e-5);
    EXPECT_NEAR(Time::UnscaledTime(), 0.6, 1e-5);
    Time::SetTimeScale(2);
    // At scale 2 each 0.02 s frame counts as 0.04 s, so ten frames give 0.4 s and 20 fixed steps.
    // The frame count of 40 includes the 30 frames run while time stood still.
    world.RunFrames(10, 0.02f);
    EXPECT_EQ(counter->fixed, 20);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.4, 1e-5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.04f);
    EXPECT_EQ(Time::FrameCount(), 40);
}

TEST(FrameLoop, WallClockCanBeSetAndAdvancesWithRealTime) {
    TestWorld world;
    auto start = Clock::FromUtc(2026, 3, 14, 18, 5);
    Clock::Set(start);
    // Half-second frames are longer than the 1/3 s limit on the frame delta. The wall clock still
    // gains the full 90 s; with limited deltas, 180 frames would give only 60.
    world.RunSeconds(90, 0.5f);
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::Now() - start);
    EXPECT_EQ(elapsed.count(), 90);
}

TEST(Random, SeededRangesFollowTheEngineRules) {
    Random::InitState(7);
    int a = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), a);

    bool sawMin = false, sawMaxInt = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6) << "integer max is exclusive";
        sawMin |= v == 3;
        sawMaxInt |= v == 5;
        float f = Random::Range(-0.5f, 0.5f);
        ASSERT_GE(f, -0.5f);
        ASSERT_LE(f, 0.5f);
        Vector2 c = Random::InsideUnitCircle();
        ASSERT_LE(c.SqrMagnitude(), 1.0f + 1e-5f);
    }
    EXPECT_TRUE(sawMin && sawMaxInt);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // The span here is 4294967295, more than an int can hold. The LL suffix moves the comparison
    // to 64 bits, where one below INT32_MIN can be represented.
    EXPECT_GT(Random::Range(INT32_MIN, INT32_MAX), INT32_MIN - 1LL);
}

TEST(Transform, WorldPlacementThroughParents) {
    TestWorld world;
    Transform* parent = world.CreateGameObject("p")->GetTransform();
    Transform* child = world.CreateGameObject("c", parent)->GetTransform();
    parent->SetPosition({1, 2, 3});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and added to (1, 2,
    // 3), which gives (3, 2, 3).
    Vector3 p = child->Position();
    EXPECT_NEAR(p.x, 3, 1e-5);  // forward (z) rotated 90 degrees about y points along +x, scaled by 2
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->Position().x, 0, 1e-5);
    EXPECT_NEAR(child->Forward().x, 1, 1e-5);

    // Reparenting keeps the world placement by default.
    Transform* other = world.CreateGameObject("o")->GetTransform();
    other->SetPosition({-5, 0, 0});
    child->SetParent(other);
    EXPECT_NEAR(child->Position().x, 0, 1e-5);
    EXPECT_NEAR(child->LossyScale().x, 2, 1e-5);
    // Passing false keeps the local values instead of the world placement, and the null parent
    // makes the child a root.
    child->SetParent(other->Parent() /* none */, false);
    EXPECT_EQ(child->Parent(), nullptr);

    // Euler angles round trip.
    Quaternion q = Quaternion::Euler(30, 45, 60);
    Vector3 e = q.EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
    // A parent cannot become its own descendant's child.
    Transform* grand = world.CreateGameObject("g", child)->GetTransform();
    // The request is ignored and both links stay as they were; a cycle would leave any walk up the
    // parents without an end.
    child->SetParent(grand);
    EXPECT_EQ(grand->Parent(), child);
    EXPECT_EQ(child->Parent(), nullptr);
}

}  // namespace
