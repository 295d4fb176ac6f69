/*
 * Checks the loading of shop content from two sources: the content directory the project ships,
 * and small JSON files written to a temporary directory. The first two tests load the shipped
 * catalogue, compare its toys, item configurations and default collections with each other, and
 * then start a shop with it for a new player. The last test spoils one asset per row and follows
 * how far loading still gets. ContentAssets takes its root directory through a static call, so a
 * test sets it before GameShopConfig::Load and the fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/foundation/ContentAssets.h"
#include "game/meta/GameShopConfig.h"
#include "game/meta/ShopController.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

class ShopContentTest : public ::testing::Test {
protected:
    // The broken-asset test leaves the root pointing at a TempDir whose lifetime has ended, so
    // without this a later test in the same process could load from a stale path.
    void TearDown() override { ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory()); }

    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
};

TEST_F(ShopContentTest, TheShippedCatalogueLoadsAndIsConsistent) {
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    const GameShopConfig config = GameShopConfig::Load();
    // Loading problems arrive as log lines, so each captured line becomes a failure with its own
    // text. The test carries on and can report several bad assets in one run.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;

    std::set<std::string> toys, itemConfigs;
    std::set<ItemSortType> kinds;
    bool unpriced = false;
    ASSERT_FALSE(config.ShopPages.empty());
    for (const ShopPageSettings& page : config.ShopPages) {
        EXPECT_FALSE(page.Name.empty());
        // ShopItemNames and ShopItems run in parallel. A toy that fails to load still takes its
        // place as a null entry, so the null check below finds it, not this size check.
        ASSERT_EQ(page.ShopItems.size(), page.ShopItemNames.size());
        for (const ShopItemPtr& toy : page.ShopItems) {
            ASSERT_NE(toy, nullptr) << "page " << page.Name;
            SCOPED_TRACE(toy->Name);
            const PopItItemConfig* item = toy->PopItConfig();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->Name, toy->ItemConfigName);
            EXPECT_GE(static_cast<int>(item->ItemType), static_cast<int>(ItemSortType::SQUSH));
            EXPECT_LE(static_cast<int>(item->ItemType), static_cast<int>(ItemSortType::TECH));
            EXPECT_EQ(item->TemplateName, "Toy_" + toy->Name);
            EXPECT_FALSE(item->PlayableTemplateName.empty());
            EXPECT_GE(item->InGamePrice, 0);
            EXPECT_GE(toy->Price, 0);
            EXPECT_GE(toy->AmountPerPurchase, 1);
            EXPECT_FALSE(toy->LocalizedName.empty());
            EXPECT_FALSE(toy->Icon.empty());
            if (toy->IsRewarded) {
                EXPECT_GE(toy->RewardsCountPrice, 1);
            }
            kinds.insert(item->ItemType);
            // One item with a trading price of 0 anywhere in the catalogue is enough to make this
            // true.
            unpriced = unpriced || item->InGamePrice == 0;
            toys.insert(toy->Name);
            itemConfigs.insert(item->Name);
        }
    }
    EXPECT_GE(toys.size(), 16u);
    // Both are sets, so a toy listed on two pages counts once on each side. If two of 16 toys
    // shared an item configuration, the sizes would be 15 and 16.
    EXPECT_EQ(itemConfigs.size(), toys.size()) << "each toy has its own item configuration";
    EXPECT_EQ(kinds, (std::set<ItemSortType>{ItemSortType::SQUSH, ItemSortType::POPIT,
                                             ItemSortType::SIMPLEDIMPLE, ItemSortType::TECH}));
    EXPECT_TRUE(unpriced) << "some toys leave their trading price to the bot";

    ASSERT_FALSE(config.DefaultPlayerCollection.empty());
    ASSERT_FALSE(config.DefaultBotCollection.empty());
    for (const auto* collection : {&config.DefaultPlayerCollection, &config.DefaultBotCollection}) {
        for (const PlayerCollection& entry : *collection) {
            ASSERT_NE(entry.Item, nullptr) << entry.ItemName;
            EXPECT_TRUE(toys.count(entry.ItemName)) << entry.ItemName << " is not in the catalogue";
            EXPECT_GE(entry.Amount, 1) << entry.ItemName;
        }
    }
}

TEST_F(ShopContentTest, ANewPlayerOfTheShippedShopOwnsSomeButNotAllToys) {
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    world.UseMemoryPrefs();
    PlayerProfileSystem* profile;
    ShopController* shop;
    {
        Engine::World::BuildScope scope(world);
        profile = world.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
        shop = ShopController::Instance();
    }
    // The configuration must be in place before Initialize, which fills the new player's first
    // collection from it.
    shop->SetShopConfig(GameShopConfig::Load());
    shop->Initialize(profile);

    ASSERT_TRUE(shop->IsInitialized());
    EXPECT_GE(shop->PlayerItems().Count(), 3u);
    EXPECT_NE(shop->GetFistLockedItem(), nullptr);
    for (const auto& [name, count] : shop->PlayerItems()) {
        EXPECT_NE(shop->GetItem(name), nullptr) << name;
        EXPECT_GT(count, 0) << name;
    }
    // ShopItemsPool is keyed by toy name, so equal counts show that no toy was lost or merged on
    // its way into the other pool.
    EXPECT_EQ(shop->ItemsPool().Count(), shop->ShopItemsPool().Count());
}

TEST_F(ShopContentTest, BrokenAssetsAreReportedByNameAndLeftOut) {
    struct Case {
        const char* what;
        const char* shop;  // the GameShopConfig text; null: no such asset
        const char* toy;   // the text of the toy "Toy"; null: no such asset
        const char* item;  // the text of "Toy_Item"; null: no such asset
        const char* logged;
        bool toyLoaded, itemLoaded;
    };
    const char* shop =
        R"({"ShopPages":[{"name":"P","ShopItems":["Toy"]}],"DefaultPlayerCollection":[{"Item":"Toy","Amount":1}]})";
    const char* toy = R"({"ItemConfig":"Toy_Item","Price":10})";
    const char* item = R"({"ItemType":2,"template":"Toy_Toy","InGamePrice":5})";
    const Case cases[] = {
        {"no shop asset", nullptr, toy, item, "'GameShopConfig'", false, false},
        {"shop not JSON", "{\"ShopPages\":[", toy, item, "'GameShopConfig'", false, false},
        {"shop an array", "[1,2]", toy, item, "'GameShopConfig'", false, false},
        {"no toy asset", shop, nullptr, item, "toy 'Toy'", false, false},
        {"toy not JSON", shop, "{Price: 3", item, "toy 'Toy'", false, false},
        {"no item asset", shop, toy, nullptr, "'Toy_Item'", true, false},
        {"item not JSON", shop, toy, "nope", "'Toy_Item'", true, false},
        {"all well", shop, toy, item, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each row keeps a file of an earlier row from standing in for an
        // asset that this row leaves out.
        TestSupport::TempDir dir;
        ContentAssets::SetRootDirectory(dir.Path().string());
        if (c.shop) TestSupport::TempDir::Write(dir.Path() / "GameShopConfig.json", c.shop);
        if (c.toy) TestSupport::TempDir::Write(dir.Path() / "Toy.json", c.toy);
        if (c.item) TestSupport::TempDir::Write(dir.Path() / "Toy_Item.json", c.item);
        log.Clear();

        const GameShopConfig config = GameShopConfig::Load();

        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1) << "reported once, by name";
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        // This compares pointers, not text: rows with a good shop asset reuse the local variable
        // shop, while the broken ones hold other literals or null. A good shop keeps its page even
        // when the toy on it fails to load.
        const bool shopLoaded = c.toyLoaded || c.shop == shop;
        ASSERT_EQ(config.ShopPages.size(), shopLoaded ? 1u : 0u);
        if (!shopLoaded) continue;
        ASSERT_EQ(config.ShopPages[0].ShopItems.size(), 1u);
        const ShopItemPtr& loaded = config.ShopPages[0].ShopItems[0];
        EXPECT_EQ(loaded != nullptr, c.toyLoaded);
        // For a broken toy both sides are null. For a loaded one the page and the default
        // collection point at the same object, and a missing Toy_Item is logged once although the
        // shop text names the toy twice.
        EXPECT_EQ(config.DefaultPlayerCollection[0].Item, loaded) << "one shared entry per toy";
        if (!loaded) continue;
        EXPECT_EQ(loaded->Name, "Toy");
        EXPECT_EQ(loaded->Price, 10);
        EXPECT_EQ(loaded->PopItConfig() != nullptr, c.itemLoaded);
        if (c.itemLoaded) {
            // The ItemType of 2 in the JSON text comes out as POPIT.
            EXPECT_EQ(loaded->PopItConfig()->ItemType, ItemSortType::POPIT);
            EXPECT_EQ(loaded->PopItConfig()->InGamePrice, 5);
            EXPECT_EQ(loaded->PopItConfig()->TemplateName, "Toy_Toy");
        }
    }
}

}  // namespace
