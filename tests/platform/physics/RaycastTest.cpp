#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

constexpr int kPlayer = 8, kBot = 9;

// Along +z from the origin: a PlayerItem box at z=5, a BotItem box at z=10, a Default trigger at
// z=15 (all unit cubes, so their near faces are at 4.5, 9.5 and 14.5).
struct RaycastScene : ::testing::Test {
    TestSupport::TestWorld w;
    GameObject* player = nullptr;
    GameObject* bot = nullptr;
    GameObject* trigger = nullptr;
    void SetUp() override {
        Physics::SetLayerName(kPlayer, "PlayerItem");
        Physics::SetLayerName(kBot, "BotItem");
        player = MakeBox(w, "player", {0, 0, 5}, Vector3::One(), kPlayer);
        bot = MakeBox(w, "bot", {0, 0, 10}, Vector3::One(), kBot);
        trigger = MakeBox(w, "trigger", {0, 0, 15});
        trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    }
};

}  // namespace

TEST_F(RaycastScene, MasksDistancesAndTriggers) {
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* what;
        int mask;
        float maxDistance;
        QueryTriggerInteraction query;
        const char* expected;  // null: no hit
        float distance;
    } cases[] = {
        {"everything", ~0, Physics::kInfinity, QueryTriggerInteraction::UseGlobal, "player", 4.5f},
        {"nearest of two on the mask", LayerMask::GetMask({"PlayerItem", "BotItem"}), 100,
         QueryTriggerInteraction::UseGlobal, "player", 4.5f},
        {"masked-out nearer box", LayerMask::GetMask({"BotItem"}), 100, QueryTriggerInteraction::UseGlobal,
         "bot", 9.5f},
        {"short of the box", 1 << kPlayer, 4.4f, QueryTriggerInteraction::UseGlobal, nullptr, 0},
        {"just reaching the box", 1 << kPlayer, 4.6f, QueryTriggerInteraction::UseGlobal, "player", 4.5f},
        {"trigger hit by default", 1 << 0, 100, QueryTriggerInteraction::UseGlobal, "trigger", 14.5f},
        {"trigger ignored on request", 1 << 0, 100, QueryTriggerInteraction::Ignore, nullptr, 0},
        {"empty mask", 0, 100, QueryTriggerInteraction::UseGlobal, nullptr, 0},
    };
    for (auto& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(ray, c.maxDistance, c.mask, hit, c.query);
        ASSERT_EQ(got, c.expected != nullptr) << c.what;
        if (!got) continue;
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f) << c.what;
        EXPECT_EQ(hit.transform, hit.collider->GetTransform()) << c.what;
        EXPECT_EQ(hit.rigidbody, nullptr) << c.what;
    }
}

TEST_F(RaycastScene, GlobalTriggerSettingAndRaycastAll) {
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(ray, 100, 1 << 0, hit));
    EXPECT_TRUE(Physics::Raycast(ray, 100, 1 << 0, hit, QueryTriggerInteraction::Collide));
    Physics::SetQueriesHitTriggers(true);

    std::vector<RaycastHit> all = Physics::RaycastAll(ray, 100, ~0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->GetGameObject(), player);
    EXPECT_EQ(all[1].collider->GetGameObject(), bot);
    EXPECT_EQ(all[2].collider->GetGameObject(), trigger);
}

TEST_F(RaycastScene, MissesAndRaysStartingInside) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {1, 0, 0}}, 100, ~0, hit));   // beside everything
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, -1}}, 100, ~0, hit));  // pointing away
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 0}}, 100, ~0, hit));   // no direction
    // From inside the player box the next box is the first hit.
    ASSERT_TRUE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}, 100, ~0, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), bot);
}

TEST_F(RaycastScene, SeesCollidersCreatedMovedAndRelayeredThisFrame) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit));
    GameObject* fresh = MakeBox(w, "fresh", {0, 0, 2});
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), fresh);
    fresh->SetLayer(kBot);
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, 1 << kPlayer, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), player);
    fresh->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), player);
    // A body's shape is assembled lazily; a query right after creation still sees it.
    GameObject* body = MakeBox(w, "body", {0, 0, 3});
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), body);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
}

