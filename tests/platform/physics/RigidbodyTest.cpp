/*
 * Checks how a Rigidbody turns forces, friction, drag, constraints, teleports and joints into
 * motion. Each test sets up bodies in a TestWorld, advances it in steps of 0.02 s and compares the
 * transform and velocity with worked numbers or bounds. A push acts during the step that follows
 * it, so the order is set up, push, step, read. Tests with several cases make a new world for
 * each, so no speed or contact carries over.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// The cube is 0.5 wide, so its centre rests at y = 0.25 on a floor whose top is at 0.
GameObject* MakeBody(World& w, const char* name, Vector3 pos, bool kinematic = false) {
    GameObject* go = MakeBox(w, name, pos, {0.5f, 0.5f, 0.5f});
    go->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
    return go;
}

// The tolerance holds for each axis on its own, so a point up to about 1.7 times tol away can
// still pass.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Rigidbody, ForceModesAfterOneStep) {
    // A 2 kg body without gravity; 10 N (or 10 m/s^2, 10 N s, 10 m/s) along x; one 0.02 s step.
    struct Case {
        ForceMode mode;
        float drag;
        // Speed along x after the step. Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 =
        // 0.2 and Impulse 10 / 2 = 5; VelocityChange gives 10 whatever the mass, and a drag of 5
        // leaves 10 * 0.9 = 9 of it.
        float expected;
    } cases[] = {
        {ForceMode::Force, 0, 10.0f / 2 * kStep},
        {ForceMode::Acceleration, 0, 10.0f * kStep},
        {ForceMode::Impulse, 0, 10.0f / 2},
        {ForceMode::VelocityChange, 0, 10.0f},
        {ForceMode::VelocityChange, 5, 10.0f * (1 - 5 * kStep)},  // drag takes drag*dt per step
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TestSupport::TestWorld w;
        auto* rb = MakeBody(w, "body", {0, 0, 0})->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetDrag(c.drag);
        // Nothing acts on the body in this step, so it is still at rest at the origin when the
        // force is added.
        w.RunFrames(1, kStep);
        rb->AddForce({10, 0, 0}, c.mode);
        w.RunFrames(1, kStep);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-6f);
        // The position advances by the speed reached in this same step, not the one before it: for
        // Force that is 0.1 * 0.02 = 0.002.
        EXPECT_NEAR(rb->GetTransform()->Position().x, c.expected * kStep, 1e-5f);
        // A force lasts one step only.
        w.RunFrames(1, kStep);
        // Without drag the speed stays as it was; with a drag of 5 it drops from 9 to 8.1.
        EXPECT_NEAR(rb->Velocity().x, c.expected * (1 - c.drag * kStep), 1e-4f);
    }
}

// A box resting on a floor holds against a steady sideways push below its friction (the
// product of the body's 0.5 and the floor's: 0.6 of gravity on a floor of 1.2, 0.25 on a floor
// of the default 0.5) and then sleeps; a stronger push slides it, and it stops soon after.
TEST(Rigidbody, FrictionHoldsAPushBelowItsGripAndStopsASlide) {
    // The push is an acceleration. The grip is 0.5 * 1.2 * 9.81, about 5.9 m/s^2, on the rough
    // floor and 0.5 * 0.5 * 9.81, about 2.5, on the default one. So 4.5 is held by the first and
    // slides on the second, and 8 slides even on the first.
    const struct {
        float floorFriction, push;
        bool slides;
    } cases[] = {{1.2f, 0, false}, {1.2f, 4.5f, false}, {1.2f, 8, true}, {0.5f, 4.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.floorFriction) + " " + std::to_string(c.push));
        TestSupport::TestWorld w;
        MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20})->GetComponent<BoxCollider>()->SetFriction(c.floorFriction);
        auto* rb = MakeBody(w, "box", {0, 0.25f, 0})->GetComponent<Rigidbody>();
        w.RunFrames(25, kStep);  // settles on the floor
        const Vector3 start = rb->GetTransform()->Position();
        for (int i = 0; i < 50; ++i) {
            // Added again before each step, because one call pushes for a single step; 50 steps
            // make one second.
            rb->AddForce({c.push, 0, 0}, ForceMode::Acceleration);
            w.RunFrames(1, kStep);
        }
        const float moved = rb->GetTransform()->Position().x - start.x;
        // In both sliding cases the push exceeds the grip by about 2 m/s^2, which gives roughly 1
        // m in the second, well past the 0.5 asked for.
        if (c.slides)
            EXPECT_GT(moved, 0.5f);
        else
            EXPECT_LT(std::abs(moved), 0.01f);
        // Three seconds without a push. A slide of about 2 m/s stops in less than one of them even
        // on the default floor, and the rest gives the body time to fall asleep.
        w.RunFrames(150, kStep);
        EXPECT_LT(rb->Velocity().Magnitude(), 0.01f);
        EXPECT_TRUE(rb->IsSleeping());
    }
}

// VelocityChange leaves the inertia out, so 3 rad/s goes in directly and one step of drag leaves
// 2.997.
TEST(Rigidbody, TorqueVelocityChangeWithAngularDrag) {
    TestSupport::TestWorld w;
    auto* rb = MakeBody(w, "body", {0, 0, 0})->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
    w.RunFrames(1, kStep);
    EXPECT_NEAR(rb->AngularVelocity().z, 3 * (1 - 0.05f * kStep), 1e-4f);  // default angular drag 0.05
    EXPECT_GT(rb->GetTransform()->EulerAngles().z, 0.0f);
}

TEST(Rigidbody, KinematicSwitchBothWays) {
    TestSupport::TestWorld w;
    GameObject* go = MakeBody(w, "body", {0, 5, 0}, true);
    auto* rb = go->GetComponent<Rigidbody>();
    w.RunSeconds(0.5, kStep);
    EXPECT_EQ(go->GetTransform()->Position(), Vector3(0, 5, 0));  // kinematic: gravity does nothing

    rb->SetIsKinematic(false);
    w.RunSeconds(0.5, kStep);
    float y = go->GetTransform()->Position().y;
    // The fall is 9.81 * 0.25 / 2 = 1.23, so y ends near 3.77; the 0.2 is slack for the stepping
    // and puts the bound at 3.97.
    EXPECT_LT(y, 5 - 0.5f * 9.81f * 0.25f + 0.2f);  // fell about g t^2 / 2
    EXPECT_LT(rb->Velocity().y, -4.0f);

    // The body is still falling at about 4.9 m/s here, and that speed must not carry it away from
    // the position set next.
    rb->SetIsKinematic(true);
    go->GetTransform()->SetPosition({1, 10, 0});
    w.RunSeconds(0.5, kStep);
    EXPECT_EQ(go->GetTransform()->Position(), Vector3(1, 10, 0));
    ExpectNear(rb->Position(), {1, 10, 0}, 1e-5f);
    RaycastHit hit;  // and the collider is there too
    ASSERT_TRUE(Physics::Raycast({{1, 0, 0}, {0, 1, 0}}, 100, ~0, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    // The ray goes up from y = 0 and meets the underside of the cube at 10 - 0.25.
    EXPECT_NEAR(hit.distance, 9.75f, 1e-4f);
}

TEST(Rigidbody, MovingTheTransformTeleportsADynamicBody) {
    TestSupport::TestWorld w;
    GameObject* go = MakeBody(w, "body", {0, 0, 0});
    // Lets the body pick up some falling speed before it is moved.
    w.RunFrames(5, kStep);
    go->GetTransform()->SetPosition({7, 3, 0});
    w.RunFrames(1, kStep);
    Vector3 p = go->GetTransform()->Position();
    EXPECT_NEAR(p.x, 7, 1e-5f);
    // Even with the speed of the earlier steps kept, this step falls only 6 * 9.81 * 0.02 * 0.02 =
    // 0.024.
    EXPECT_NEAR(p.y, 3, 0.05f);  // one step of falling from there
}

TEST(Rigidbody, FreezeConstraints) {
    struct Case {
        const char* what;
        RigidbodyConstraints constraints;
        Vector3 push;          // velocity change
        Vector3 spin;          // angular velocity change
        Vector3 expectedMove;  // 1 = may move along the axis
        bool mayTurn;
    } cases[] = {
        {"freeze Y: no falling, still slides",
         RigidbodyConstraints::FreezePositionY,
         {1, 0, 0},
         {},
         {1, 0, 0},
         true},
        {"freeze position", RigidbodyConstraints::FreezePosition, {1, 1, 1}, {}, {0, 0, 0}, true},
        {"freeze rotation", RigidbodyConstraints::FreezeRotation, {}, {0, 5, 0}, {0, 1, 0}, false},
        {"freeze all", RigidbodyConstraints::FreezeAll, {1, 1, 1}, {3, 3, 3}, {0, 0, 0}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TestWorld w;
        GameObject* go = MakeBody(w, "body", {0, 5, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetConstraints(c.constraints);
        EXPECT_EQ(rb->Constraints(), c.constraints);
        rb->AddForce(c.push, ForceMode::VelocityChange);
        rb->AddTorque(c.spin, ForceMode::VelocityChange);
        w.RunSeconds(0.5, kStep);
        Vector3 moved = go->GetTransform()->Position() - Vector3(0, 5, 0);
        // 0.1 separates moved from held: a push of 1 m/s covers 0.5 in the half second and gravity
        // about 1.2. The check works both ways, so an axis that should be free must really have
        // moved.
        EXPECT_EQ(std::fabs(moved.x) > 0.1f, c.expectedMove.x > 0);
        EXPECT_EQ(std::fabs(moved.y) > 0.1f, c.expectedMove.y > 0);
        EXPECT_EQ(std::fabs(moved.z) > 0.1f, c.expectedMove.z > 0);
        // A true mayTurn only permits turning; the test does not demand any.
        if (!c.mayTurn) {
            EXPECT_LT(Quaternion::Angle(go->GetTransform()->Rotation(), Quaternion::Identity()), 1e-3f);
            EXPECT_LT(rb->AngularVelocity().Magnitude(), 1e-6f);
        }
    }
}

TEST(FixedJoint, BodyFollowsAMovedKinematicConnectPoint) {
    TestSupport::TestWorld w;
    GameObject* point = w.CreateGameObject("connect point");
    point->GetTransform()->SetPosition({0, 2, 0});
    auto* anchor = point->AddComponent<Rigidbody>();
    anchor->SetIsKinematic(true);
    GameObject* toy = MakeBody(w, "toy", {0, 1, 0});
    auto* joint = toy->AddComponent<FixedJoint>();
    // The toy is 1 below the point when the two are joined, and the joint keeps that offset
    // instead of pulling them together.
    joint->SetConnectedBody(anchor);

    w.RunSeconds(0.5, kStep);
    EXPECT_TRUE(joint->IsLinked());
    ExpectNear(toy->GetTransform()->Position(), {0, 1, 0}, 0.02f);  // held up against gravity

    // Drag the connect point across, one frame at a time, the way the game does.
    for (int i = 1; i <= 60; ++i) {
        point->GetTransform()->SetPosition({0.05f * static_cast<float>(i), 2, 0});
        w.RunFrames(1, kStep);
        Vector3 lag =
            toy->GetTransform()->Position() - (point->GetTransform()->Position() - Vector3(0, 1, 0));
        // The point moves 0.05 per frame, so the toy may trail by less than two frames of motion.
        ASSERT_LT(lag.Magnitude(), 0.1f) << "frame " << i;
    }
    w.RunSeconds(0.3, kStep);
    ExpectNear(toy->GetTransform()->Position(), {3, 1, 0}, 0.02f);

    // Letting go: the toy falls.
    w.Destroy(joint);
    w.RunSeconds(0.5, kStep);
    // Free fall covers about 1.23 in half a second, which takes the toy from y = 1 to about -0.2.
    EXPECT_LT(toy->GetTransform()->Position().y, 0.0f);
}

TEST(FixedJoint, WorldAnchorAndBreakForce) {
    struct Case {
        float breakForce;
        bool holds;
    } cases[] = {{Physics::kInfinity, true}, {1.0f, false}};  // a 1 kg body weighs 9.81 N
    for (auto& c : cases) {
        SCOPED_TRACE(c.breakForce);
        TestSupport::TestWorld w;
        GameObject* toy = MakeBody(w, "toy", {0, 3, 0});
        auto* joint = toy->AddComponent<FixedJoint>();  // no connected body: held by the world
        joint->SetBreakForce(c.breakForce);
        // The joint may be gone after the run, when the raw pointer could no longer be tested; the
        // Ref then converts to false.
        Ref<FixedJoint> ref(joint);
        w.RunSeconds(1.0, kStep);
        EXPECT_EQ(static_cast<bool>(ref), c.holds);  // a broken joint removes itself
        // A second of free fall covers about 4.9, so a toy that was let go ends far below 2.9.
        EXPECT_EQ(toy->GetTransform()->Position().y > 2.9f, c.holds);
    }
}
