// The procedural toy models: surfaces that close and face outwards, sound normals and colours,
// shapes that hold their bubbles, sizes that match the colliders, and a look of their own for
// every toy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/scenes/MainScene.h"
#include "content/scenes/models/MeshBuilder.h"
#include "content/scenes/models/PopItModel.h"
#include "content/scenes/models/RoomModel.h"
#include "content/scenes/models/SquishModel.h"
#include "content/scenes/models/TechModel.h"
#include "game/foundation/ContentAssets.h"
#include "game/meta/GameShopConfig.h"
#include "game/toys/PopItBubble.h"
#include "game/trading/Item.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

namespace {

using Content::Models::BoardLayout;
using Content::Models::MeshBuilder;
using Content::Models::PopItShape;
using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

using Key = std::tuple<long, long, long>;
Key KeyOf(Vector3 p) {
    constexpr float q = 1e4f;
    return {std::lround(p.x * q), std::lround(p.y * q), std::lround(p.z * q)};
}

// A closed surface: with vertices at the same place taken as one, every edge is walked exactly
// once in each direction (no holes, no flipped triangle), and the enclosed volume is positive
// (the triangles face outwards).
void ExpectClosedAndOutward(const MeshBuilder& b, const std::string& what) {
    std::map<Key, int> ids;
    auto id = [&](int v) { return ids.emplace(KeyOf(b.Vertices()[static_cast<size_t>(v)]), static_cast<int>(ids.size())).first->second; };
    std::map<std::pair<int, int>, int> directed;
    float volume = 0;
    const auto& t = b.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const int a = id(t[i]), c1 = id(t[i + 1]), c2 = id(t[i + 2]);
        if (a == c1 || c1 == c2 || a == c2) continue;  // collapsed at a pole
        for (auto [from, to] : {std::pair{a, c1}, {c1, c2}, {c2, a}}) ++directed[{from, to}];
        const Vector3 p = b.Vertices()[static_cast<size_t>(t[i])], q = b.Vertices()[static_cast<size_t>(t[i + 1])],
                      r = b.Vertices()[static_cast<size_t>(t[i + 2])];
        volume += Vector3::Dot(p, Vector3::Cross(q, r)) / 6.0f;
    }
    int open = 0, doubled = 0;
    for (const auto& [edge, count] : directed) {
        if (count > 1) ++doubled;
        auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != count) ++open;
    }
    EXPECT_EQ(open, 0) << what << ": edges without their opposite";
    EXPECT_EQ(doubled, 0) << what << ": edges walked twice the same way";
    EXPECT_GT(volume, 0.0f) << what << ": faces inwards";
}

// Normals one long, one per vertex, agreeing with the winding; a colour per vertex.
void ExpectSoundMesh(const Engine::Mesh& mesh, const std::string& what) {
    ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size()) << what;
    ASSERT_EQ(mesh.Colors().size(), mesh.Vertices().size()) << what;
    for (const Vector3& n : mesh.Normals()) ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-3f) << what;
    int against = 0, faces = 0;
    const auto& t = mesh.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 a = mesh.Vertices()[static_cast<size_t>(t[i])], b = mesh.Vertices()[static_cast<size_t>(t[i + 1])],
                      c = mesh.Vertices()[static_cast<size_t>(t[i + 2])];
        const Vector3 face = Vector3::Cross(b - a, c - a);
        if (face.SqrMagnitude() < 1e-14f) continue;
        ++faces;
        const Vector3 n = mesh.Normals()[static_cast<size_t>(t[i])] + mesh.Normals()[static_cast<size_t>(t[i + 1])] +
                          mesh.Normals()[static_cast<size_t>(t[i + 2])];
        if (Vector3::Dot(face, n) <= 0) ++against;
    }
    // Smooth normals lean across sharp creases (a star's tips): a few stray faces, not more.
    EXPECT_LE(against, faces / 100) << what << ": " << against << " of " << faces << " faces against their normals";
}

