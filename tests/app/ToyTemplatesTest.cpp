#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/scenes/MainScene.h"
#include "content/scenes/ToyTemplates.h"
#include "game/foundation/ContentAssets.h"
#include "game/meta/GameShopConfig.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/Squish.h"
#include "game/toys/MeshDeformer.h"
#include "game/toys/SquishToy.h"
#include "game/trading/Item.h"
#include "game/trading/TableLayout.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

namespace {

Game::ItemModelPhysics PhysicsFor(Game::ItemSortType kind) {
    switch (kind) {
        case Game::ItemSortType::POPIT:
        case Game::ItemSortType::SIMPLEDIMPLE:
            return Game::ItemModelPhysics::Popit;
        case Game::ItemSortType::SQUSH:
            return Game::ItemModelPhysics::Squish;
        default:
            return Game::ItemModelPhysics::Other;
    }
}

void ExpectLayerEverywhere(const Engine::Transform& t, int layer, const std::string& toy) {
    EXPECT_EQ(t.GetGameObject()->Layer(), layer) << toy << "/" << t.GetGameObject()->Name();
    for (const Engine::Transform* c : t.Children()) ExpectLayerEverywhere(*c, layer, toy);
}

// The try-toys model of a toy: a board whose every bubble takes taps, a squeezable blob whose
// collider has the blob's shape, or the bare model of a tech toy; none of them a tradeable item.
void ExpectPlayable(Engine::World& world, const Game::PopItItemConfig& config) {
    const std::string& name = config.PlayableTemplateName;
    ASSERT_TRUE(world.HasTemplate(name)) << name;
    Engine::GameObject* toy = world.Instantiate(name);
    ASSERT_NE(toy, nullptr) << name;
    EXPECT_EQ(toy->GetComponent<Game::Item>(), nullptr) << name << ": not a tradeable toy";
    switch (config.ItemType) {
        case Game::ItemSortType::POPIT:
        case Game::ItemSortType::SIMPLEDIMPLE: {
            EXPECT_NE(toy->GetComponent<Game::PopItBoard>(), nullptr) << name;
            auto bubbles = toy->GetComponentsInChildren<Game::PopItBubble>();
            EXPECT_GE(bubbles.size(), 3u) << name;
            for (Game::PopItBubble* b : bubbles) {
                auto* sphere = b->GetComponent<Engine::SphereCollider>();
                ASSERT_NE(sphere, nullptr) << name;
                EXPECT_GT(sphere->Radius(), 0.02f) << name;
                EXPECT_NE(b->GetComponentInChildren<Engine::MeshRenderer>(), nullptr) << name << ": a visible cap";
            }
            break;
        }
        case Game::ItemSortType::SQUSH: {
            if (auto* jelly = toy->GetComponentInChildren<Game::MeshDeformer>()) {
                // The soft-body squish: a mesh to deform and a collider of the same shape.
                EXPECT_EQ(toy->GetComponentInChildren<Game::SquishToy>(), nullptr) << name;
                auto* filter = jelly->GetComponent<Engine::MeshFilter>();
                ASSERT_NE(filter, nullptr) << name;
                ASSERT_NE(filter->SharedMesh(), nullptr) << name;
                EXPECT_GE(filter->SharedMesh()->VertexCount(), 20) << name;
                auto* collider = jelly->GetComponent<Engine::MeshCollider>();
                ASSERT_NE(collider, nullptr) << name;
                EXPECT_EQ(collider->Vertices(), filter->SharedMesh()->Vertices()) << name;
                break;
            }
            auto* squish = toy->GetComponentInChildren<Game::SquishToy>();
            ASSERT_NE(squish, nullptr) << name;
            ASSERT_NE(squish->MeshRenderer(), nullptr) << name;
            EXPECT_EQ(squish->MeshRenderer()->SharedMesh()->GetBlendShapeIndex(Content::kSqueezedBlendShape), 0)
                << name;
            auto* collider = squish->GetComponent<Engine::MeshCollider>();
            ASSERT_NE(collider, nullptr) << name;
            EXPECT_EQ(collider->Vertices().size(), squish->MeshRenderer()->SharedMesh()->Vertices().size()) << name;
            break;
        }
        default:
            EXPECT_EQ(toy->GetComponent<Game::PopItBoard>(), nullptr) << name;
            EXPECT_EQ(toy->GetComponentInChildren<Game::SquishToy>(), nullptr) << name;
            EXPECT_NE(toy->GetComponentInChildren<Engine::MeshRenderer>(), nullptr) << name;
            break;
    }
    world.DestroyImmediate(toy);
}

// The shipped content in a test world: layers, templates, memory preferences.
void UseContent(TestSupport::TestWorld& world) {
    world.UseMemoryPrefs();
    Game::ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    Content::RegisterLayers();
    Content::RegisterTemplates(world);
}

// The shop's entry of that name, or none.
Game::ShopItemPtr ShopEntry(const std::string& name) {
    Game::GameShopConfig shop = Game::GameShopConfig::Load();
    for (const auto& page : shop.ShopPages)
        for (const Game::ShopItemPtr& entry : page.ShopItems)
            if (entry && entry->Name == name) return entry;
    return nullptr;
}

}  // namespace

