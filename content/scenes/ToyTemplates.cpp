#include "content/scenes/ToyTemplates.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/scenes/MainScene.h"
#include "content/scenes/Shapes.h"
#include "game/toys/MeshDeformer.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/Squish.h"
#include "game/toys/SquishToy.h"
#include "game/trading/Item.h"
#include "game/trading/ItemModelPhysics.h"
#include "game/trading/ItemSortType.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

static_assert(Content::Layers::ItemLanding == Game::Item::kLandingSurfaceLayer);

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector3;
using Game::ItemSortType;

// One catalogue toy: its name (the suffix of its template names), kind, colours and, for the
// bubble toys, the bubble grid.
struct ToySpec {
    const char* name;
    ItemSortType kind;
    Color main;
    Color accent;
    int columns = 0;
    int rows = 0;
};

constexpr std::array<ToySpec, 20> kToys{{
    {"RainbowPopIt", ItemSortType::POPIT, {0.95f, 0.3f, 0.3f}, {0.3f, 0.6f, 1.0f}, 5, 5},
    {"AvocadoPopIt", ItemSortType::POPIT, {0.45f, 0.7f, 0.25f}, {0.55f, 0.35f, 0.2f}, 4, 5},
    {"DinoPopIt", ItemSortType::POPIT, {0.3f, 0.75f, 0.45f}, {0.95f, 0.85f, 0.3f}, 5, 4},
    {"GoldenStarPopIt", ItemSortType::POPIT, {1.0f, 0.8f, 0.2f}, {1.0f, 0.95f, 0.6f}, 5, 5},
    {"UnicornPopIt", ItemSortType::POPIT, {0.9f, 0.6f, 0.9f}, {0.6f, 0.9f, 1.0f}, 4, 4},
    {"CandyStickSimpleDimple", ItemSortType::SIMPLEDIMPLE, {1.0f, 0.5f, 0.7f}, {1, 1, 1}, 3, 1},
    {"GalaxySimpleDimple", ItemSortType::SIMPLEDIMPLE, {0.25f, 0.2f, 0.55f}, {0.8f, 0.7f, 1.0f}, 2, 2},
    {"HeartSimpleDimple", ItemSortType::SIMPLEDIMPLE, {0.95f, 0.25f, 0.4f}, {1.0f, 0.7f, 0.8f}, 3, 2},
    {"NeonSimpleDimple", ItemSortType::SIMPLEDIMPLE, {0.2f, 1.0f, 0.4f}, {1.0f, 0.3f, 0.9f}, 3, 3},
    {"BunnySquish", ItemSortType::SQUSH, {1.0f, 0.85f, 0.9f}, {1.0f, 0.6f, 0.7f}},
    {"JellyDonutSquish", ItemSortType::SQUSH, {0.85f, 0.6f, 0.35f}, {1.0f, 0.4f, 0.6f}},
    {"MochiCatSquish", ItemSortType::SQUSH, {0.95f, 0.95f, 0.9f}, {0.3f, 0.3f, 0.3f}},
    {"PeachSquish", ItemSortType::SQUSH, {1.0f, 0.7f, 0.55f}, {0.4f, 0.7f, 0.3f}},
    {"StrawberryMilkSquish", ItemSortType::SQUSH, {1.0f, 0.75f, 0.8f}, {0.95f, 0.3f, 0.35f}},
    {"ChainFidget", ItemSortType::TECH, {0.6f, 0.6f, 0.65f}, {0.3f, 0.5f, 0.9f}},
    {"FidgetSpinner", ItemSortType::TECH, {0.2f, 0.4f, 0.9f}, {0.8f, 0.8f, 0.85f}},
    {"GearSpinner", ItemSortType::TECH, {0.7f, 0.5f, 0.2f}, {0.4f, 0.4f, 0.45f}},
    {"InfinityCube", ItemSortType::TECH, {0.2f, 0.2f, 0.25f}, {0.9f, 0.3f, 0.2f}},
    {"MagneticRings", ItemSortType::TECH, {0.75f, 0.75f, 0.8f}, {0.9f, 0.6f, 0.2f}},
    {"SpinnerCube", ItemSortType::TECH, {0.9f, 0.4f, 0.1f}, {0.2f, 0.2f, 0.2f}},
}};

std::shared_ptr<Engine::Material> MaterialOf(const std::string& name, Color color) {
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(color);
    return material;
}

