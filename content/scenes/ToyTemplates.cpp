#include "content/scenes/ToyTemplates.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/scenes/MainScene.h"
#include "content/scenes/Shapes.h"
#include "content/scenes/models/MeshBuilder.h"
#include "content/scenes/models/PopItModel.h"
#include "content/scenes/models/SquishModel.h"
#include "content/scenes/models/TechModel.h"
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
using Engine::Vector2;
using Engine::Vector3;
using Game::ItemSortType;
using Models::PopItPaint;
using Models::PopItShape;

// One catalogue toy: its name (the suffix of its template names), kind, colours and, for the
// bubble toys, the bubble grid with the board's silhouette and colouring.
struct ToySpec {
    const char* name;
    ItemSortType kind;
    Color main;
    Color accent;
    int columns = 0;
    int rows = 0;
    PopItShape shape = PopItShape::RoundedSquare;
    PopItPaint paint = PopItPaint::Plain;
};

constexpr std::array<ToySpec, 20> kToys{{
    {"RainbowPopIt", ItemSortType::POPIT, {0.95f, 0.3f, 0.3f}, {0.3f, 0.6f, 1.0f}, 5, 5, PopItShape::RoundedSquare,
     PopItPaint::Rainbow},
    {"AvocadoPopIt", ItemSortType::POPIT, {0.45f, 0.7f, 0.25f}, {0.55f, 0.35f, 0.2f}, 4, 5, PopItShape::Avocado,
     PopItPaint::Avocado},
    {"DinoPopIt", ItemSortType::POPIT, {0.3f, 0.75f, 0.45f}, {0.95f, 0.85f, 0.3f}, 5, 4, PopItShape::Dino,
     PopItPaint::Dino},
    {"GoldenStarPopIt", ItemSortType::POPIT, {1.0f, 0.8f, 0.2f}, {1.0f, 0.95f, 0.6f}, 5, 5, PopItShape::Star,
     PopItPaint::Golden},
    {"UnicornPopIt", ItemSortType::POPIT, {0.93f, 0.5f, 0.88f}, {0.45f, 0.8f, 1.0f}, 4, 4, PopItShape::Unicorn,
     PopItPaint::Unicorn},
    {"CandyStickSimpleDimple", ItemSortType::SIMPLEDIMPLE, {1.0f, 0.5f, 0.7f}, {1, 1, 1}, 3, 1, PopItShape::Stick,
     PopItPaint::CandyStripes},
    {"GalaxySimpleDimple", ItemSortType::SIMPLEDIMPLE, {0.25f, 0.2f, 0.55f}, {0.8f, 0.7f, 1.0f}, 2, 2,
     PopItShape::Round, PopItPaint::Galaxy},
    {"HeartSimpleDimple", ItemSortType::SIMPLEDIMPLE, {0.95f, 0.25f, 0.4f}, {1.0f, 0.7f, 0.8f}, 3, 2,
     PopItShape::Heart},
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

// The bubble grid of a toy: the table model's (rests on the table) or the try-toys board's.
Models::BoardLayout LayoutOf(const ToySpec& spec, bool playable) {
    const bool large = spec.kind == ItemSortType::SIMPLEDIMPLE;
    Models::BoardLayout layout;
    layout.columns = spec.columns;
    layout.rows = spec.rows;
    layout.pitch = large ? 0.26f : 0.14f;
    layout.bubble = playable ? (large ? 0.2f : 0.11f) : (large ? 0.2f : 0.1f);
    layout.thickness = playable ? 0.04f : 0.06f;
    layout.margin = playable ? (large ? 0.05f : 0.03f) : (large ? 0.04f : 0.025f);
    layout.segments = large ? 16 : 8;
    // The try-toys board fills the screen: its small domes need a round outline there (the
    // holes under them stay as they are; the table's toys keep their eight corners).
    if (playable && !large) layout.domeSegments = 16;
    return layout;
}

std::shared_ptr<Engine::Mesh> BoardMeshOf(const ToySpec& spec, bool playable) {
    const std::string name = std::string(spec.name) + (playable ? "PlayBoard" : "Board");
    return Models::CachedMesh(name, [&spec, playable] {
        const Models::BoardLayout layout = LayoutOf(spec, playable);
        return Models::BoardMesh(Models::BoardOutline(spec.shape, layout), layout,
                                 Models::BoardColors(spec.paint, spec.main, spec.accent, layout));
    });
}

std::shared_ptr<Engine::Material> BoardMaterialOf(const ToySpec& spec, const std::string& name) {
    const Color color = Models::BoardMaterialColor(spec.paint, spec.main);
    return spec.paint == PopItPaint::Golden ? Models::PlasticMaterial(name, color, true)
                                            : Models::SiliconeMaterial(name, color, true);
}

// A board of bubbles: the board is a skinned mesh (the toy's collider takes it), each bubble its
// own child dome, and one box over all the domes so a touch on them finds the toy and another
// toy rests on them. One box, not one per dome: each collider of a toy is a pair of its own
// with every table zone it lies in, at every physics step.
void BuildBubbleToy(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    const Models::BoardLayout layout = LayoutOf(spec, false);
    const float bubble = layout.bubble;
    const Vector3 boardSize{2 * layout.HalfWidth() + 2 * layout.margin, layout.thickness,
                            2 * layout.HalfDepth() + 2 * layout.margin};

    // The board's skinned mesh is the box the toy's trigger collider takes (so the shaped
    // outline, which reaches past the box, does not grow the toy's hit area); it draws nothing,
    // its child draws the shaped board.
    Engine::GameObject* board = w.CreateGameObject("Board", root);
    auto* skinned = board->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(BoxMesh(std::string(spec.name) + "Board", boardSize));
    skinned->SetSharedMaterial(BoardMaterialOf(spec, std::string(spec.name) + "Board"));
    skinned->SetEnabled(false);
    Engine::GameObject* look = w.CreateGameObject("Look", board->GetTransform());
    look->AddComponent<Engine::MeshFilter>()->SetSharedMesh(BoardMeshOf(spec, false));
    look->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        BoardMaterialOf(spec, std::string(spec.name) + "Board"));
    // The board's mesh collider is a trigger; this box is what the board rests on.
    root->GetGameObject()->AddComponent<Engine::BoxCollider>()->SetSize(boardSize);

    // Every bubble's box spans its dome: the unit dome stands on the box's floor.
    const auto unitDome = [](int segments) {
        return Models::CachedMesh("TableBubble" + std::to_string(segments), [segments] {
            Models::BoardLayout unit;
            unit.bubble = 1.0f;
            unit.segments = segments;
            Models::MeshBuilder b = Models::BubbleMesh(unit, 1.0f, Color::White());
            b.Transform({0, -0.5f, 0});
            return b;
        });
    };
    static const std::shared_ptr<Engine::Mesh> dome[2] = {unitDome(8), unitDome(16)};
    Engine::Transform* bubbles = AddPoint(w, "Bubbles", root, {0, boardSize.y * 0.5f, 0});
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.columns; ++c) {
            const Vector2 at = layout.BubbleAt(r, c);
            const Color color = Models::BubbleColor(spec.paint, spec.main, spec.accent, layout, r, c);
            const std::string name = "Bubble_" + std::to_string(r) + "_" + std::to_string(c);
            Engine::GameObject* b = AddBox(w, name, bubbles, {at.x, bubble * 0.25f, at.y},
                                           {{bubble, bubble * 0.5f, bubble}, color, false, Layers::BotItem});
            b->GetComponent<Engine::MeshFilter>()->SetSharedMesh(dome[layout.segments >= 16 ? 1 : 0]);
            b->GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(Models::SiliconeMaterial(name, color, false));
        }
    }
    Engine::GameObject* caps = w.CreateGameObject("BubbleCaps", bubbles);
    caps->SetLayer(Layers::BotItem);
    caps->GetTransform()->SetLocalPosition({0, bubble * 0.25f, 0});
    caps->AddComponent<Engine::BoxCollider>()->SetSize(
        {static_cast<float>(spec.columns - 1) * layout.pitch + bubble, bubble * 0.5f,
         static_cast<float>(spec.rows - 1) * layout.pitch + bubble});
}