TEST(ToyTemplates, EveryCatalogueToyBuildsItsTableToyAndItsPlayableModel) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    world.UseMemoryPrefs();
    Game::ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    Content::RegisterLayers();
    Content::RegisterTemplates(world);

    Game::GameShopConfig shop = Game::GameShopConfig::Load();
    std::set<std::string> seen;
    for (const auto& page : shop.ShopPages) {
        for (const Game::ShopItemPtr& entry : page.ShopItems) {
            ASSERT_NE(entry, nullptr);
            if (!seen.insert(entry->Name).second) continue;
            Game::PopItItemConfig* config = entry->PopItConfig();
            ASSERT_NE(config, nullptr) << entry->Name;
            ExpectPlayable(world, *config);
            for (const std::string& name : {config->TemplateName}) {
                ASSERT_TRUE(world.HasTemplate(name)) << name;
                Engine::GameObject* toy = world.Instantiate(name);
                ASSERT_NE(toy, nullptr) << name;
                auto* item = toy->GetComponent<Game::Item>();
                ASSERT_NE(item, nullptr) << name;
                EXPECT_EQ(item->ItemModelPhysics(), PhysicsFor(config->ItemType)) << name;
                ASSERT_NE(item->Body(), nullptr) << name;
                ASSERT_NE(item->ItemMeshCollider(), nullptr) << name;
                EXPECT_NE(item->ParticleSystem(), nullptr) << name;
                ExpectLayerEverywhere(*toy->GetTransform(), Content::Layers::BotItem, name);

                item->MarkIsPlayerItem(true);
                item->Init(entry);
                EXPECT_EQ(item->Price(), config->InGamePrice) << name;
                EXPECT_FALSE(item->ItemMeshCollider()->Vertices().empty()) << name;
                EXPECT_EQ(item->ItemMeshCollider()->IsTrigger(),
                          PhysicsFor(config->ItemType) == Game::ItemModelPhysics::Popit)
                    << name;
                ExpectLayerEverywhere(*toy->GetTransform(), Content::Layers::PlayerItem, name);
                if (config->ItemType == Game::ItemSortType::SQUSH) {
                    auto* skinned = toy->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
                    ASSERT_NE(skinned, nullptr) << name;
                    EXPECT_GE(skinned->SharedMesh()->GetBlendShapeIndex(Content::kSqueezedBlendShape), 0)
                        << name;
                    EXPECT_NE(item->Squish(), nullptr) << name << ": squeezes when held";
                }
                world.DestroyImmediate(toy);
            }
        }
    }
    EXPECT_EQ(seen.size(), 20u);
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