// A board of bubbles: the board is a skinned mesh (the toy's collider takes it), each bubble its
// own child box with a collider so a touch can find it.
void BuildBubbleToy(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    const bool large = spec.kind == ItemSortType::SIMPLEDIMPLE;
    const float pitch = large ? 0.26f : 0.14f;
    const float bubble = large ? 0.2f : 0.1f;
    const float margin = large ? 0.08f : 0.05f;
    const Vector3 boardSize{pitch * static_cast<float>(spec.columns) + margin, 0.06f,
                            pitch * static_cast<float>(spec.rows) + margin};

    Engine::GameObject* board = w.CreateGameObject("Board", root);
    auto* skinned = board->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(BoxMesh(std::string(spec.name) + "Board", boardSize));
    skinned->SetSharedMaterial(MaterialOf(std::string(spec.name) + "Board", spec.main));
    // The board's mesh collider is a trigger; this box is what the board rests on.
    root->GetGameObject()->AddComponent<Engine::BoxCollider>()->SetSize(boardSize);

    Engine::Transform* bubbles = AddPoint(w, "Bubbles", root, {0, boardSize.y * 0.5f, 0});
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.columns; ++c) {
            Vector3 at{(static_cast<float>(c) - static_cast<float>(spec.columns - 1) * 0.5f) * pitch,
                       bubble * 0.25f,
                       (static_cast<float>(r) - static_cast<float>(spec.rows - 1) * 0.5f) * pitch};
            Color color = (r + c) % 2 == 0 ? spec.accent : spec.main;
            AddBox(w, "Bubble_" + std::to_string(r) + "_" + std::to_string(c), bubbles, at,
                   {{bubble, bubble * 0.5f, bubble}, color, true, Layers::BotItem});
        }
    }
}

// A soft blob: a skinned box mesh with a "squeezed" blend shape that flattens and widens it,
// plus two small ears or toppings.
constexpr Vector3 kBlobSize{0.5f, 0.4f, 0.45f};

std::shared_ptr<Engine::Mesh> BlobMesh(const ToySpec& spec) {
    std::shared_ptr<Engine::Mesh> mesh = BoxMesh(std::string(spec.name) + "Blob", kBlobSize);
    std::vector<Vector3> deltas;
    deltas.reserve(mesh->Vertices().size());
    for (const Vector3& v : mesh->Vertices()) deltas.push_back({v.x * 0.25f, -v.y * 0.5f, v.z * 0.25f});
    mesh->AddBlendShapeFrame(kSqueezedBlendShape, 100.0f, std::move(deltas));
    return mesh;
}

void BuildSquish(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    const Vector3 size = kBlobSize;
    std::shared_ptr<Engine::Mesh> mesh = BlobMesh(spec);

    Engine::GameObject* blob = w.CreateGameObject("Blob", root);
    auto* skinned = blob->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(mesh);
    skinned->SetSharedMaterial(MaterialOf(std::string(spec.name) + "Blob", spec.main));
    for (float side : {-1.0f, 1.0f})
        AddBox(w, side < 0 ? "EarLeft" : "EarRight", blob->GetTransform(),
               {side * 0.14f, size.y * 0.5f + 0.05f, 0},
               {{0.1f, 0.1f, 0.08f}, spec.accent, false, Layers::BotItem});
}

// A hard toy: a core block (its mesh gives the collider) with arms or rings around it.
void BuildTech(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    const Vector3 coreSize{0.3f, 0.3f, 0.3f};
    Engine::GameObject* core = w.CreateGameObject("Core", root);
    core->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
        BoxMesh(std::string(spec.name) + "Core", coreSize));
    core->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        MaterialOf(std::string(spec.name) + "Core", spec.main));
    for (int i = 0; i < 3; ++i) {
        float angle = static_cast<float>(i) * 2.0943951f;
        Vector3 at{std::cos(angle) * 0.25f, 0, std::sin(angle) * 0.25f};
        AddBox(w, "Arm_" + std::to_string(i), core->GetTransform(), at,
               {{0.14f, 0.08f, 0.14f}, spec.accent, false, Layers::BotItem});
    }
}