struct BubbleToy {
    const char* name;
    PopItShape shape;
    int columns, rows;
    bool large;
};
const BubbleToy kBubbleToys[] = {
    {"rainbow", PopItShape::RoundedSquare, 5, 5, false}, {"avocado", PopItShape::Avocado, 4, 5, false},
    {"dino", PopItShape::Dino, 5, 4, false},             {"star", PopItShape::Star, 5, 5, false},
    {"unicorn", PopItShape::Unicorn, 4, 4, false},       {"candy stick", PopItShape::Stick, 3, 1, true},
    {"galaxy", PopItShape::Round, 2, 2, true},           {"heart", PopItShape::Heart, 3, 2, true},
    {"neon", PopItShape::RoundedSquare, 3, 3, true},
};

BoardLayout LayoutOf(const BubbleToy& toy) {
    BoardLayout layout;
    layout.columns = toy.columns;
    layout.rows = toy.rows;
    layout.pitch = toy.large ? 0.26f : 0.14f;
    layout.bubble = toy.large ? 0.2f : 0.1f;
    layout.thickness = 0.06f;
    layout.margin = toy.large ? 0.04f : 0.025f;
    layout.segments = toy.large ? 16 : 8;
    return layout;
}

void RegisterContent(TestSupport::TestWorld& world) {
    world.UseMemoryPrefs();
    Game::ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    Content::RegisterLayers();
    Content::RegisterTemplates(world);
}

std::vector<Game::ShopItemPtr> Catalogue() {
    Game::GameShopConfig shop = Game::GameShopConfig::Load();
    std::vector<Game::ShopItemPtr> toys;
    std::set<std::string> seen;
    for (const auto& page : shop.ShopPages)
        for (const Game::ShopItemPtr& entry : page.ShopItems)
            if (entry && entry->PopItConfig() && seen.insert(entry->Name).second) toys.push_back(entry);
    return toys;
}

// The catalogue's toys with bubbles: the pop-its and the simple dimples.
std::vector<Game::ShopItemPtr> BubbleToys() {
    std::vector<Game::ShopItemPtr> toys;
    for (const Game::ShopItemPtr& entry : Catalogue()) {
        const Game::ItemSortType kind = entry->PopItConfig()->ItemType;
        if (kind == Game::ItemSortType::POPIT || kind == Game::ItemSortType::SIMPLEDIMPLE) toys.push_back(entry);
    }
    return toys;
}

}  // namespace

TEST(ToyModels, SurfacesCloseAndFaceOutwards) {
    const Color white = Color::White();
    struct Case {
        std::string what;
        MeshBuilder mesh;
    };
    std::vector<Case> cases = {
        {"ellipsoid", Content::Models::Ellipsoid({1, 0.7f, 0.9f}, 8, 12, white)},
        {"rounded box", Content::Models::RoundedBox({1, 2, 1}, 0.3f, 8, 12, white)},
        {"torus", Content::Models::Torus(0.6f, 0.2f, 16, 8, white)},
        {"felt mat", Content::Models::RoundedSlab({2.8f, 0.02f, 1.6f}, 0.12f, 0.008f, white)},
        {"table", Content::Models::WoodTable({3.2f, 0.12f, 2.0f}, 0.84f)},
        {"left hand", Content::Models::HandMesh({0.22f, 0.08f, 0.3f}, false, false)},
        {"right hand, far side", Content::Models::HandMesh({0.22f, 0.08f, 0.3f}, true, true)},
    };
    for (Content::Models::TechShape shape :
         {Content::Models::TechShape::FidgetSpinner, Content::Models::TechShape::GearSpinner}) {
        cases.push_back({"tech body " + std::to_string(static_cast<int>(shape)),
                         Content::Models::TechMesh(shape, 0.3f, 0.3f).body});
    }
    for (const BubbleToy& toy : kBubbleToys) {
        const BoardLayout layout = LayoutOf(toy);
        cases.push_back({std::string(toy.name) + " board",
                         Content::Models::BoardMesh(Content::Models::BoardOutline(toy.shape, layout), layout,
                                                    [](Vector3) { return Color::White(); })});
    }
    for (const Case& c : cases) ExpectClosedAndOutward(c.mesh, c.what);
}

