/*
 * Builds the upgradeable home of the main-menu room from simple generated shapes, with an
 * indicator panel for its units. Small part builders put frustums, balls and rounded slabs under a
 * model's transform, and a table pairs each unit id with one builder per level.
 * RegisterHomeTemplates hands the world a factory for each level model and for the indicator, so
 * nothing is built until a template is asked for. BuildHome lays out the empty unit containers,
 * the indicator anchors and the camera rig, then passes them to the controller. The two halves
 * meet only through ids and template names, so a renamed unit must change in both tables and in
 * the home asset.
 */
#include "content/scenes/HomeTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/scenes/Shapes.h"
#include "content/scenes/models/MeshBuilder.h"
#include "content/scenes/models/RoomModel.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/meta/HouseUpgradeCamera.h"
#include "game/meta/HouseUpgradeItem.h"
#include "game/meta/UIFilledProgressbar.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/ui/UILayout.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;

// ------------------------------------------------------------------ low-polygon meshes

// A frustum around the y axis from y = 0 to `height` with `sides` flat sides, capped at both
// ends: a cylinder when the radii match, a cone when the top radius is 0.
std::shared_ptr<Engine::Mesh> FrustumMesh(const std::string& name, float bottom, float top, float height, int sides) {
    // Sides do not share vertices: each adds ten of its own, four for the wall and three for each
    // cap triangle. Shared corners would have to share one normal, and the flat facets would look
    // rounded. `height` must not be zero, because the slope divides by it.
    std::vector<Vector3> v, n;
    std::vector<int> tri;
    // The y part of the wall normals, before they are normalised. Equal radii give 0, a level
    // normal; a foot of 0.45 and a top of 0.25 over a height of 0.45 give about 0.44, so the wall
    // catches light from above.
    const float slope = (bottom - top) / height;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(sides);
        // The normal is taken at the middle of the side, and all four corners use it, which keeps
        // the facet evenly lit.
        const float am = (a0 + a1) / 2;
        const Vector3 normal = Vector3(std::sin(am), slope, std::cos(am)).Normalized();
        // Indices count from the vertices already in the list, so this must be read before the
        // insert below; the two caps do the same.
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), {{bottom * std::sin(a0), 0, bottom * std::cos(a0)},
                           {bottom * std::sin(a1), 0, bottom * std::cos(a1)},
                           {top * std::sin(a1), height, top * std::cos(a1)},
                           {top * std::sin(a0), height, top * std::cos(a0)}});
        n.insert(n.end(), 4, normal);
        tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        // Caps as fans from the centre.
        const int capTop = static_cast<int>(v.size());
        v.insert(v.end(), {{0, height, 0}, {top * std::sin(a0), height, top * std::cos(a0)},
                           {top * std::sin(a1), height, top * std::cos(a1)}});
        n.insert(n.end(), 3, Vector3(0, 1, 0));
        tri.insert(tri.end(), {capTop, capTop + 1, capTop + 2});
        const int capBottom = static_cast<int>(v.size());
        v.insert(v.end(), {{0, 0, 0}, {bottom * std::sin(a1), 0, bottom * std::cos(a1)},
                           {bottom * std::sin(a0), 0, bottom * std::cos(a0)}});
        n.insert(n.end(), 3, Vector3(0, -1, 0));
        tri.insert(tri.end(), {capBottom, capBottom + 1, capBottom + 2});
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