Engine::GameObject* BuildToy(Engine::World& w, const ToySpec& spec) {
    Engine::World::BuildScope scope(w);
    Engine::GameObject* go = w.CreateGameObject(spec.name);
    Engine::Transform* root = go->GetTransform();
    auto* body = go->AddComponent<Engine::Rigidbody>();
    auto* collider = go->AddComponent<Engine::MeshCollider>();
    auto* item = go->AddComponent<Game::Item>();
    item->SetBody(body);
    item->SetItemMeshCollider(collider);

    switch (spec.kind) {
        case ItemSortType::POPIT:
        case ItemSortType::SIMPLEDIMPLE:
            item->SetItemModelPhysics(Game::ItemModelPhysics::Popit);
            BuildBubbleToy(w, root, spec);
            break;
        case ItemSortType::SQUSH:
            item->SetItemModelPhysics(Game::ItemModelPhysics::Squish);
            BuildSquish(w, root, spec);
            go->AddComponent<Game::Squish>();
            break;
        default:
            item->SetItemModelPhysics(Game::ItemModelPhysics::Other);
            BuildTech(w, root, spec);
            break;
    }
    item->SetScaleOnTable(0.7f);
    item->SetScaleOnItemScrollBar(0.45f);

    // The puff played where the toy first lands.
    Engine::GameObject* puff = w.CreateGameObject("LandingParticles", root);
    auto* particles = puff->AddComponent<Engine::ParticleSystem>();
    particles->SetLoop(false);
    particles->SetPlayOnAwake(false);
    particles->SetDuration(0.6f);
    item->SetParticleSystem(particles);

    // A toy starts as the bot's until it is initialized for its owner.
    item->SetIsPlayerItem(false);
    return go;
}

// ---- the try-toys models ----

// A board lying in its root's xz plane, bubbles up. Each bubble's pivot sits on the board's top
// face with its cap above it, so mirroring the bubble's y scale pushes the cap through to the
// other face; a sphere around the pivot takes the taps from either side.
void BuildPlayableBoard(Engine::World& w, Engine::GameObject* go, const ToySpec& spec) {
    const bool large = spec.kind == ItemSortType::SIMPLEDIMPLE;
    const float pitch = large ? 0.26f : 0.14f;
    const float bubble = large ? 0.2f : 0.11f;
    const float height = bubble * 0.45f;
    const float margin = large ? 0.1f : 0.06f;
    const float thickness = 0.04f;
    const Vector3 boardSize{pitch * static_cast<float>(spec.columns) + margin, thickness,
                            pitch * static_cast<float>(spec.rows) + margin};
    Engine::Transform* root = go->GetTransform();
    AddBox(w, "Board", root, {0, 0, 0}, {boardSize, spec.main, false, 0});
    Engine::Transform* bubbles = AddPoint(w, "Bubbles", root, {0, thickness * 0.5f, 0});
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.columns; ++c) {
            const Vector3 at{(static_cast<float>(c) - static_cast<float>(spec.columns - 1) * 0.5f) * pitch, 0,
                             (static_cast<float>(r) - static_cast<float>(spec.rows - 1) * 0.5f) * pitch};
            Engine::GameObject* b =
                w.CreateGameObject("Bubble_" + std::to_string(r) + "_" + std::to_string(c), bubbles);
            b->GetTransform()->SetLocalPosition(at);
            b->AddComponent<Engine::SphereCollider>()->SetRadius(bubble * 0.5f);
            b->AddComponent<Game::PopItBubble>();
            const Color color = (r + c) % 2 == 0 ? spec.accent : spec.main;
            AddBox(w, "Cap", b->GetTransform(), {0, height * 0.5f, 0}, {{bubble, height, bubble}, color, false, 0});
        }
    }
    go->AddComponent<Game::PopItBoard>();
}

// A squeezable blob standing up in front of the camera (the play spot lays toys face up towards
// it): the body's mesh collider takes the blob's mesh when the toy wakes.
void BuildPlayableSquish(Engine::World& w, Engine::GameObject* go, const ToySpec& spec) {
    Engine::GameObject* bodyGo = w.CreateGameObject("Body", go->GetTransform());
    bodyGo->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    Engine::Transform* root = bodyGo->GetTransform();
    auto* collider = bodyGo->AddComponent<Engine::MeshCollider>();
    Engine::GameObject* blob = w.CreateGameObject("Blob", root);
    auto* skinned = blob->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(BlobMesh(spec));
    skinned->SetSharedMaterial(MaterialOf(std::string(spec.name) + "Blob", spec.main));
    for (float side : {-1.0f, 1.0f})
        AddBox(w, side < 0 ? "EarLeft" : "EarRight", blob->GetTransform(), {side * 0.14f, kBlobSize.y * 0.5f + 0.05f, 0},
               {{0.1f, 0.1f, 0.08f}, spec.accent, false, 0});
    auto* toy = bodyGo->AddComponent<Game::SquishToy>();
    toy->SetItemMeshCollider(collider);
}