// A soft blob: the squish's own shape (face, ears, leaf...) with a "squeezed" blend shape that
// flattens and widens it; its bounds are the blob's size, which the toy's collider takes.
constexpr Vector3 kBlobSize{0.5f, 0.4f, 0.45f};

Models::SquishShape SquishShapeOf(const ToySpec& spec) {
    const std::string_view name = spec.name;
    if (name == "PeachSquish") return Models::SquishShape::Peach;
    if (name == "JellyDonutSquish") return Models::SquishShape::JellyDonut;
    if (name == "StrawberryMilkSquish") return Models::SquishShape::MilkCarton;
    if (name == "BunnySquish") return Models::SquishShape::Bunny;
    return Models::SquishShape::MochiCat;
}

std::shared_ptr<Engine::Mesh> BlobMesh(const ToySpec& spec) {
    return Models::CachedMesh(
        std::string(spec.name) + "Blob",
        [&spec] { return Models::SquishMesh(SquishShapeOf(spec), kBlobSize, spec.main, spec.accent); },
        [](Engine::Mesh& mesh) {
            std::vector<Vector3> deltas;
            deltas.reserve(mesh.Vertices().size());
            for (const Vector3& v : mesh.Vertices()) deltas.push_back({v.x * 0.25f, -v.y * 0.5f, v.z * 0.25f});
            mesh.AddBlendShapeFrame(kSqueezedBlendShape, 100.0f, std::move(deltas));
        });
}

