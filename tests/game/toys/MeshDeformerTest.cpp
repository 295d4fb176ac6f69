#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/toys/MeshDeformer.h"
#include "platform/engine/Application.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::Vector3;

namespace {

// A square of four vertices in the xy plane, two units wide, at z = 0, facing a main camera at
// z = -3; returns the deformer (started) and the mesh it shares with nobody.
struct Pad {
    TestSupport::TestWorld world;
    MeshDeformer* deformer = nullptr;
    std::shared_ptr<Engine::Mesh> shared;
    Engine::Vector2 middleOnScreen;

    explicit Pad(bool withCamera = true) {
        Engine::GameObject* go = world.CreateGameObject("Pad");
        shared = std::make_shared<Engine::Mesh>("pad");
        shared->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        shared->SetTriangles({0, 1, 2, 0, 2, 3});
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(shared);
        go->AddComponent<Engine::MeshCollider>()->SetTriangles(shared->Vertices(), shared->Triangles());
        deformer = go->AddComponent<MeshDeformer>();
        if (withCamera) {
            Engine::Application::SetScreenSize(1080, 1920);
            Engine::GameObject* cam = world.CreateGameObject("Camera");
            cam->SetTag("MainCamera");
            auto* camera = cam->AddComponent<Engine::Camera>();
            cam->GetTransform()->SetPosition({0, 0, -3});
            middleOnScreen = Engine::Vector2(camera->WorldToScreenPoint({0.2f, 0.1f, 0}));
        }
        world.RunFrames(1);
    }

    float MaxDisplacement() const {
        float most = 0;
        for (size_t i = 0; i < deformer->OriginalVertices().size(); ++i)
            most = std::max(most, Vector3::Distance(deformer->DisplacedVertices()[i], deformer->OriginalVertices()[i]));
        return most;
    }
};

}  // namespace

// Pressing on the pad pushes its vertices away from the finger (into the model, along +z), the
// mesh and collider follow, and after the finger lifts the springs bring every vertex back to
// rest. The shared mesh is never touched: the deformer works on the model's own copy.
TEST(MeshDeformer, APressDentsTheSurfaceAndTheSpringsBringItBack) {
    Pad pad;
    ASSERT_NE(pad.deformer->DeformingMesh(), nullptr);
    ASSERT_NE(pad.deformer->DeformingMesh(), pad.shared.get());
    EXPECT_EQ(pad.deformer->VertexVelocities(), std::vector<Vector3>(4, Vector3::Zero()));

    pad.world.Hold(pad.middleOnScreen, 0.3);
    const float pressed = pad.MaxDisplacement();
    EXPECT_GT(pressed, 0.01f);
    for (const Vector3& v : pad.deformer->DisplacedVertices()) EXPECT_GT(v.z, 0.0f) << "pushed into the model";
    // The mesh carries the dent, with normals for it, and so does the collider.
    Engine::Mesh* mesh = pad.deformer->DeformingMesh();
    EXPECT_EQ(mesh->Vertices(), pad.deformer->DisplacedVertices());
    ASSERT_EQ(mesh->Normals().size(), 4u);
    EXPECT_NEAR(mesh->Normals()[0].Magnitude(), 1.0f, 1e-4f);
    auto* collider = pad.deformer->GetComponent<Engine::MeshCollider>();
    EXPECT_EQ(collider->Vertices(), mesh->Vertices());
    for (const Vector3& v : pad.shared->Vertices()) EXPECT_EQ(v.z, 0.0f);

    pad.world.RunSeconds(4);
    EXPECT_LT(pad.MaxDisplacement(), pressed * 0.01f);
    for (const Vector3& v : pad.deformer->VertexVelocities()) EXPECT_LT(v.Magnitude(), 0.01f);
}