// A low-polygon ball of radius 1 with smooth normals (rings × segments quads).
std::shared_ptr<Engine::Mesh> BallMesh(const std::string& name, int rings, int segments) {
    // Both loops run one step past the count, so the first and last column lie on the same seam
    // and each pole is a whole row of equal points. With 6 rings and 10 segments that makes 7 × 11
    // = 77 vertices and 60 quads.
    std::vector<Vector3> v, n;
    std::vector<int> tri;
    for (int r = 0; r <= rings; ++r) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            // phi runs from the top pole (y = 1) to the bottom one (y = -1). On a ball of radius 1
            // around the origin a point is also its own outward normal, so p goes into both lists.
            const Vector3 p(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            v.push_back(p);
            n.push_back(p);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices, so b is the vertex straight below a. With 10
            // segments, r = 1 and s = 2 give a = 13 and b = 24.
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            tri.insert(tri.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

// One ball mesh, built on the first call, serves every ball here; size and colour come from the
// object's scale and material. Changing this mesh would change all of them.
const std::shared_ptr<Engine::Mesh>& Ball() {
    static const std::shared_ptr<Engine::Mesh> mesh = BallMesh("HomeBall", 6, 10);
    return mesh;
}

// The common path for every part. The mesh may be shared with other objects, while the material is
// made anew for each call, so a colour set here tints this part alone.
GameObject* AddMesh(Engine::World& w, const std::string& name, Transform* parent, Vector3 at, Vector3 scale,
                    const std::shared_ptr<Engine::Mesh>& mesh, Color color) {
    GameObject* go = w.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(color);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

// `at` is the centre of the bottom face, not the middle of the body: a pole at y = 0.06 with a
// height of 1.8 ends at 1.86. Each call builds its own mesh, even for repeated sizes.
GameObject* Cylinder(Engine::World& w, const std::string& name, Transform* parent, Vector3 at, float bottom,
                     float top, float height, int sides, Color color) {
    return AddMesh(w, name, parent, at, {1, 1, 1}, FrustumMesh(name, bottom, top, height, sides), color);
}

// `at` is the centre, and the radii become the scale of the unit ball, so unequal ones give an
// ellipsoid: {0.7, 0.16, 0.58} makes a flat cushion 1.4 wide and 0.32 high.
GameObject* BallAt(Engine::World& w, const std::string& name, Transform* parent, Vector3 at, Vector3 radii,
                   Color color) {
    return AddMesh(w, name, parent, at, radii, Ball(), color);
}

// A block of furniture: a slab of that size with softly rounded corners and edges, one mesh per
// size for the process.
GameObject* Box(Engine::World& w, const std::string& name, Transform* parent, Vector3 at, Vector3 size, Color color) {
    // The name is the cache key, so it must hold everything that shapes the mesh. Colour stays out
    // of it: the slab is built white and the material tints it, which lets blocks of one size
    // share a mesh whatever their colours.
    const std::string meshName = "HomeSlab_" + std::to_string(size.x) + "_" + std::to_string(size.y) + "_" +
                                 std::to_string(size.z);
    const float smallest = std::min(size.x, std::min(size.y, size.z));
    std::shared_ptr<Engine::Mesh> mesh = Models::CachedMesh(meshName, [size, smallest] {
        // The corner radius follows the smaller side of the footprint and the edge bevel the
        // smallest of all three sizes, so thin slabs are not rounded away. A seat of 2.6 × 0.3 ×
        // 1.0 gets a corner of 0.3 and a bevel of 0.09.
        return Models::RoundedSlab(size, std::min(size.x, size.z) * 0.3f, smallest * 0.3f, Color::White());
    });
    GameObject* go = AddMesh(w, name, parent, at, {1, 1, 1}, mesh, color);
    // Replaces the plain material that AddMesh has just set with the matte one used for furniture.
    go->GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(Models::MatteMaterial(name, color));
    return go;
}

// ------------------------------------------------------------------ the level models

// Pastel room colours; candy colours for the details that should catch the eye.
const Color kWood{0.78f, 0.6f, 0.43f, 1};
const Color kDarkWood{0.55f, 0.4f, 0.28f, 1};
const Color kMint{0.62f, 0.88f, 0.78f, 1};
const Color kPeach{1.0f, 0.76f, 0.64f, 1};
const Color kLilac{0.78f, 0.7f, 0.95f, 1};
const Color kSky{0.6f, 0.8f, 1.0f, 1};
const Color kPink{1.0f, 0.55f, 0.75f, 1};
const Color kYellow{1.0f, 0.88f, 0.35f, 1};
const Color kGreen{0.4f, 0.78f, 0.4f, 1};
const Color kCream{1.0f, 0.96f, 0.88f, 1};

using ModelBuilder = void (*)(Engine::World&, Transform* model);

// Sofa: a bench, then a sofa with arms, then a plush sofa with round cushions.
void Sofa0(Engine::World& w, Transform* m) {
    Box(w, "Seat", m, {0, 0.35f, 0}, {2.6f, 0.3f, 1.0f}, kWood);
    Box(w, "Back", m, {0, 0.8f, 0.4f}, {2.6f, 0.7f, 0.2f}, kWood);
    for (float x : {-1.15f, 1.15f}) Box(w, "Leg", m, {x, 0.1f, 0}, {0.2f, 0.2f, 0.9f}, kDarkWood);
}
void Sofa1(Engine::World& w, Transform* m) {
    Box(w, "Base", m, {0, 0.3f, 0}, {2.8f, 0.5f, 1.2f}, kSky);
    Box(w, "Back", m, {0, 0.9f, 0.45f}, {2.8f, 0.8f, 0.3f}, kSky);
    for (float x : {-1.4f, 1.4f}) Box(w, "Arm", m, {x, 0.6f, 0}, {0.3f, 0.6f, 1.2f}, kSky);
    for (float x : {-0.65f, 0.65f}) Box(w, "Cushion", m, {x, 0.62f, -0.05f}, {1.2f, 0.16f, 1.0f}, kCream);
}
void Sofa2(Engine::World& w, Transform* m) {
    Box(w, "Base", m, {0, 0.3f, 0}, {3.0f, 0.5f, 1.3f}, kLilac);
    Box(w, "Back", m, {0, 1.0f, 0.5f}, {3.0f, 1.0f, 0.3f}, kLilac);
    for (float x : {-1.5f, 1.5f}) BallAt(w, "Arm", m, {x, 0.7f, 0}, {0.3f, 0.45f, 0.65f}, kLilac);
    // The cushions are squashed balls, 0.32 high around y = 0.65, so they span 0.49 to 0.81.
    for (float x : {-0.75f, 0.75f}) BallAt(w, "Cushion", m, {x, 0.65f, -0.05f}, {0.7f, 0.16f, 0.58f}, kCream);
    BallAt(w, "Pillow", m, {-0.9f, 1.05f, 0.25f}, {0.35f, 0.3f, 0.12f}, kPink);
    BallAt(w, "Pillow", m, {0.9f, 1.05f, 0.25f}, {0.35f, 0.3f, 0.12f}, kYellow);
}

// Rug: a mat, a round rug, a big rainbow rug.
void Rug0(Engine::World& w, Transform* m) { Box(w, "Mat", m, {0, 0.02f, 0}, {2.2f, 0.04f, 1.4f}, kPeach); }
void Rug1(Engine::World& w, Transform* m) {
    Cylinder(w, "Rug", m, {0, 0, 0}, 1.4f, 1.4f, 0.04f, 12, kMint);
    // Raised by 0.01, so its top lies at 0.05 against the rug's 0.04. With both tops in one plane
    // the two colours would flicker through each other.
    Cylinder(w, "Centre", m, {0, 0.01f, 0}, 0.8f, 0.8f, 0.04f, 12, kCream);
}
void Rug2(Engine::World& w, Transform* m) {
    // Six stacked discs, one for each colour, each 0.28 narrower in radius and 0.008 higher than
    // the one before. They run from radius 1.8 with its top at 0.03 to radius 0.4 with its top at
    // 0.07, so a ring of every colour stays visible. The loop count must match this list.
    const Color bands[] = {kPink, kPeach, kYellow, kMint, kSky, kLilac};
    for (int i = 0; i < 6; ++i)
        Cylinder(w, "Band", m, {0, 0.008f * static_cast<float>(i), 0}, 1.8f - 0.28f * static_cast<float>(i),
                 1.8f - 0.28f * static_cast<float>(i), 0.03f, 14, bands[i]);
}

// Lamp: a pole with a cone, a lamp on a round foot, a tall lamp with a glowing bulb.
void Lamp0(Engine::World& w, Transform* m) {
    Cylinder(w, "Foot", m, {0, 0, 0}, 0.3f, 0.3f, 0.06f, 8, kDarkWood);
    Cylinder(w, "Pole", m, {0, 0.06f, 0}, 0.05f, 0.05f, 1.8f, 6, kDarkWood);
    // Starts at 1.7, below the pole's end at 1.86, so no gap shows between them.
    Cylinder(w, "Shade", m, {0, 1.7f, 0}, 0.45f, 0.25f, 0.45f, 8, kCream);
}
void Lamp1(Engine::World& w, Transform* m) {
    BallAt(w, "Foot", m, {0, 0.1f, 0}, {0.4f, 0.12f, 0.4f}, kPink);
    Cylinder(w, "Pole", m, {0, 0.15f, 0}, 0.06f, 0.06f, 1.9f, 8, kCream);
    Cylinder(w, "Shade", m, {0, 1.85f, 0}, 0.55f, 0.3f, 0.55f, 10, kYellow);
}
void Lamp2(Engine::World& w, Transform* m) {
    BallAt(w, "Foot", m, {0, 0.12f, 0}, {0.45f, 0.14f, 0.45f}, kLilac);
    Cylinder(w, "Pole", m, {0, 0.2f, 0}, 0.07f, 0.05f, 2.1f, 8, kCream);
    // The bulb spans 2.08 to 2.52 and the shade begins at 2.15, so the lowest 0.07 of the bulb
    // shows beneath it. The pole ends at 2.3, inside the bulb.
    BallAt(w, "Bulb", m, {0, 2.3f, 0}, {0.22f, 0.22f, 0.22f}, {1.0f, 0.98f, 0.7f, 1});
    Cylinder(w, "Shade", m, {0, 2.15f, 0}, 0.65f, 0.35f, 0.6f, 12, kPink);
}

// Plant (each level adds): a pot, a leafy stem, a flower.
void Plant0(Engine::World& w, Transform* m) {
    Cylinder(w, "Pot", m, {0, 0, 0}, 0.35f, 0.45f, 0.6f, 8, kPeach);
    // The pot is closed on top at 0.6, so the soil has to reach above it: it ends at 0.61. Its
    // radius of 0.4 leaves a rim of 0.05 around it.
    Cylinder(w, "Soil", m, {0, 0.58f, 0}, 0.4f, 0.4f, 0.03f, 8, kDarkWood);
}
void Plant1(Engine::World& w, Transform* m) {
    // This level holds only what is new. The stem starts at 0.6, the top of Plant0's pot, so
    // without that model on show it would hang in the air.
    Cylinder(w, "Stem", m, {0, 0.6f, 0}, 0.05f, 0.04f, 1.1f, 6, kGreen);
    BallAt(w, "Leaf", m, {-0.25f, 1.1f, 0}, {0.3f, 0.12f, 0.18f}, kGreen);
    BallAt(w, "Leaf", m, {0.25f, 1.35f, 0}, {0.3f, 0.12f, 0.18f}, kGreen);
    BallAt(w, "Leaf", m, {0, 0.9f, 0.22f}, {0.18f, 0.12f, 0.3f}, kGreen);
}
void Plant2(Engine::World& w, Transform* m) {
    // Five petals at steps of 72 degrees on a circle of radius 0.2. They span 1.7 to 1.9 in
    // height, starting where Plant1's stem ends (0.6 + 1.1), so a change to the stem's length must
    // be carried over here.
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 5;
        BallAt(w, "Petal", m, {0.2f * std::sin(a), 1.8f, 0.2f * std::cos(a)}, {0.16f, 0.1f, 0.16f}, kPink);
    }
    BallAt(w, "Heart", m, {0, 1.83f, 0}, {0.12f, 0.12f, 0.12f}, kYellow);
}

// Wall art (each level adds): a framed picture, a second one, a garland of flags.
void Art0(Engine::World& w, Transform* m) {
    Box(w, "Frame", m, {-1.2f, 0, 0}, {1.3f, 1.0f, 0.08f}, kWood);
    // Smaller z is nearer the viewer. The frame, the picture and the sun step forward from 0 to
    // -0.05 to -0.08, so none is hidden inside the one behind it.
    Box(w, "Picture", m, {-1.2f, 0, -0.05f}, {1.1f, 0.8f, 0.04f}, kSky);
    BallAt(w, "Sun", m, {-0.9f, 0.2f, -0.08f}, {0.15f, 0.15f, 0.03f}, kYellow);
}
void Art1(Engine::World& w, Transform* m) {
    Box(w, "Frame", m, {0.6f, 0.15f, 0}, {0.9f, 1.2f, 0.08f}, kCream);
    Box(w, "Picture", m, {0.6f, 0.15f, -0.05f}, {0.7f, 1.0f, 0.04f}, kMint);
    BallAt(w, "Heart", m, {0.6f, 0.15f, -0.08f}, {0.2f, 0.18f, 0.03f}, kPink);
}
void Art2(Engine::World& w, Transform* m) {
    const Color flags[] = {kPink, kYellow, kMint, kSky, kLilac, kPeach, kPink};
    // The seven flags run from x = -2.4 to 2.4 in steps of 0.8, centred on the unit; the count
    // must match the colour list.
    for (int i = 0; i < 7; ++i) {
        GameObject* flag = Cylinder(w, "Flag", m, {-2.4f + 0.8f * static_cast<float>(i), 1.35f, -0.05f}, 0.25f, 0,
                                    0.45f, 3, flags[i]);
        // The flag is a three-sided cone standing on its base. The turn is about the centre of
        // that base, so the base stays at y = 1.35 and the tip hangs down to 0.9.
        flag->GetTransform()->SetLocalEulerAngles({0, 0, 180});
    }
}

// One house unit and its look at each level. The index into `levels` is the level number used in
// the template name, so the order matters.
struct UnitModels {
    const char* id;
    std::vector<ModelBuilder> levels;
    Vector3 focusOffset;  // where the camera looks from, relative to the unit
};

// Built once and kept for the life of the process. The registered factories hold references to its
// elements, so the list must not change afterwards.
const std::vector<UnitModels>& Units() {
    static const std::vector<UnitModels> units{
        {"Sofa", {Sofa0, Sofa1, Sofa2}, {1.5f, 2.5f, -4.5f}},
        {"Rug", {Rug0, Rug1, Rug2}, {0.5f, 3.5f, -4.0f}},
        {"Lamp", {Lamp0, Lamp1, Lamp2}, {2.0f, 2.5f, -4.0f}},
        {"Plant", {Plant0, Plant1, Plant2}, {-1.0f, 2.0f, -3.5f}},
        {"WallArt", {Art0, Art1, Art2}, {0.0f, 0.5f, -5.0f}},
    };
    return units;
}

// Levels count from zero: "Sofa" at level 0 gives "Home_Sofa_0". The home asset refers to models
// by these names, so the format cannot change on its own.
std::string ModelTemplateName(const char* unit, size_t level) {
    return std::string("Home_") + unit + "_" + std::to_string(level);
}

// A level model: its parts under one object with the pop-in component and a puff of
// particles played when it is built.
GameObject* BuildModel(Engine::World& w, const UnitModels& unit, size_t level) {
    // `level` is not checked here; the registration loop passes only indexes that exist. The
    // object has no parent yet, so placing it is left to whoever asks for the template.
    GameObject* go = w.CreateGameObject(ModelTemplateName(unit.id, level));
    unit.levels[level](w, go->GetTransform());
    auto* item = go->AddComponent<Game::HouseUpgradeItem>();
    GameObject* fx = w.CreateGameObject("BuildFX", go->GetTransform());
    auto* puff = fx->AddComponent<Engine::ParticleSystem>();
    puff->SetDuration(0.6f);
    item->SetFX(fx);
    return go;
}

// ------------------------------------------------------------------ the indicator

GameObject* BuildHud(Engine::World& w) {
    using namespace Game::UILayout;
    GameObject* go = Engine::UI::CreateObject("HomeUnitHud");
    Engine::RectTransform* rect = Engine::UI::Rect(go);
    // With both anchors on the parent's lower-left corner the panel does not stretch: SizeDelta is
    // its plain size, and its anchored position counts from that corner.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({280, 230});
    Transform* t = go->GetTransform();
    AddImage(go, "panel_background", Color(0.12f, 0.08f, 0.2f, 0.72f));
    auto* hud = go->AddComponent<Game::UIHomeUnitHud>();

    hud->SetUnitNameText(AddText(Element("Name", t, {0.5f, 1}, {0, -32}, {290, 56}), "", 40));
    Engine::Text* level = AddText(Element("Level", t, {0.5f, 1}, {-70, -84}, {150, 44}), "", 32,
                                  Color(1, 0.9f, 0.5f, 1));
    hud->SetUpdateProgressInfo(level);
    GameObject* bar = Element("Progress", t, {0.5f, 1}, {75, -84}, {130, 22});
    AddImage(bar, "bar", Color(0.3f, 0.3f, 0.35f, 1));
    GameObject* fillGo = Fill("Fill", bar->GetTransform());
    Engine::Image* fill = AddImage(fillGo, "bar", Color(0.35f, 0.85f, 0.4f, 1));
    // A filled image is cut off at its fill amount instead of being resized, so the bar grows from
    // empty (0) to full (1) while its rectangle stays the same.
    fill->SetType(Engine::ImageType::Filled);
    fill->SetFillMethod(Engine::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    auto* progress = bar->AddComponent<Game::UIFilledProgressbar>();
    progress->SetFilledImage(fill);
    hud->SetUpgradeProgress(progress);

    // The coin button: coin and price.
    Engine::Button* coins = AddButton("CoinsUpgradeButton", t, {0.5f, 0}, {0, 62}, {260, 100}, "", 40);
    GameObject* coin = Element("Coin", coins->GetTransform(), {0, 0.5f}, {48, 0}, {64, 64});
    AddImage(coin, "coin");
    Engine::Text* price =
        AddText(Element("Price", coins->GetTransform(), {0.5f, 0.5f}, {30, 0}, {170, 90}), "", 46, kButtonLabelColor);
    hud->SetUpgradePriceText(price);
    hud->SetCoinsUpdateButton(coins);

    // The video button: a play triangle on a screen, and FREE.
    Engine::Button* video = AddButton("VideoUpgradeButton", t, {0.5f, 0}, {0, 62}, {260, 100}, "", 40);
    video->GetComponent<Engine::Image>()->SetColor(Color(0.45f, 0.85f, 0.45f, 1));
    GameObject* screen = Element("Screen", video->GetTransform(), {0, 0.5f}, {56, 0}, {80, 62});
    AddImage(screen, "button", Color(0.15f, 0.15f, 0.2f, 1));
    GameObject* play = Element("Play", screen->GetTransform(), {0.5f, 0.5f}, {3, 0}, {36, 36});
    AddImage(play, "arrow", Color::White());
    play->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    Engine::Text* free = AddText(Element("Free", video->GetTransform(), {0.5f, 0.5f}, {44, 0}, {170, 90}), "FREE", 34,
                                 kButtonLabelColor);
    Localize(free, "free_video");
    hud->SetVideoUpgradePriceText(free);
    hud->SetVideoUpgradeButton(video);
    // The video button has the same place and size as the coin button, so the two must not show
    // together. It starts hidden and the coin button is the one seen first.
    video->GetGameObject()->SetActive(false);

    // The attention marker: a star on the corner.
    GameObject* notifier = Element("Notifier", t, {1, 1}, {-8, -8}, {64, 64});
    AddImage(notifier, "star", Color(1, 0.85f, 0.2f, 1));
    notifier->SetActive(false);
    hud->SetNotifier(notifier);

    // The click subscriptions are never removed, so they hold a Ref instead of a bare pointer and
    // look the HUD up at each click. When it is gone, the click does nothing.
    Engine::Ref<Game::UIHomeUnitHud> ref(hud);
    coins->OnClick().SubscribeForever([ref] {
        if (Game::UIHomeUnitHud* h = ref.Get()) h->G_Update();
    });
    video->OnClick().SubscribeForever([ref] {
        if (Game::UIHomeUnitHud* h = ref.Get()) h->G_VideoUpgrade();
    });
    (void)w;
    return go;
}

// Where each unit sits in the room, with the point its indicator floats at.
struct Placement {
    // Serves as the container's name and, in lower case, as the key of the indicator's anchor.
    const char* id;
    Vector3 at;
    Vector3 euler;
    // Added to `at` in the home's space, not turned by `euler`.
    Vector3 hudOffset;
};

// The same ids as in Units(). Floor units stand at y = 0, since their models are built upwards
// from there; the wall art hangs at y = 3.5, because its parts are laid out around its own centre.
const Placement kPlacements[] = {
    {"Sofa", {-2.9f, 0, 5.6f}, {0, 0, 0}, {0, 2.1f, 0}},
    {"Rug", {-2.7f, 0, 2.3f}, {0, 0, 0}, {0, -0.4f, -2.6f}},
    {"Lamp", {-4.3f, 0, 7.2f}, {0, 0, 0}, {0.3f, 4.6f, 0}},
    {"Plant", {2.9f, 0, 6.4f}, {0, 0, 0}, {0, 2.5f, 0}},
    {"WallArt", {0.4f, 3.5f, 7.85f}, {0, 0, 0}, {0, 1.9f, 0}},
};

}  // namespace

void RegisterHomeTemplates(Engine::World& world) {
    world.RegisterTemplate(kHomeUnitHudTemplate, BuildHud);
    // Five units of three levels give 15 model templates beside the indicator's. Each factory
    // keeps `unit` by reference, which holds because Units() is static, and `level` by value,
    // because the loop variable is gone when the factory runs.
    for (const UnitModels& unit : Units())
        for (size_t level = 0; level < unit.levels.size(); ++level)
            world.RegisterTemplate(ModelTemplateName(unit.id, level),
                                   [&unit, level](Engine::World& w) { return BuildModel(w, unit, level); });
}

// `homePose` and `menuCamera` may be null: the rig then stays at the home's origin, or gets no
// scene camera. `host` must exist, because the controller is added to its object. The returned
// pointer does not pass ownership; the component belongs to that object.
Game::HomeCustomizationController* BuildHome(Engine::World& w, Transform* sceneRoot, Transform* host,
                                             Engine::Camera* menuCamera, Transform* homePose,
                                             Game::HomeCustomizationSystemConfig config) {
    GameObject* homeGo = w.CreateGameObject("Home", sceneRoot);
    // Stays at the home's origin. The anchors hang under the home itself and add up at + hudOffset
    // there, so the sofa's is at (-2.9, 2.1, 5.6); moving this object alone would part the units
    // from their indicators.
    GameObject* rootGo = w.CreateGameObject("HouseUnits", homeGo->GetTransform());
    std::vector<Game::UpgradeKeyFollowTarget> targets;
    for (const Placement& p : kPlacements) {
        GameObject* container = w.CreateGameObject(p.id, rootGo->GetTransform());
        container->GetTransform()->SetLocalPosition(p.at);
        container->GetTransform()->SetLocalEulerAngles(p.euler);
        // An unbuilt unit draws nothing in the room: its indicator in the home view shows where
        // it will stand. (A see-through pad here lay on the floor under the menu's camera as a
        // white fan, and stayed under the pot of the plant and behind the wall art once built.)
        Transform* anchor = AddPoint(w, std::string(p.id) + "HudAnchor", homeGo->GetTransform(), p.at + p.hudOffset);
        std::string key(p.id);
        // Target keys are lower case ("WallArt" becomes "wallart"), while the container keeps the
        // id as written. The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        targets.push_back({key, anchor});
    }

    // The camera rig rests at the home pose; the menu camera is its child at the rig's origin.
    GameObject* rig = w.CreateGameObject("HouseUpgradeCamera", homeGo->GetTransform());
    auto* upgradeCamera = rig->AddComponent<Game::HouseUpgradeCamera>();
    // The rig takes its pose before the camera is attached; moving it afterwards would carry the
    // camera along.
    if (homePose) {
        rig->GetTransform()->SetPosition(homePose->Position());
        rig->GetTransform()->SetRotation(homePose->Rotation());
    }
    if (menuCamera) {
        menuCamera->GetTransform()->SetParent(rig->GetTransform(), true);
        upgradeCamera->SetSceneCamera(menuCamera);
    }

    // The calls below supply all the controller needs from this scene, and they have to be done
    // before the game manager initialises it.
    auto* controller = host->GetGameObject()->AddComponent<Game::HomeCustomizationController>();
    controller->SetInitializeOnAwake(false);  // the game manager initialises it after the interface
    controller->SetConfig(std::move(config));
    controller->SetHUDTemplate(kHomeUnitHudTemplate);
    controller->SetUpgradeCamera(upgradeCamera);
    // The controller gets the parent of the containers, not the home, so the anchors and the
    // camera rig are not among the root's children.
    controller->SetRoot(rootGo->GetTransform());
    controller->SetCameraTarget(homePose);
    controller->SetUpgradeUITargets(std::move(targets));
    return controller;
}

}  // namespace Content