TEST(Raycast, CompoundChildrenMovedWithinTheirBodyAreFoundWhereTheyWent) {
    // A board with a row of bubbles, each a child collider of the board's body (one compound).
    // Moving bubbles inside the body must move the compound's box with them, or the broadphase
    // would cut the rays that reach them.
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic board" : "dynamic board");
        TestSupport::TestWorld w;
        const Vector3 gravity = Physics::Gravity();
        Physics::SetGravity({0, 0, 0});
        GameObject* board = MakeBox(w, "board", {0, 0, 5}, {1, 1, 0.2f});
        board->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
        std::vector<GameObject*> bubbles;
        for (int i = 0; i < 4; ++i)
            bubbles.push_back(MakeBox(w, "bubble" + std::to_string(i), {static_cast<float>(i), 0, 0},
                                      {0.5f, 0.5f, 0.5f}, 0, board->GetTransform()));
        w.RunFrames(1, kStep);
        // In one frame, every bubble moves out along x by 10.
        for (int i = 0; i < 4; ++i) bubbles[static_cast<size_t>(i)]->GetTransform()->SetLocalPosition({10.0f + static_cast<float>(i), 0, 0});
        w.RunFrames(1, kStep);
        RaycastHit hit;
        for (int i = 0; i < 4; ++i) {
            const float x = board->GetTransform()->Position().x + 10.0f + static_cast<float>(i);
            ASSERT_TRUE(Physics::Raycast({{x, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << "bubble " << i;
            EXPECT_EQ(hit.collider->GetGameObject(), bubbles[static_cast<size_t>(i)]);
        }
        EXPECT_FALSE(Physics::Raycast({{1, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << "nothing left where they were";
        Physics::SetGravity(gravity);
    }
}

TEST(Raycast, ChildColliderFollowsItsMovedParent) {
    // A plain static child, and a child collider of a kinematic body (part of its compound).
    for (bool kinematicParent : {false, true}) {
        SCOPED_TRACE(kinematicParent ? "kinematic parent" : "static parent");
        TestSupport::TestWorld w;
        GameObject* parent = w.CreateGameObject("parent");
        if (kinematicParent) parent->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* child = MakeBox(w, "child", {0, 0, 5}, Vector3::One(), 0, parent->GetTransform());
        w.RunFrames(1, kStep);

        const Ray atOld{{0, 0, 0}, {0, 0, 1}};
        const Ray atNew{{3, 0, 0}, {0, 0, 1}};
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(atOld, 100, ~0, hit));
        EXPECT_EQ(hit.collider->GetGameObject(), child);
        EXPECT_EQ(hit.rigidbody, kinematicParent ? parent->GetComponent<Rigidbody>() : nullptr);
        EXPECT_EQ(hit.transform, kinematicParent ? parent->GetTransform() : child->GetTransform());

        parent->GetTransform()->SetPosition({3, 0, 0});
        parent->GetTransform()->SetLocalScale({1, 1, 2});  // the child box now spans z 9..11
        w.RunFrames(1, kStep);
        EXPECT_FALSE(Physics::Raycast(atOld, 100, ~0, hit));
        ASSERT_TRUE(Physics::Raycast(atNew, 100, ~0, hit));
        EXPECT_EQ(hit.collider->GetGameObject(), child);
        EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
        EXPECT_NEAR(hit.point.x, 3.0f, 1e-5f);

        // Within a frame, an explicit sync makes a direct move visible at once.
        parent->GetTransform()->SetPosition({-3, 0, 0});
        Physics::SyncTransforms();
        EXPECT_TRUE(Physics::Raycast({{-3, 0, 0}, {0, 0, 1}}, 100, ~0, hit));
    }
}

TEST(Raycast, SpheresRotatedBoxesAndMeshes) {
    TestSupport::TestWorld w;
    MakeSphere(w, "sphere", {0, 0, 10}, 2);
    GameObject* box = MakeBox(w, "box", {10, 0, 10}, {2, 2, 2});
    box->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));  // a corner points at the ray
    GameObject* mesh = w.CreateGameObject("mesh");
    mesh->GetTransform()->SetPosition({20, 0, 10});
    // One quad facing -z, in the object's local space.
    mesh->AddComponent<MeshCollider>()->SetTriangles({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                                     {0, 1, 2, 0, 2, 3});
    struct Case {
        Vector3 origin;
        GameObject* expected;
        float distance;
    } cases[] = {
        {{0, 0, 0}, nullptr, 8.0f},                  // sphere
        {{10, 0, 0}, box, 10.0f - std::sqrt(2.0f)},  // rotated box corner
        {{20, 0, 0}, mesh, 10.0f},                   // mesh quad
        {{20, 1.5f, 0}, nullptr, -1},                // beside the quad
    };
    cases[0].expected = w.Find("sphere");
    for (auto& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({c.origin, {0, 0, 1}}, 100, ~0, hit);
        ASSERT_EQ(got, c.distance >= 0) << c.origin.x << "," << c.origin.y;
        if (!got) continue;
        EXPECT_EQ(hit.collider->GetGameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_LT(hit.normal.z, 0);
    }
}

// A convex mesh collider of a smooth model (a ball of 1,058 vertices, whose hull keeps several
// hundred) is thinned to a few dozen corners for speed, yet rays from every side still meet it
// at the ball's surface, to within 4 % of its radius.
TEST(Raycast, AThinnedHullOfASmoothMeshStaysCloseToTheModel) {
    TestSupport::TestWorld w;
    constexpr int kRings = 23, kSegments = 46;
    constexpr float kRadius = 0.5f, kPi = 3.14159265f;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float polar = kPi * (static_cast<float>(r) + 0.5f) / kRings;
            const float around = 2 * kPi * static_cast<float>(s) / kSegments;
            vertices.push_back(Vector3{std::sin(polar) * std::cos(around), std::cos(polar),
                                       std::sin(polar) * std::sin(around)} *
                               kRadius);
            indices.insert(indices.end(), {r * kSegments + s, r * kSegments + (s + 1) % kSegments, r * kSegments + s});
        }
    GameObject* ball = w.CreateGameObject("ball");
    ball->GetTransform()->SetPosition({0, 0, 0});
    auto* collider = ball->AddComponent<MeshCollider>();
    collider->SetTriangles(vertices, indices);
    collider->SetConvex(true);
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const Vector3 from = Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}
                                         .Normalized() *
                                     3.0f;
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast({from, -from}, 10, ~0, hit)) << x << y << z;
                EXPECT_NEAR(3.0f - hit.distance, kRadius, 0.04f * kRadius) << x << y << z;
            }
}

// A mesh collider whose vertices move in place (a deforming surface) is hit where the vertices
// now are, both on its own and on a body, and a ray that passed beside the old shape hits the
// grown one.
TEST(Raycast, AMeshColliderFollowsItsUpdatedVertices) {
    for (bool onBody : {false, true}) {
        TestSupport::TestWorld w;
        GameObject* go = w.CreateGameObject("mesh");
        go->GetTransform()->SetPosition({0, 0, 10});
        if (onBody) go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* collider = go->AddComponent<MeshCollider>();
        const std::vector<int> quad{0, 1, 2, 0, 2, 3};
        collider->SetTriangles({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, quad);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << onBody;
        EXPECT_NEAR(hit.distance, 10.0f, 1e-3f) << onBody;
        EXPECT_FALSE(Physics::Raycast({{2.5f, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << onBody;

        // Pushed back by 2 and three times as wide.
        collider->UpdateVertices({{-3, -3, 2}, {3, -3, 2}, {3, 3, 2}, {-3, 3, 2}});
        EXPECT_EQ(collider->Indices(), quad) << onBody;
        ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << onBody;
        EXPECT_NEAR(hit.distance, 12.0f, 1e-3f) << onBody;
        ASSERT_TRUE(Physics::Raycast({{2.5f, 0, 0}, {0, 0, 1}}, 100, ~0, hit)) << onBody;
        EXPECT_NEAR(hit.distance, 12.0f, 1e-3f) << onBody;
    }
}