// The strawberry-milk squish is a gable-top carton: near its top only the roof's ridge (and on
// the right the straw) is left, where a box or a blob would still be nearly its full width; and
// it stands taller than it is wide, as a carton does.
TEST(ToyModels, TheMilkSquishHasTheCartonsGableTop) {
    const Vector3 size{0.5f, 0.4f, 0.45f};
    const MeshBuilder carton = Content::Models::SquishMesh(Content::Models::SquishShape::MilkCarton, size,
                                                           {1.0f, 0.75f, 0.8f}, {0.95f, 0.3f, 0.35f});
    // The body: what lies in the lower half (the straw and the roof are above it).
    float left = 1, right = -1;
    for (const Vector3& v : carton.Vertices())
        if (v.y < 0) left = std::min(left, v.x), right = std::max(right, v.x);
    const float middle = (left + right) / 2, half = (right - left) / 2;
    float topLeft = middle;
    for (const Vector3& v : carton.Vertices())
        if (v.y > size.y * 0.5f - size.y * 0.15f) topLeft = std::min(topLeft, v.x);
    EXPECT_GT(topLeft - middle, -0.5f * half) << "the top band reaches " << middle - topLeft << " left of the middle";
    EXPECT_GT(size.y, right - left) << "taller than wide";
}

// Every bubble's hole, with the layout's margin round it, lies inside the board's outline, and
// the outline goes once round the middle (its caps and the strip to the bubbles are fans).
TEST(ToyModels, EveryBoardOutlineHoldsItsBubbles) {
    for (const BubbleToy& toy : kBubbleToys) {
        SCOPED_TRACE(toy.name);
        const BoardLayout layout = LayoutOf(toy);
        const Content::Models::Outline outline = Content::Models::BoardOutline(toy.shape, layout);
        float turned = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            float step = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
            if (step > 3.14159f) step -= 6.28318f;
            if (step < -3.14159f) step += 6.28318f;
            EXPECT_GT(step, 0.0f) << "point " << i << " turns back";
            turned += step;
        }
        EXPECT_NEAR(turned, 6.28318f, 1e-3f);
        const float hp = layout.pitch * 0.5f;
        for (int r = 0; r < layout.rows; ++r)
            for (int c = 0; c < layout.columns; ++c) {
                const Vector2 at = layout.BubbleAt(r, c);
                // The cell's corners, pushed out by the margin.
                for (Vector2 corner : {Vector2{1, 1}, Vector2{-1, 1}, Vector2{1, -1}, Vector2{-1, -1}})
                    EXPECT_TRUE(Content::Models::Contains(outline, at + corner * (hp + layout.margin * 0.7f)))
                        << "bubble " << r << "," << c;
            }
    }
}

