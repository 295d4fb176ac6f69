// The room around the table and the home: drawn-only pieces that sit where they belong (on the
// floor, against their walls), with the menu's boxes and points kept as the game uses them, and
// nothing drawn for a home unit that is not built yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "content/scenes/MainScene.h"
#include "game/foundation/ContentAssets.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

namespace {

using Engine::Vector3;

struct Box {
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};
};

// The world-space extent of every vertex drawn under `t`.
Box WorldExtent(Engine::Transform* t) {
    Box box;
    for (auto* filter : t->GetGameObject()->GetComponentsInChildren<Engine::MeshFilter>(true))
        for (const Vector3& v : filter->SharedMesh()->Vertices()) {
            const Vector3 p = filter->GetTransform()->TransformPoint(v);
            box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
            box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
        }
    return box;
}

class RoomModels : public ::testing::Test {
protected:
    void SetUp() override {
        world.UseMemoryPrefs();
        Game::ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
        Content::RegisterLayers();
        Content::RegisterTemplates(world);
        ASSERT_TRUE(world.StartSdk());
        Engine::GameObject* root = world.Instantiate(Content::kRootTemplate);
        ASSERT_NE(root, nullptr);
        world.RunFrames(2);
        scene = root->GetTransform()->Find("MainMenuScene");
        ASSERT_NE(scene, nullptr);
        room = scene->Find("Room");
        ASSERT_NE(room, nullptr);
    }
    TestSupport::TestWorld world;
    Engine::Transform* scene = nullptr;
    Engine::Transform* room = nullptr;
};

TEST_F(RoomModels, TheMenuKeepsItsBoxesAndPointsAndTheRoomIsDrawnOnly) {
    struct Kept {
        const char* name;
        Vector3 at;
    };
    for (Kept k : {Kept{"Floor", {0, -0.05f, 0}}, Kept{"BackWall", {0, 3, 8}}, Kept{"LeftWall", {-8, 3, 0}},
                   Kept{"ToyShelf", {6, 1.5f, 4}}, Kept{"HomeCamPos", {0, 6, -12}}, Kept{"TableCamPos", {0, 4.5f, -6.5f}},
                   Kept{"ShelfCamPos", {4, 2, 1}}}) {
        SCOPED_TRACE(k.name);
        Engine::Transform* t = scene->Find(k.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->LocalPosition(), k.at);
    }
    EXPECT_TRUE(room->GetGameObject()->GetComponentsInChildren<Engine::Collider>(true).empty())
        << "the room's pieces are drawn only";
    // Every piece is a sound coloured mesh on a white material, so its vertex colours show.
    const auto renderers = room->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (Engine::MeshRenderer* r : renderers) {
        SCOPED_TRACE(r->GetGameObject()->Name());
        const Engine::Mesh& mesh = *r->GetComponent<Engine::MeshFilter>()->SharedMesh();
        EXPECT_EQ(mesh.Colors().size(), mesh.Vertices().size());
        EXPECT_EQ(mesh.Normals().size(), mesh.Vertices().size());
        ASSERT_FALSE(mesh.Triangles().empty());
        EXPECT_LT(*std::max_element(mesh.Triangles().begin(), mesh.Triangles().end()), mesh.VertexCount());
        EXPECT_EQ(r->SharedMaterial()->Color(), Engine::Color::White());
    }
    // The floor and shelf boxes are drawn by their pieces instead.
    EXPECT_FALSE(scene->Find("Floor")->GetComponent<Engine::MeshRenderer>()->Enabled());
    EXPECT_FALSE(scene->Find("ToyShelf")->GetComponent<Engine::MeshRenderer>()->Enabled());
}

// Each piece lies where it belongs: on the floor's top, against the inside of its wall, inside
// the shelf's box. A piece turned the wrong way would stick through a wall.
TEST_F(RoomModels, EveryPieceSitsOnTheFloorAndAgainstItsWall) {
    const float e = 0.02f;
    struct Place {
        const char* name;
        Vector3 lo, hi;  // the world box the piece must stay inside
    } const places[] = {
        {"FloorBoards", {-10 - e, -0.01f, -10 - e}, {10 + e, e, 10 + e}},
        {"Rug", {-3, -e, -2.5f}, {3, 0.05f, 2}},
        {"BackWallTrim", {-10 - e, -e, 7.5f}, {10 + e, 1.4f, 7.9f + e}},
        {"LeftWallTrim", {-7.9f - e, -e, -10 - e}, {-7.5f, 1.4f, 10 + e}},
        {"Window", {3.0f, 2.5f, 7.4f}, {6.5f, 5.5f, 7.9f + e}},
        {"RightWall", {7.9f, 0, -10 - e}, {8.3f, 9, 10 + e}},
        {"LeftWall", {-8.1f, 0, -10 - e}, {-7.9f + e, 9, 10 + e}},
        {"RightWallTrim", {7.5f, -e, -10 - e}, {7.9f + e, 1.4f, 10 + e}},
        {"Shelf", {4.5f - e, -e, 3.7f - e}, {7.5f + e, 3.0f + 1.0f, 4.3f + e}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        Engine::Transform* t = room->Find(p.name);
        ASSERT_NE(t, nullptr);
        const Box box = WorldExtent(t);
        EXPECT_GE(box.lo.x, p.lo.x);
        EXPECT_GE(box.lo.y, p.lo.y);
        EXPECT_GE(box.lo.z, p.lo.z);
        EXPECT_LE(box.hi.x, p.hi.x);
        EXPECT_LE(box.hi.y, p.hi.y);
        EXPECT_LE(box.hi.z, p.hi.z);
    }
    // The boards cover the floor box's whole top.
    const Box floor = WorldExtent(room->Find("FloorBoards"));
    EXPECT_NEAR(floor.hi.y, 0.0f, 1e-4f);
    EXPECT_NEAR(floor.hi.x - floor.lo.x, 20.0f, 0.01f);
    EXPECT_NEAR(floor.hi.z - floor.lo.z, 20.0f, 0.01f);
}

// A home unit that is not built draws nothing: no pad on the floor or on the wall.
TEST_F(RoomModels, UnbuiltHomeUnitsDrawNothing) {
    Engine::Transform* units = scene->Find("Home/HouseUnits");
    ASSERT_NE(units, nullptr);
    ASSERT_GT(units->ChildCount(), 0);
    for (Engine::Transform* unit : units->Children()) {
        SCOPED_TRACE(unit->GetGameObject()->Name());
        EXPECT_TRUE(unit->GetGameObject()->GetComponentsInChildren<Engine::Renderer>(true).empty());
    }
}

}  // namespace
