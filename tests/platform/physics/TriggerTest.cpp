/*
 * Checks which objects receive trigger and collision hooks, when and how often. Hook-counting
 * components sit on the objects; a test steps the world, changes something such as a position, a
 * layer or an enabled flag, and compares the counters. An overlapping pair should give one enter,
 * a stay for each later step and one exit, however the overlap ends. The layer settings go through
 * static Physics calls, not through a world, so the test that changes them also sets them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// A static trigger zone spanning y -0.5..0.5 and a dynamic ball dropped through it.
struct FallThroughZone : ::testing::Test {
    TestSupport::TestWorld w;
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    HookLog* zoneLog = nullptr;
    HookLog* ballLog = nullptr;
    void SetUp() override {
        zone = MakeBox(w, "zone", {0, 0, 0}, {2, 1, 2});
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
        zoneLog = zone->AddComponent<HookLog>();
        // The ball's underside starts at 1.25 and the zone's top is at 0.5, so the first steps
        // pass without a hook.
        ball = MakeSphere(w, "ball", {0, 1.5f, 0}, 0.25f);
        ball->AddComponent<Rigidbody>();
        ballLog = ball->AddComponent<HookLog>();
    }
};

}  // namespace

TEST_F(FallThroughZone, EnterOnceStayEveryStepInsideExitOnce) {
    // One character per step for the zone: '-' nothing, 'E' enter, 'S' stay, 'X' exit.
    std::string steps;
    int insideSteps = 0;
    // 60 steps are 1.2 s, a fall of about 7. The ball has left the zone once its centre is below
    // -0.75, which takes about 0.7 s, so the exit and some quiet steps after it are included.
    for (int i = 0; i < 60; ++i) {
        // The counters only grow, so the difference across one step tells which hook that step
        // brought.
        int e0 = zoneLog->enter, s0 = zoneLog->stay, x0 = zoneLog->exit;
        w.RunFrames(1, kStep);
        int e = zoneLog->enter - e0, s = zoneLog->stay - s0, x = zoneLog->exit - x0;
        ASSERT_LE(e + s + x, 1) << "step " << i;  // one pair: one hook per step at most
        steps += e ? 'E' : s ? 'S' : x ? 'X' : '-';
        float y = ball->GetTransform()->Position().y;
        if (std::fabs(y) < 0.5f) ++insideSteps;  // ball centre inside the zone after this step
    }
    SCOPED_TRACE(steps);
    size_t enter = steps.find('E');
    size_t exit = steps.find('X');
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(exit, std::string::npos);
    EXPECT_EQ(steps.find_first_not_of('-'), enter);
    // With no stay at all this would find the 'X' right after the 'E'; any other character between
    // them makes the positions differ.
    EXPECT_EQ(steps.find_first_not_of('S', enter + 1), exit);  // only stays in between
    EXPECT_EQ(steps.find_first_not_of('-', exit + 1), std::string::npos);
    // exit - enter counts the 'E' and the 'S' steps: "ESSX" gives 3. The ball touches the zone
    // from y = 0.75 down to -0.75, a longer way than its centre spends inside, so the count may
    // exceed insideSteps but not fall below it.
    EXPECT_GE(static_cast<int>(exit - enter), insideSteps);  // reported for every step it was inside
    EXPECT_GT(exit - enter, 2u);
    EXPECT_EQ(zoneLog->others, std::vector<std::string>{"ball"});
    // The ball's own components hear the same sequence.
    EXPECT_EQ(ballLog->enter, 1);
    EXPECT_EQ(ballLog->exit, 1);
    EXPECT_EQ(ballLog->stay, zoneLog->stay);
}

TEST(Trigger, ExitWhenTheOtherLeavesByDisableDeactivateOrDestroy) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DisableZone };
    for (Leave how :
         {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject, Leave::DisableZone}) {
        SCOPED_TRACE(static_cast<int>(how));
        TestSupport::TestWorld w;
        GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto* zoneLog = zone->AddComponent<HookLog>();
        GameObject* toy = MakeBox(w, "toy", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        // Kinematic, so the toy stays at the zone's centre and the overlap can end only through
        // the change made below.
        toy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        w.RunFrames(3, kStep);
        ASSERT_EQ(zoneLog->enter, 1);
        // Of the three steps the first brings the enter and the other two a stay each.
        ASSERT_EQ(zoneLog->stay, 2);

        switch (how) {
            case Leave::DisableCollider:
                toy->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case Leave::DeactivateObject:
                toy->SetActive(false);
                break;
            case Leave::DestroyObject:
                w.Destroy(toy);
                break;
            case Leave::DisableZone:
                zone->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
        }
        if (how == Leave::DestroyObject) {
            EXPECT_EQ(zoneLog->exit, 0);  // destruction happens at the end of the frame
            w.RunFrames(1, kStep);
        }
        // Except after a destroy, no step has run since the change, so the exit must come from
        // within the disabling or deactivating call itself.
        EXPECT_EQ(zoneLog->exit, 1);
        int stays = zoneLog->stay;
        // Further steps must neither repeat the exit nor take up the pair again.
        w.RunFrames(5, kStep);
        EXPECT_EQ(zoneLog->exit, 1);
        EXPECT_EQ(zoneLog->enter, 1);
        EXPECT_EQ(zoneLog->stay, stays);
    }
}

namespace {
// Collects toys: destroys whatever enters at once, the harshest thing a hook can do.
struct Collector : Component {
    int exits = 0;
    // The object that other belongs to is gone after this call, so nothing added below it may use
    // other.
    void OnTriggerEnter(Collider& other) override { GetWorld().DestroyImmediate(other.GetGameObject()); }
    void OnTriggerExit(Collider&) override { ++exits; }
};
}  // namespace

TEST(Trigger, HooksMayDestroyWhatTheyAreTold) {
    TestSupport::TestWorld w;
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* collector = zone->AddComponent<Collector>();
    for (int i = 0; i < 3; ++i) {  // three toys entering in the same step
        // The centres are at x = -1, 0 and 1 with a radius of 0.2, so all three lie inside the
        // zone and none touches another.
        GameObject* toy = MakeSphere(w, "toy" + std::to_string(i), {static_cast<float>(i) - 1, 0, 0}, 0.2f);
        toy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // Gives the toy a hook for the same pair, so each pair has a receiver on the side that
        // gets destroyed.
        toy->AddComponent<HookLog>();
    }
    w.RunFrames(3, kStep);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Find("toy" + std::to_string(i)), nullptr);
    // The exits are counted although the toys no longer exist by then.
    EXPECT_EQ(collector->exits, 3);  // each pair that was entered is closed
}

TEST(Trigger, StaticTriggerAndStaticColliderDoNotPair) {
    TestSupport::TestWorld w;
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<HookLog>();
    // The wall lies wholly inside the zone, so only the lack of a body on either side can keep the
    // hooks away.
    GameObject* wall = MakeBox(w, "wall", {0, 0, 0});
    w.RunFrames(3, kStep);
    EXPECT_EQ(log->enter, 0);
    // Adding a kinematic body makes the pair count.
    wall->AddComponent<Rigidbody>()->SetIsKinematic(true);
    w.RunFrames(1, kStep);
    // Nothing has moved: an overlap that was there before the body was added still counts as an
    // enter.
    EXPECT_EQ(log->enter, 1);
}

namespace {

// Three different numbers, so that a layer recorded by a HookLog shows which object was on the
// other side.
constexpr int kFloorLayer = 10, kToyLayer = 11, kGhostLayer = 12;

// A dynamic box dropped onto a static floor.
struct DropScene {
    // The tests unpack these fields by position, as [w, floor, box, floorLog, boxLog]. Swapping
    // two of the same type, such as floor and box, would still compile but give each test the
    // wrong object.
    TestSupport::TestWorld w;
    GameObject* floor = nullptr;
    GameObject* box = nullptr;
    HookLog* floorLog = nullptr;
    HookLog* boxLog = nullptr;
    // A constructor instead of SetUp lets a test make a new scene for each case of a loop.
    DropScene() {
        floor = MakeBox(w, "floor", {0, -0.5f, 0}, {10, 1, 10}, kFloorLayer);
        floorLog = floor->AddComponent<HookLog>();
        box = MakeBox(w, "box", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, kToyLayer);
        box->AddComponent<Rigidbody>();
        boxLog = box->AddComponent<HookLog>();
    }
};

}  // namespace

TEST(Collision, EnterOnceWithTheOtherSidesLayer) {
    DropScene scene;
    auto& [w, floor, box, floorLog, boxLog] = scene;
    w.RunSeconds(1.5, kStep);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.25f, 0.03f);  // resting on the floor
    ASSERT_EQ(boxLog->collisions, 1);
    EXPECT_EQ(boxLog->lastCollisionLayer, kFloorLayer);
    EXPECT_EQ(boxLog->lastCollisionObject, "floor");
    EXPECT_EQ(boxLog->lastCollisionBody, nullptr);
    // The box drops 0.75 and lands at about 3.8 m/s. The velocity is the other side's minus the
    // receiver's, so it is positive for the box.
    EXPECT_GT(boxLog->lastRelativeVelocity.y, 2.0f);  // the floor rushes up at the falling box
    EXPECT_GT(boxLog->lastContactCount, 0);
    EXPECT_NEAR(boxLog->lastNormal.y, 1.0f, 1e-3f);  // points towards the receiver
    ASSERT_EQ(floorLog->collisions, 1);
    EXPECT_EQ(floorLog->lastCollisionLayer, kToyLayer);
    EXPECT_EQ(floorLog->lastCollisionBody, box->GetComponent<Rigidbody>());
    // Both sides hear of the same contact, but the normal is turned round for each receiver.
    EXPECT_NEAR(floorLog->lastNormal.y, -1.0f, 1e-3f);
}

TEST(Collision, IgnoredLayersPassThroughAndTheCurrentLayerCounts) {
    struct Case {
        const char* what;
        bool ignoreFromStart;
        bool relayerAfterLanding;
    } cases[] = {{"ignored from the start", true, false},
                 {"moved to an ignored layer after landing", false, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropScene scene;
        auto& [w, floor, box, floorLog, boxLog] = scene;
        Physics::IgnoreLayerCollision(kGhostLayer, kFloorLayer, true);
        // The ghost and floor pair is ignored in both cases, but it matters only once the box
        // changes its layer; this line makes the box's own first layer pass through.
        if (c.ignoreFromStart) Physics::IgnoreLayerCollision(kToyLayer, kFloorLayer, true);
        w.RunSeconds(1.0, kStep);
        if (c.relayerAfterLanding) {
            EXPECT_NEAR(box->GetTransform()->Position().y, 0.25f, 0.03f);
            // The box is already resting on the floor here, so the change has to end an existing
            // contact, not just prevent a new one.
            box->SetLayer(kGhostLayer);
            w.RunSeconds(1.0, kStep);
        }
        // One second of falling covers about 4.9, from y = 1 or from the resting height of 0.25,
        // so both cases end well below -2.
        EXPECT_LT(box->GetTransform()->Position().y, -2.0f);
        EXPECT_EQ(boxLog->collisions, c.ignoreFromStart ? 0 : 1);
        // The layers are given in the opposite order from the call that set them: the setting
        // holds for the pair, whichever comes first.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kFloorLayer, kGhostLayer));
        // The next case needs its box to land on the floor first, so both pairs must collide again
        // before it starts.
        Physics::IgnoreLayerCollision(kToyLayer, kFloorLayer, false);
        Physics::IgnoreLayerCollision(kGhostLayer, kFloorLayer, false);
    }
}

TEST(Trigger, EachShapeEntersAtTheZonesFaceAndLeavesJustPastIt) {
    // A unit zone at the origin; a kinematic body is placed with its near side at a gap from the
    // zone's +x face (1.5 cm away: the boxes of the broad phase overlap, the shapes do not;
    // touching; 10 cm deep; wholly inside), then 1.5 cm away again.
    enum class Shape { Box, Sphere, ConvexMesh, CompoundChild };
    struct Row {
        const char* name;
        Shape shape;
    };
    const Row rows[] = {{"box", Shape::Box},
                        {"sphere", Shape::Sphere},
                        {"convex mesh", Shape::ConvexMesh},
                        {"sphere on a child of the body", Shape::CompoundChild}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::TestWorld w;
        GameObject* zone = MakeBox(w, "zone", {0, 0, 0});
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto* log = zone->AddComponent<HookLog>();
        GameObject* toy = w.CreateGameObject("toy");
        GameObject* holder = toy;
        // The collider goes on a child while the Rigidbody goes on the toy, so the pair has to be
        // traced from a part to the body it belongs to.
        if (row.shape == Shape::CompoundChild) holder = w.CreateGameObject("part", toy->GetTransform());
        switch (row.shape) {
            case Shape::Box:
                holder->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
                break;
            case Shape::Sphere:
            case Shape::CompoundChild:
                holder->AddComponent<SphereCollider>()->SetRadius(0.2f);
                break;
            case Shape::ConvexMesh: {
                auto* mesh = holder->AddComponent<MeshCollider>();
                // Each shape reaches 0.2 from its centre along x, so the same placement gives the
                // same gap for all of them.
                const float h = 0.2f;
                std::vector<Vector3> corners;
                // The three low bits of i pick the signs of x, y and z: i = 5 gives (h, -h, h).
                // The triangle list below relies on this numbering.
                for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
                mesh->SetTriangles(corners, {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                        2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7});
                mesh->SetConvex(true);
                break;
            }
        }
        toy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        const auto placeAtGap = [&](float gap) {
            // 0.5 is the zone's face and 0.2 the reach of the shape: a gap of 0.015 puts the
            // centre at 0.715, and -0.1 puts it at 0.6.
            toy->GetTransform()->SetPosition({0.5f + 0.2f + gap, 0, 0});
            // Two steps, so that a new pair gets its enter and also a stay, and an enter sent
            // twice would show up in the count.
            w.RunFrames(2, kStep);
        };
        placeAtGap(0.015f);
        EXPECT_EQ(log->enter, 0) << "1.5 cm away";
        // A gap of exactly zero must already count as touching.
        placeAtGap(0.0f);
        EXPECT_EQ(log->enter, 1) << "face to face";
        placeAtGap(-0.1f);
        // From here the toy no longer crosses the zone's surface, so a test of the surface alone
        // would lose the pair.
        toy->GetTransform()->SetPosition({0, 0, 0});
        w.RunFrames(2, kStep);
        EXPECT_EQ(log->enter, 1);
        EXPECT_EQ(log->exit, 0) << "wholly inside is still inside";
        EXPECT_GT(log->stay, 0);
        // The same gap that brought no enter must now bring the exit, so the pair does not linger
        // once the shapes are 1.5 cm apart.
        placeAtGap(0.015f);
        EXPECT_EQ(log->exit, 1) << "out again";
    }
}