// Every toy of the catalogue, on the table and in the try-toys mode: sound meshes, within the
// triangle budgets; the squishes exactly the blob's size and the tech toys' collider box
// unchanged, their parts standing on its floor.
TEST(ToyModels, EveryToysMeshesAreSoundWithinBudgetAndSizedLikeTheirColliders) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    RegisterContent(world);
    for (const Game::ShopItemPtr& entry : Catalogue()) {
        const Game::PopItItemConfig& config = *entry->PopItConfig();
        for (const std::string& name : {config.TemplateName, config.PlayableTemplateName}) {
            SCOPED_TRACE(name);
            Engine::GameObject* toy = world.Instantiate(name);
            ASSERT_NE(toy, nullptr);
            int triangles = 0;
            for (auto* renderer : toy->GetComponentsInChildren<Engine::Renderer>()) {
                if (!renderer->Enabled()) continue;  // a collider's shape, not drawn
                std::shared_ptr<Engine::Mesh> mesh;
                if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer))
                    mesh = skinned->SharedMesh();
                else if (auto* filter = renderer->GetComponent<Engine::MeshFilter>())
                    mesh = filter->SharedMesh();
                ASSERT_NE(mesh, nullptr) << renderer->GetGameObject()->Name();
                triangles += static_cast<int>(mesh->Triangles().size() / 3);
                ExpectSoundMesh(*mesh, renderer->GetGameObject()->Name());
            }
            // The table's toys lie several at once on the table; the try-toys model is alone on
            // screen and close, with rounder domes.
            EXPECT_LE(triangles, name == config.TemplateName ? 3000 : 3500);
            const bool bubbles = config.ItemType == Game::ItemSortType::POPIT ||
                                 config.ItemType == Game::ItemSortType::SIMPLEDIMPLE;
            if (bubbles && name == config.TemplateName) {
                // The trigger collider takes the first skinned mesh: the board's box, whatever
                // the drawn outline's shape.
                auto* skinned = toy->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
                auto* box = toy->GetComponent<Engine::BoxCollider>();
                ASSERT_TRUE(skinned && box);
                const Vector3 hull = skinned->SharedMesh()->Bounds().Size();
                EXPECT_NEAR(hull.x, box->Size().x, 1e-5f);
                EXPECT_NEAR(hull.z, box->Size().z, 1e-5f);
            }
            if (config.ItemType == Game::ItemSortType::SQUSH) {
                const Engine::Mesh* blob = nullptr;
                if (auto* skinned = toy->GetComponentInChildren<Engine::SkinnedMeshRenderer>())
                    blob = skinned->SharedMesh().get();
                else if (auto* filter = toy->GetComponentInChildren<Engine::MeshFilter>())
                    blob = filter->SharedMesh().get();
                ASSERT_NE(blob, nullptr);
                const Vector3 size = blob->Bounds().Size();
                EXPECT_NEAR(size.x, 0.5f, 1e-4f);
                EXPECT_NEAR(size.y, 0.4f, 1e-4f);
                EXPECT_NEAR(size.z, 0.45f, 1e-4f);
                EXPECT_NEAR(blob->Bounds().center.SqrMagnitude(), 0.0f, 1e-8f);
            }
            if (config.ItemType == Game::ItemSortType::TECH) {
                // The first filter is the collider's box; the visible parts sit inside its height.
                auto* core = toy->GetComponentInChildren<Engine::MeshFilter>();
                ASSERT_NE(core, nullptr);
                EXPECT_EQ(core->GetComponent<Engine::MeshRenderer>(), nullptr) << "the collider's box is not drawn";
                const Vector3 box = core->SharedMesh()->Bounds().Size();
                EXPECT_NEAR(box.x, 0.3f, 1e-5f);
                EXPECT_NEAR(box.y, 0.3f, 1e-5f);
                for (auto* renderer : toy->GetComponentsInChildren<Engine::MeshRenderer>()) {
                    const Engine::Bounds b = renderer->GetComponent<Engine::MeshFilter>()->SharedMesh()->Bounds();
                    EXPECT_GE(b.Min().y, -0.15f - 1e-4f);
                    EXPECT_LE(b.Max().y, 0.15f + 1e-4f);
                    EXPECT_LE(std::max(std::fabs(b.Min().x), std::fabs(b.Max().x)), 0.31f);
                }
            }
            world.DestroyImmediate(toy);
        }
    }
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

