#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/scenes/MainScene.h"
#include "content/scenes/ToyTemplates.h"
#include "game/foundation/ContentAssets.h"
#include "game/meta/GameShopConfig.h"
#include "game/trading/Item.h"
#include "platform/physics/MeshCollider.h"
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

}  // namespace

TEST(ToyTemplates, EveryCatalogueToyBuildsBothTemplatesWithAnItemForItsKind) {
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
            for (const std::string& name : {config->TemplateName, config->PlayableTemplateName}) {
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
                }
                world.DestroyImmediate(toy);
            }
        }
    }
    EXPECT_EQ(seen.size(), 20u);
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}