// The push on a vertex is force / (1 + d²) along the direction from the touch point, where d
// is the distance in scaled units; a vertex at the touch point itself gets no push.
TEST(MeshDeformer, ThePushWeakensWithTheSquareOfTheDistance) {
    struct Case {
        const char* what;
        Vector3 point;     // local = world here (the pad is at the origin, unscaled)
        int vertex;
        Vector3 expected;  // velocity after force 10 over dt 0.1
    } cases[] = {
        {"on the vertex", {1, 1, 0}, 2, {0, 0, 0}},
        {"one unit in front", {1, 1, -1}, 2, {0, 0, 0.5f}},       // 10 / 2 × 0.1
        {"two units in front", {1, 1, -2}, 2, {0, 0, 0.2f}},      // 10 / 5 × 0.1
        {"three units to the side", {-2, 1, 0}, 2, {0.1f, 0, 0}},  // 10 / 10 × 0.1
        {"within the dead zone", {1, 1, -0.000005f}, 2, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Pad pad(false);
        pad.deformer->AddDeformingForce(c.point, 10.0f, 0.1f);
        const Vector3 v = pad.deformer->VertexVelocities()[static_cast<size_t>(c.vertex)];
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.what;
    }
}

// A scaled model measures distances in its scaled size: at scale 2 a point one local unit away
// counts as two, so the push is 10 / 5.
TEST(MeshDeformer, DistancesAreMeasuredAtTheModelsScale) {
    Pad pad(false);
    pad.deformer->GetTransform()->SetLocalScale({2, 2, 2});
    pad.world.RunFrames(1);
    EXPECT_EQ(pad.deformer->UniformScale(), 2.0f);
    pad.deformer->AddDeformingForce({2, 2, -2}, 10.0f, 0.1f);  // local (1, 1, -1) from vertex 2
    EXPECT_NEAR(pad.deformer->VertexVelocities()[2].z, 0.2f, 1e-5f);
}

// Holding the finger beside the toy adds no force: a pushed surface springs back just as if
// the finger had lifted.
TEST(MeshDeformer, AFingerHeldOffTheToyAddsNoForce) {
    Pad pad;
    pad.world.Hold({pad.middleOnScreen.x + 500, pad.middleOnScreen.y}, 0.5);
    EXPECT_EQ(pad.MaxDisplacement(), 0.0f);

    pad.deformer->AddDeformingForce({0, 0, -0.5f}, 50.0f, 0.1f);
    pad.world.PointerDown({pad.middleOnScreen.x + 500, pad.middleOnScreen.y});
    pad.world.RunSeconds(4);
    pad.world.PointerUp({pad.middleOnScreen.x + 500, pad.middleOnScreen.y});
    EXPECT_LT(pad.MaxDisplacement(), 1e-3f);
}

// One vertex step: the spring pulls against the displacement, damping scales the velocity by
// 1 − damping × dt, and the vertex moves by velocity × dt. Past damping × dt = 1 that factor is
// negative, so the velocity reverses every step; with damping 5 it takes frames over 0.2 s.
TEST(MeshDeformer, DampingTimesFrameTimeAboveOneReversesTheVelocityEachStep) {
    struct Case {
        const char* what;
        float damping, dt;
        bool reverses;
    } cases[] = {
        {"default damping, 60 fps", 5.0f, 1.0f / 60.0f, false},
        {"default damping, 0.2 s frames", 5.0f, 0.2f, false},
        {"default damping, 0.25 s frames", 5.0f, 0.25f, true},
        {"damping 20, 0.1 s frames", 20.0f, 0.1f, true},
    };
    for (const Case& c : cases) {
        Pad pad(false);
        pad.deformer->SetSpringForce(0.0f);  // damping alone
        pad.deformer->SetDamping(c.damping);
        pad.deformer->AddDeformingForce({1, 1, -1}, 10.0f, 0.1f);  // vertex 2 moves along +z at 0.5
        float previous = pad.deformer->VertexVelocities()[2].z;
        for (int step = 0; step < 3; ++step) {
            pad.deformer->StepVertices(c.dt);
            const float now = pad.deformer->VertexVelocities()[2].z;
            EXPECT_NEAR(now, previous * (1.0f - c.damping * c.dt), 1e-5f) << c.what;
            EXPECT_EQ(now * previous < 0, c.reverses) << c.what << " step " << step;
            previous = now;
        }
    }
    // With the spring on: a vertex displaced by 0.1 at rest is pulled back by 20 × 0.1 × dt.
    Pad pad(false);
    pad.deformer->SetDamping(0.0f);
    pad.deformer->AddDeformingForce({1, 1, -1}, 10.0f, 0.1f);
    pad.deformer->StepVertices(0.2f);  // velocity 0.5 → moves 0.1 along +z
    ASSERT_NEAR(pad.deformer->DisplacedVertices()[2].z, 0.1f, 1e-5f);
    pad.deformer->StepVertices(0.1f);
    EXPECT_NEAR(pad.deformer->VertexVelocities()[2].z, 0.5f - 20.0f * 0.1f * 0.1f, 1e-5f);
}