// A table bubble toy carries one box over all its domes (each collider of a toy is a pair of its
// own with every zone it lies in): a touch straight down on any dome still meets the toy at the
// dome's top, above the board.
TEST(ToyModels, ATouchOnAnyDomeOfATableToyMeetsTheToyAtTheDomesTop) {
    TestSupport::TestWorld world;
    RegisterContent(world);
    for (const Game::ShopItemPtr& entry : BubbleToys()) {
        const Game::PopItItemConfig& config = *entry->PopItConfig();
        SCOPED_TRACE(config.TemplateName);
        Engine::GameObject* toy = world.Instantiate(config.TemplateName);
        ASSERT_NE(toy, nullptr);
        toy->GetTransform()->SetPosition({0, 2, 0});
        world.RunFrames(1);
        EXPECT_LE(toy->GetComponentsInChildren<Engine::Collider>().size(), 3u);
        Engine::Transform* bubbles = toy->GetTransform()->Find("Bubbles");
        ASSERT_NE(bubbles, nullptr);
        int domes = 0;
        for (Engine::Transform* dome : bubbles->Children()) {
            if (!dome->GetGameObject()->GetComponent<Engine::MeshRenderer>()) continue;
            ++domes;
            // The dome's transform spans its box: its top is half its scale above its centre.
            const Vector3 centre = dome->Position();
            const float top = centre.y + dome->LossyScale().y * 0.5f;
            Engine::RaycastHit hit;
            ASSERT_TRUE(Engine::Physics::Raycast({{centre.x, centre.y + 3, centre.z}, {0, -1, 0}}, hit))
                << dome->GetGameObject()->Name();
            EXPECT_NEAR(hit.point.y, top, 1e-3f) << dome->GetGameObject()->Name();
            EXPECT_EQ(hit.collider->GetTransform()->Parent(), bubbles);
        }
        EXPECT_GT(domes, 0);
        world.DestroyImmediate(toy);
    }
}

// No two toys look the same: the table models' meshes (with their colours) and materials differ
// between any two toys, also of the same kind; instances of one toy share their meshes.
TEST(ToyModels, EveryToyHasAModelOfItsOwnSharedByItsInstances) {
    TestSupport::TestWorld world;
    RegisterContent(world);
    std::map<std::string, std::string> lookOf;
    for (const Game::ShopItemPtr& entry : Catalogue()) {
        const std::string& name = entry->PopItConfig()->TemplateName;
        Engine::GameObject* a = world.Instantiate(name);
        Engine::GameObject* b = world.Instantiate(name);
        std::string look;
        auto renderersA = a->GetComponentsInChildren<Engine::Renderer>();
        auto renderersB = b->GetComponentsInChildren<Engine::Renderer>();
        ASSERT_EQ(renderersA.size(), renderersB.size()) << name;
        for (size_t i = 0; i < renderersA.size(); ++i) {
            if (!renderersA[i]->Enabled()) continue;  // a collider's shape, not drawn
            auto meshOf = [](Engine::Renderer* r) -> const Engine::Mesh* {
                if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(r)) return skinned->SharedMesh().get();
                auto* filter = r->GetComponent<Engine::MeshFilter>();
                return filter ? filter->SharedMesh().get() : nullptr;
            };
            const Engine::Mesh* mesh = meshOf(renderersA[i]);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh, meshOf(renderersB[i])) << name << ": built once, shared";
            // The look: shape, vertex colours and material colour.
            const Color m = renderersA[i]->SharedMaterial()->Color();
            char buffer[160];
            float sx = 0, sc = 0;
            for (const Vector3& v : mesh->Vertices()) sx += v.x * 1.3f + v.y * 0.7f + v.z * 1.9f;
            for (const Color& c : mesh->Colors()) sc += c.r + 2 * c.g + 3 * c.b;
            std::snprintf(buffer, sizeof buffer, "%d:%.4f:%.3f:%.3f,%.3f,%.3f;", mesh->VertexCount(), sx, sc, m.r, m.g,
                          m.b);
            look += buffer;
        }
        for (const auto& [other, otherLook] : lookOf) EXPECT_NE(look, otherLook) << name << " looks like " << other;
        lookOf[name] = look;
        world.DestroyImmediate(a);
        world.DestroyImmediate(b);
    }
    EXPECT_EQ(lookOf.size(), 20u);
}