// A closed ellipsoid of the given size, rings of vertices from pole to pole: a low-polygon
// surface for the soft-body toy (every vertex is moved every frame).
std::shared_ptr<Engine::Mesh> JellyMesh(const std::string& name, Vector3 size) {
    constexpr int kRings = 8, kSegments = 12;
    constexpr float kPi = 3.14159265f;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int r = 0; r <= kRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float azimuth = 2 * kPi * static_cast<float>(s) / kSegments;
            vertices.push_back({0.5f * size.x * std::sin(polar) * std::cos(azimuth), 0.5f * size.y * std::cos(polar),
                                0.5f * size.z * std::sin(polar) * std::sin(azimuth)});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const int a = r * (kSegments + 1) + s, b = a + kSegments + 1;
            triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// A jelly standing up in front of the camera: a soft body whose surface dents where the finger
// presses and wobbles back (no blend shape; the deformer moves the vertices themselves).
void BuildPlayableJelly(Engine::World& w, Engine::GameObject* go, const ToySpec& spec) {
    Engine::GameObject* bodyGo = w.CreateGameObject("Body", go->GetTransform());
    bodyGo->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    std::shared_ptr<Engine::Mesh> mesh = JellyMesh(std::string(spec.name) + "Jelly", kBlobSize);
    bodyGo->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    bodyGo->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        MaterialOf(std::string(spec.name) + "Jelly", spec.main));
    bodyGo->AddComponent<Engine::MeshCollider>()->SetTriangles(mesh->Vertices(), mesh->Triangles());
    for (float side : {-1.0f, 1.0f})
        AddBox(w, side < 0 ? "EarLeft" : "EarRight", bodyGo->GetTransform(),
               {side * 0.14f, kBlobSize.y * 0.5f + 0.05f, 0}, {{0.1f, 0.1f, 0.08f}, spec.accent, false, 0});
    bodyGo->AddComponent<Game::MeshDeformer>();
}

// The squish whose playable model is a soft body rather than a blend-shape squeeze.
constexpr std::string_view kJellyToy = "JellyDonutSquish";

Engine::GameObject* BuildPlayable(Engine::World& w, const ToySpec& spec) {
    Engine::World::BuildScope scope(w);
    Engine::GameObject* go = w.CreateGameObject(spec.name);
    switch (spec.kind) {
        case ItemSortType::POPIT:
        case ItemSortType::SIMPLEDIMPLE:
            BuildPlayableBoard(w, go, spec);
            break;
        case ItemSortType::SQUSH:
            if (spec.name == kJellyToy)
                BuildPlayableJelly(w, go, spec);
            else
                BuildPlayableSquish(w, go, spec);
            break;
        default:
            // Hard toys have nothing to press: the model alone, for a look.
            BuildTech(w, go->GetTransform(), spec);
            break;
    }
    return go;
}

// The puff on a pressed bubble.
Engine::GameObject* BuildPushBubbleFX(Engine::World& w) {
    Engine::World::BuildScope scope(w);
    Engine::GameObject* go = w.CreateGameObject(kPushBubbleFXTemplate);
    auto* particles = go->AddComponent<Engine::ParticleSystem>();
    particles->SetLoop(false);
    particles->SetDuration(0.4f);
    particles->SetPlayOnAwake(true);
    return go;
}

}  // namespace

void RegisterToyTemplates(Engine::World& world) {
    for (const ToySpec& spec : kToys) {
        world.RegisterTemplate(std::string("Toy_") + spec.name, [&spec](Engine::World& w) { return BuildToy(w, spec); });
        world.RegisterTemplate(std::string("Playable_") + spec.name,
                               [&spec](Engine::World& w) { return BuildPlayable(w, spec); });
    }
    world.RegisterTemplate(kPushBubbleFXTemplate, BuildPushBubbleFX);
}

}  // namespace Content