void BuildSquish(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    Engine::GameObject* blob = w.CreateGameObject("Blob", root);
    auto* skinned = blob->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(BlobMesh(spec));
    skinned->SetSharedMaterial(Models::SiliconeMaterial(
        std::string(spec.name) + "Blob", Models::SquishMaterialColor(SquishShapeOf(spec), spec.main), true));
}

// A hard toy: the core's box is the toy's collider (its filter gives the collider its mesh and it
// draws nothing); the model itself stands on the box's floor: the body in the main colour, the
// fittings in the accent.
constexpr Vector3 kCoreSize{0.3f, 0.3f, 0.3f};
constexpr float kTechReach = 0.3f;

Models::TechShape TechShapeOf(const ToySpec& spec) {
    const std::string_view name = spec.name;
    if (name == "GearSpinner") return Models::TechShape::GearSpinner;
    if (name == "InfinityCube") return Models::TechShape::InfinityCube;
    if (name == "ChainFidget") return Models::TechShape::ChainFidget;
    if (name == "MagneticRings") return Models::TechShape::MagneticRings;
    if (name == "SpinnerCube") return Models::TechShape::SpinnerCube;
    return Models::TechShape::FidgetSpinner;
}

void BuildTech(Engine::World& w, Engine::Transform* root, const ToySpec& spec) {
    Engine::GameObject* core = w.CreateGameObject("Core", root);
    core->AddComponent<Engine::MeshFilter>()->SetSharedMesh(BoxMesh(std::string(spec.name) + "Core", kCoreSize));
    const std::string name = spec.name;
    // Body and fittings come from one model: whichever part is built first makes it for both.
    auto model = std::make_shared<std::optional<Models::TechModel>>();
    auto part = [&](const char* partName, bool fittings) {
        std::shared_ptr<Engine::Mesh> mesh =
            Models::CachedMesh(name + partName, [&spec, model, fittings] {
                if (!*model) *model = Models::TechMesh(TechShapeOf(spec), kCoreSize.y, kTechReach);
                return fittings ? (*model)->fittings : (*model)->body;
            });
        Engine::GameObject* go = w.CreateGameObject(partName, core->GetTransform());
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
            Models::PlasticMaterial(name + partName, fittings ? spec.accent : spec.main, !fittings));
    };
    part("Body", false);
    part("Fittings", true);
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
            // A blob pushed by a table zone rolls rather than slides, and rolling loses almost
            // nothing to friction: the drag on its turning lets it come to rest.
            body->SetAngularDrag(4.0f);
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
// face with its dome above it, so mirroring the bubble's y scale turns the dome inside out
// through the board (a dip on this side, a dome on the other); a sphere around the pivot takes
// the taps from either side.
void BuildPlayableBoard(Engine::World& w, Engine::GameObject* go, const ToySpec& spec) {
    const Models::BoardLayout layout = LayoutOf(spec, true);
    const float bubble = layout.bubble;
    const float height = bubble * 0.45f;
    Engine::Transform* root = go->GetTransform();
    Engine::GameObject* board = w.CreateGameObject("Board", root);
    board->AddComponent<Engine::MeshFilter>()->SetSharedMesh(BoardMeshOf(spec, true));
    board->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        BoardMaterialOf(spec, std::string(spec.name) + "Board"));
    const std::shared_ptr<Engine::Mesh> dome =
        Models::CachedMesh(std::string(spec.name) + "PlayBubble",
                           [layout, height] { return Models::BubbleMesh(layout, height, Color::White()); });
    Engine::Transform* bubbles = AddPoint(w, "Bubbles", root, {0, layout.thickness * 0.5f, 0});
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.columns; ++c) {
            const Vector2 at = layout.BubbleAt(r, c);
            Engine::GameObject* b =
                w.CreateGameObject("Bubble_" + std::to_string(r) + "_" + std::to_string(c), bubbles);
            b->GetTransform()->SetLocalPosition({at.x, 0, at.y});
            b->AddComponent<Engine::SphereCollider>()->SetRadius(bubble * 0.5f);
            b->AddComponent<Game::PopItBubble>();
            const Color color = Models::BubbleColor(spec.paint, spec.main, spec.accent, layout, r, c);
            Engine::GameObject* cap = w.CreateGameObject("Cap", b->GetTransform());
            cap->AddComponent<Engine::MeshFilter>()->SetSharedMesh(dome);
            cap->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
                Models::SiliconeMaterial(b->Name(), color, false));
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
    skinned->SetSharedMaterial(Models::SiliconeMaterial(
        std::string(spec.name) + "Blob", Models::SquishMaterialColor(SquishShapeOf(spec), spec.main), true));
    auto* toy = bodyGo->AddComponent<Game::SquishToy>();
    toy->SetItemMeshCollider(collider);
}

// A jelly standing up in front of the camera: a soft body whose surface dents where the finger
// presses and wobbles back (no blend shape; the deformer moves the vertices themselves).
void BuildPlayableJelly(Engine::World& w, Engine::GameObject* go, const ToySpec& spec) {
    Engine::GameObject* bodyGo = w.CreateGameObject("Body", go->GetTransform());
    bodyGo->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    std::shared_ptr<Engine::Mesh> mesh = Models::CachedMesh(std::string(spec.name) + "Jelly", [&spec] {
        return Models::SquishMesh(SquishShapeOf(spec), kBlobSize, spec.main, spec.accent);
    });
    bodyGo->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    bodyGo->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        Models::SiliconeMaterial(std::string(spec.name) + "Jelly",
                                 Models::SquishMaterialColor(SquishShapeOf(spec), spec.main), true));
    bodyGo->AddComponent<Engine::MeshCollider>()->SetTriangles(mesh->Vertices(), mesh->Triangles());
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