// A pressed bubble is its dome turned inside out: the dome first rises above the board's top
// face, and once pressed its highest point is below it (a dip on this side), bulging out of the
// board's other face.
TEST(ToyModels, APressedBubbleSinksBelowTheBoardAndBulgesOnTheOtherSide) {
    TestSupport::TestWorld world;
    RegisterContent(world);
    Engine::GameObject* toy = world.Instantiate("Playable_RainbowPopIt");
    ASSERT_NE(toy, nullptr);
    world.RunFrames(2);
    Engine::Transform* bubble = toy->GetTransform()->Find("Bubbles")->Find("Bubble_2_2");
    ASSERT_NE(bubble, nullptr);
    const Engine::Transform* board = toy->GetTransform()->Find("Board");
    const Engine::Mesh& boardMesh = *board->GetGameObject()->GetComponent<Engine::MeshFilter>()->SharedMesh();
    const float top = boardMesh.Bounds().Max().y, bottom = boardMesh.Bounds().Min().y;
    auto domeSpan = [&] {
        auto* cap = bubble->GetGameObject()->GetComponentInChildren<Engine::MeshFilter>();
        float lo = 1e9f, hi = -1e9f;
        for (const Vector3& v : cap->SharedMesh()->Vertices()) {
            const float y = board->InverseTransformPoint(cap->GetTransform()->TransformPoint(v)).y;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
        return std::pair{lo, hi};
    };
    auto [restLo, restHi] = domeSpan();
    EXPECT_NEAR(restLo, top, 1e-4f) << "the dome stands on the top face";
    EXPECT_GT(restHi, top + 0.03f);
    bubble->GetGameObject()->GetComponent<Game::PopItBubble>()->PoopBubble();
    world.RunSeconds(1.0);
    auto [pressedLo, pressedHi] = domeSpan();
    EXPECT_NEAR(pressedHi, top, 1e-3f) << "its rim stays in the top face";
    EXPECT_LT(pressedLo, bottom) << "and it bulges out of the other face";
}

// The try-toys mode shows one board filling the screen: its domes' outlines are round there (the
// base ring's edges stay within 2.5% of the dome's radius; an octagon's come 7.6% inside).
TEST(ToyModels, TheTryToysBoardsDomesAreRoundSeenFromAbove) {
    TestSupport::TestWorld world;
    RegisterContent(world);
    for (const Game::ShopItemPtr& entry : BubbleToys()) {
        const Game::PopItItemConfig& config = *entry->PopItConfig();
        SCOPED_TRACE(config.PlayableTemplateName);
        Engine::GameObject* toy = world.Instantiate(config.PlayableTemplateName);
        ASSERT_NE(toy, nullptr);
        Engine::Transform* bubble = toy->GetTransform()->Find("Bubbles")->Find("Bubble_0_0");
        ASSERT_NE(bubble, nullptr);
        auto* cap = bubble->GetGameObject()->GetComponentInChildren<Engine::MeshFilter>();
        std::vector<float> angles;
        float radius = 0;
        for (const Vector3& v : cap->SharedMesh()->Vertices())
            if (std::fabs(v.y) < 1e-5f) {
                angles.push_back(std::atan2(v.z, v.x));
                radius = std::max(radius, std::hypot(v.x, v.z));
            }
        ASSERT_GE(angles.size(), 3u);
        std::sort(angles.begin(), angles.end());
        float widest = angles.front() + 6.2831853f - angles.back();
        for (size_t i = 1; i < angles.size(); ++i) widest = std::max(widest, angles[i] - angles[i - 1]);
        EXPECT_GT(std::cos(widest / 2), 0.975f) << angles.size() << " corners round the dome";
        world.DestroyImmediate(toy);
    }
}

// The table's pieces keep the boxes the game and the physics use (same place, size and layer);
// what is drawn is the dressed model, the same size as its box.
TEST(ToyModels, TheTableAndHandsKeepTheirBoxesAndDrawTheirModels) {
    TestSupport::TestWorld world;
    RegisterContent(world);
    Engine::GameObject* level = world.Instantiate("Level_1");
    ASSERT_NE(level, nullptr);
    struct Piece {
        const char* path;
        Vector3 size;
    };
    for (Piece p : {Piece{"Table", {3.2f, 0.12f, 2.0f}}, Piece{"TableCloth", {2.8f, 0.02f, 1.6f}},
                    Piece{"PlayerHands/RightHand", {0.22f, 0.08f, 0.3f}}, Piece{"BotHands/LeftHand", {0.22f, 0.08f, 0.3f}}}) {
        SCOPED_TRACE(p.path);
        Engine::Transform* t = level->GetTransform()->Find(p.path);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->LocalScale(), p.size);
        EXPECT_FALSE(t->GetComponent<Engine::MeshRenderer>()->Enabled()) << "the box itself is not drawn";
        Engine::Transform* look = t->Find("Look");
        ASSERT_NE(look, nullptr);
        const Engine::Mesh& mesh = *look->GetComponent<Engine::MeshFilter>()->SharedMesh();
        ExpectSoundMesh(mesh, p.path);
        const Vector3 drawn = Vector3::Scale(mesh.Bounds().Size(), Vector3::Scale(t->LocalScale(), look->LocalScale()));
        EXPECT_NEAR(drawn.x, p.size.x, 1e-3f);
        EXPECT_NEAR(drawn.z, p.size.z, 1e-3f);
        if (std::string_view(p.path) != "Table") EXPECT_NEAR(drawn.y, p.size.y, 1e-3f);
    }
    EXPECT_NE(level->GetTransform()->Find("Table")->GetComponent<Engine::BoxCollider>(), nullptr);
    EXPECT_NE(level->GetTransform()->Find("TableCloth")->GetComponent<Engine::BoxCollider>(), nullptr);
}