// A tradeable squish at the table: picked up and dropped at once it squeezes for at most 0.1 s,
// then relaxes over a second from wherever it got to; a tap squeezes it fully and lets it go.
TEST(ToyTemplates, ATradeableSquishSqueezesWhenHeldOrTappedAndRelaxesSlowly) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    UseContent(world);
    Game::ShopItemPtr peach = ShopEntry("PeachSquish");
    ASSERT_NE(peach, nullptr);
    Engine::GameObject* toy = world.Instantiate(peach->PopItConfig()->TemplateName);
    auto* item = toy->GetComponent<Game::Item>();
    item->MarkIsPlayerItem(true);
    item->Init(peach);
    auto* squish = dynamic_cast<Game::Squish*>(item->Squish());
    ASSERT_NE(squish, nullptr);
    ASSERT_NE(squish->MeshRenderer(), nullptr);
    auto weight = [&] { return squish->MeshRenderer()->GetBlendShapeWeight(0); };

    item->OnPickUpItem().Invoke();
    world.RunSeconds(0.05);
    const float atDrop = weight();
    EXPECT_GT(atDrop, 0.0f);
    EXPECT_LT(atDrop, 100.0f) << "dropped before the squeeze was full";
    item->OnDropItem().Invoke();
    world.RunFrames(1);
    EXPECT_LT(weight(), atDrop);
    EXPECT_GT(weight(), atDrop * 0.8f) << "relaxes from where it got to";
    world.RunSeconds(0.5);
    EXPECT_GT(weight(), 0.0f);
    world.RunSeconds(0.6);
    EXPECT_EQ(weight(), 0.0f);

    item->OnShake().Invoke();
    float peak = 0;
    for (int i = 0; i < 15; ++i) {
        world.RunFrames(1);
        peak = std::max(peak, weight());
    }
    // The relax starts when the squeeze's time is up, a frame before its tween ends.
    EXPECT_GT(peak, 80.0f) << "a tap squeezes it";
    world.RunSeconds(1.2);
    EXPECT_EQ(weight(), 0.0f) << "and lets it go";
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

// The table's zones on toys let go over them: a toy over the other trader's half, or over its
// own trader's buttons, is pushed back onto its own half of the cloth (a squish and a tech toy
// with one collider as well as a pop-it with two), and a toy deeper than the band between its
// zones, or a squish that rolls, comes to rest instead of going to and fro.
TEST(ToyTemplates, TheTablesZonesPushToysBackOntoTheirHalfAndLetThemRest) {
    constexpr float kLetGo = 0.02f;  // a zone lets go of a toy pushed out of it this near its face
    constexpr float kMiddle = 0.0f, kButtons = 0.64f, kFree = 9;
    const struct {
        const char* toy;
        bool player;
        float z;  // where its middle is let go, in the table's frame (the player's half is z < 0)
        float nearLimit, farLimit;  // where its footprint ends up along z
    } cases[] = {
        {"PeachSquish", true, 0.12f, -kFree, kMiddle + kLetGo},      // over the middle line's zone
        {"FidgetSpinner", false, -0.1f, kMiddle - kLetGo, kFree},    // the bot's, the same
        {"SpinnerCube", true, -0.72f, -kButtons - kLetGo, kFree},    // over the player's buttons
        {"InfinityCube", false, 0.75f, -kFree, kButtons + kLetGo},   // over the bot's buttons
        {"RainbowPopIt", false, 0.5f, -kFree, kFree},                // deeper than its band
        {"GalaxySimpleDimple", true, -0.3f, -kFree, kFree},          // the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toy);
        TestSupport::TestWorld world;
        TestSupport::LogCapture log;
        UseContent(world);
        Game::ShopItemPtr entry = ShopEntry(c.toy);
        ASSERT_NE(entry, nullptr);
        Engine::GameObject* level = world.Instantiate("Level_1");
        ASSERT_NE(level, nullptr);
        Engine::GameObject* toy = world.Instantiate(entry->PopItConfig()->TemplateName);
        auto* item = toy->GetComponent<Game::Item>();
        item->MarkIsPlayerItem(c.player);
        item->Init(entry);
        toy->GetTransform()->SetPosition(level->GetTransform()->TransformPoint({0.2f, 1.1f, c.z}));
        world.RunSeconds(4.0);
        float fastest = 0;
        for (int i = 0; i < 60; ++i) {
            world.RunFrames(1);
            fastest = std::max(fastest, item->Body()->Velocity().Magnitude());
        }
        EXPECT_LT(fastest, 0.05f) << "at rest after four seconds (below the speed at which a body may sleep)";
        const auto footprint = Game::TableLayout::FootprintOf(*toy, *level->GetTransform());
        ASSERT_TRUE(footprint.has_value());
        EXPECT_GE(footprint->center.y - footprint->half.y, c.nearLimit);
        EXPECT_LE(footprint->center.y + footprint->half.y, c.farLimit);
        EXPECT_LE(std::fabs(footprint->center.x) + footprint->half.x, 1.4f) << "on the cloth";
    }
}