namespace {

// A cached mesh is built at its first read, once for the process, and holds exactly what a
// direct build of the same builder gives (normals welded across seams included); handing the
// builder's arrays over gives the same mesh as copying them.
TEST(ToyModels, ACachedMeshIsBuiltAtItsFirstReadAsADirectBuildWouldBe) {
    int builds = 0;
    const auto torus = [] { return Content::Models::Torus(1.0f, 0.25f, 16, 8, Color::White()); };
    const auto counted = [&builds, torus] {
        ++builds;
        return torus();
    };
    const std::shared_ptr<Engine::Mesh> cached = Content::Models::CachedMesh("TestOnlyCachedTorus", counted);
    EXPECT_TRUE(cached->GeometryPending());
    EXPECT_EQ(builds, 0) << "nothing read it yet";
    EXPECT_EQ(Content::Models::CachedMesh("TestOnlyCachedTorus", counted), cached);

    const MeshBuilder builder = torus();
    const std::shared_ptr<Engine::Mesh> copied = builder.Build("copied");
    const std::shared_ptr<Engine::Mesh> moved = torus().Build("moved");
    for (const Engine::Mesh* m : {cached.get(), moved.get()}) {
        SCOPED_TRACE(m->Name());
        EXPECT_EQ(m->Vertices(), copied->Vertices());
        EXPECT_EQ(m->Normals(), copied->Normals());
        EXPECT_EQ(m->Colors(), copied->Colors());
        EXPECT_EQ(m->Triangles(), copied->Triangles());
    }
    EXPECT_EQ(copied->Normals().size(), copied->Vertices().size());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(builder.VertexCount(), copied->VertexCount()) << "a copying build leaves its builder whole";
}

}  // namespace
