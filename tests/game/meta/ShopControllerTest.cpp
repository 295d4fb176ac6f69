/*
 * Tests ShopController from launch to trade against an in-memory preferences store. Toys and pages
 * are built in code, a profile is loaded from the stored "profile.data", and a shop is given its
 * configuration and then initialized with that profile. After an operation the tests compare three
 * views of the same collection: the shop's owned table, the profile's inventory, and the record
 * parsed back from the store. Restarts are played by calling Start again on the same store, so
 * whatever survives between launches must have been written there. Save and change counters show
 * that an operation which touches several values is still saved and announced once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/meta/ShopController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

using Owned = std::vector<std::pair<std::string, int32_t>>;

// The defaults describe an ordinary toy for coins: price 100, neither free nor paid by video, one
// piece per purchase. A test names just the fields it is about.
struct ToyDef {
    std::string name;
    int32_t price = 100;
    bool isFree = false;
    bool isRewarded = false;
    int32_t videos = 1;
    int32_t perPurchase = 1;
};

// The item configuration gets the toy's name plus "_Item", so "Toy" is found under "Toy" by toy
// name and under "Toy_Item" by item configuration. The two names must differ for the lookup tests
// to tell the pools apart.
std::shared_ptr<ShopItemConfig> MakeToy(const ToyDef& def) {
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = def.name;
    toy->Price = def.price;
    toy->IsFree = def.isFree;
    toy->IsRewarded = def.isRewarded;
    toy->RewardsCountPrice = def.videos;
    toy->AmountPerPurchase = def.perPurchase;
    auto item = std::make_shared<PopItItemConfig>();
    item->Name = def.name + "_Item";
    item->ItemType = ItemSortType::POPIT;
    toy->ItemConfigName = item->Name;
    toy->ItemConfig = item;
    return toy;
}

// Takes toys that are already resolved, null entries included, and leaves the page's name and its
// list of toy names unset.
ShopPageSettings Page(std::vector<ShopItemPtr> toys) {
    ShopPageSettings page;
    page.ShopItems = std::move(toys);
    return page;
}

// Keeps the order in which the table iterates, so comparing two Owned lists checks the order of
// the toys as well as their counts.
Owned OwnedOf(const ShopController& shop) {
    Owned out;
    for (const auto& [name, count] : shop.PlayerItems()) out.emplace_back(name, count);
    return out;
}

// Gives the saved form of the collection the same shape as OwnedOf, so that table and record can
// be compared directly.
Owned ItemsOf(const PlayerInventory& inventory) {
    Owned out;
    for (const InventoryData& e : inventory.PlayerItems) out.emplace_back(e.ShopItemName, e.Amount);
    return out;
}

// The changed counter runs on across the shops started within one test, so tests that start
// several take its value before the operation and compare the difference.
class ShopControllerTest : public ::testing::Test {
protected:
    void SetUp() override { store = world.UseMemoryPrefs(); }

    // A profile system that has loaded whatever "profile.data" holds, as after a launch.
    PlayerProfileSystem* Launch() {
        Engine::World::BuildScope scope(world);
        return world.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
    }
    ShopController* CreateShop(GameShopConfig config) {
        Engine::World::BuildScope scope(world);
        auto* shop = world.CreateGameObject("Shop")->AddComponent<ShopController>();
        shop->SetShopConfig(std::move(config));
        // Subscribing comes before Initialize. A second shop in the same test replaces the
        // subscription held here, so the counter then follows the new shop.
        changes =
            shop->OnItemListChanged().Subscribe([this](const ShopController::OwnedItems&) { ++changed; });
        return shop;
    }
    // A launch: the profile loads from the store and a fresh shop initializes with it.
    ShopController* Start(GameShopConfig config) {
        // The profile must have loaded before the shop initializes, because Initialize reads the
        // saved inventory and may change and save it.
        PlayerProfileSystem* profile = Launch();
        ShopController* shop = CreateShop(std::move(config));
        shop->Initialize(profile);
        return shop;
    }
    std::unique_ptr<PlayerData> StoredProfile() const {
        auto p = std::make_unique<PlayerData>();
        // Parses the stored text anew on each call, so the result shows what was really written
        // and not what the running profile holds in memory. On a parse failure the test is marked
        // failed but still gets the object.
        EXPECT_TRUE(PlayerData::TryParse(Engine::PlayerPrefs::GetString("profile.data"), *p));
        return p;
    }

    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Engine::MemoryPrefsStore* store = nullptr;
    Engine::Subscription changes;
    int changed = 0;
};

// ---- first launch ----

TEST_F(ShopControllerTest, NewPlayerOwnsTheDefaultCollectionPlusFreeAndZeroPriceCoinToysOnce) {
    auto starter = MakeToy({.name = "Starter", .price = 0, .isFree = true, .perPurchase = 5});
    auto freeCoin = MakeToy({.name = "FreeCoin", .price = 300, .isFree = true, .perPurchase = 3});
    auto zeroPrice = MakeToy({.name = "ZeroPrice", .price = 0});
    auto freeVideo = MakeToy({.name = "FreeVideo", .price = 0, .isFree = true, .isRewarded = true});
    auto paid = MakeToy({.name = "Paid", .price = 100});
    auto late = MakeToy({.name = "LateZero", .price = 0, .perPurchase = 2});
    GameShopConfig config;
    // The entry's name is left empty and the toy is given by pointer. Its amount of 2 differs from
    // the toy's 5 per purchase, so the result shows which of the two numbers was used.
    config.DefaultPlayerCollection = {{"", 2, starter}};
    config.ShopPages = {Page({starter, freeCoin, nullptr, zeroPrice}), Page({freeVideo, paid, late})};

    ShopController* shop = Start(config);
    ASSERT_TRUE(shop->IsInitialized());
    // Starter stays at 2 and does not become 7, although it is also free. FreeCoin comes with its
    // 3 per purchase despite a price of 300, ZeroPrice with 1 and LateZero from the second page
    // with 2. Paid is absent, and the null entry on the first page is skipped.
    const Owned expected = {{"Starter", 2}, {"FreeCoin", 3}, {"ZeroPrice", 1}, {"LateZero", 2}};
    EXPECT_EQ(OwnedOf(*shop), expected)
        << "the default entry keeps its amount; free video toys are not given";
    EXPECT_EQ(ItemsOf(StoredProfile()->PlayerInventory), expected);
    // The key reads as 1 while the first filling is still due and as 0 once it is done. The
    // default of 1 passed here makes a key that was never written fail the check.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(ShopController::kFirstCollectionFillingKey, 1), 0);

    // The player trades every free toy away; the next launch hands out nothing again.
    shop->AddItemToPlayer(freeCoin.get(), -3);
    shop->AddItemToPlayer(zeroPrice.get(), -1);
    ShopController* again = Start(config);
    // FreeCoin went from 3 to 0 and ZeroPrice from 1 to 0, so both entries are gone. They stay
    // gone after the restart because the filling key is already 0.
    const Owned afterRestart = {{"Starter", 2}, {"LateZero", 2}};
    EXPECT_EQ(OwnedOf(*again), afterRestart);
}

TEST_F(ShopControllerTest, AShopWithoutToysLeavesTheFreeToysForALaterLaunch) {
    auto zeroPrice = MakeToy({.name = "ZeroPrice", .price = 0});
    GameShopConfig empty;
    // The page exists but its one toy failed to load, so there is nothing to give and the filling
    // key must not be used up. Otherwise one launch with broken content would cost the player the
    // free toys for good.
    empty.ShopPages = {Page({nullptr})};
    EXPECT_TRUE(Start(empty)->PlayerItems().Empty());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(ShopController::kFirstCollectionFillingKey, 1), 1);

    GameShopConfig full;
    full.ShopPages = {Page({zeroPrice})};
    EXPECT_EQ(OwnedOf(*Start(full)), (Owned{{"ZeroPrice", 1}}));
}

TEST_F(ShopControllerTest, ASavedCollectionIsKeptAndTheDefaultsOnlyUnlock) {
    auto starter = MakeToy({.name = "Starter"});
    auto kept = MakeToy({.name = "Kept"});
    auto botToy = MakeToy({.name = "BotToy"});
    PlayerData saved;
    saved.PlayerInventory.PlayerItems = {{"Kept", 4}};
    // The unlocked list names a toy that is not in the catalogue and leaves out Kept, which is
    // owned. Both oddities are there to show that loading does not tidy this list.
    saved.PlayerInventory.UnlockedItems = {"Gone"};
    Engine::PlayerPrefs::SetString("profile.data", saved.ToJson());
    // Marks the first filling as done, as it would be for a player with a saved collection.
    Engine::PlayerPrefs::SetInt(ShopController::kFirstCollectionFillingKey, 0);

    GameShopConfig config;
    config.DefaultPlayerCollection = {{"", 1, starter}};
    config.DefaultBotCollection = {{"", 1, botToy}, {"", 1, nullptr}};
    config.ShopPages = {Page({starter, kept, botToy})};
    ShopController* shop = Start(config);

    EXPECT_EQ(OwnedOf(*shop), (Owned{{"Kept", 4}}));
    ASSERT_NE(shop->CurrentPlayerInventory(), nullptr);
    // Starter is added behind the saved entry without being owned. The bot's default toy does not
    // get into the player's list.
    EXPECT_EQ(shop->CurrentPlayerInventory()->UnlockedItems, (std::vector<std::string>{"Gone", "Starter"}));
    // The bot's default toy comes first, then the toy the player owns. The null entry adds
    // nothing, and Starter, unlocked but not owned, is not offered.
    EXPECT_EQ(shop->BotItems(), (std::vector<std::string>{"BotToy", "Kept"}));
}

// ---- owned counts ----

TEST_F(ShopControllerTest, AddingAndTakingToysKeepsPositiveCountsOnly) {
    // An empty before or after means the toy has no entry in the table, which is different from an
    // entry with a count of 0: such an entry must not exist. Taking 5 from 1 removes the entry and
    // leaves no negative count. Adding 0 to an owned toy still saves and announces, while adding 0
    // to one that is not owned does nothing.
    struct Case {
        std::optional<int32_t> before;
        int32_t amount;
        std::optional<int32_t> after;
        bool changes;  // saved, announced and unlocked
    };
    const Case cases[] = {
        {std::nullopt, 2, 2, true},
        {3, -1, 2, true},
        {1, -1, std::nullopt, true},
        {1, -5, std::nullopt, true},
        {2, 0, 2, true},
        {std::nullopt, -1, std::nullopt, false},
        {std::nullopt, 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Clears the profile and the filling key together, so each row is a first launch and the
        // default collection can set the starting count.
        Engine::PlayerPrefs::DeleteAll();
        auto toy = MakeToy({.name = "Toy"});
        GameShopConfig config;
        config.ShopPages = {Page({toy})};
        if (c.before) config.DefaultPlayerCollection = {{"", *c.before, toy}};
        ShopController* shop = Start(config);
        // For a toy not owned before, the unlocked list has to start empty, or the check below
        // could not tell whether the call itself unlocked the toy.
        if (!c.before) shop->CurrentPlayerInventory()->UnlockedItems.clear();
        const int savesBefore = store->SaveCount();
        const int changedBefore = changed;

        shop->AddItemToPlayer(toy.get(), c.amount);

        SCOPED_TRACE(testing::Message() << "before " << c.before.value_or(-99) << " add " << c.amount);
        EXPECT_EQ(shop->PlayerItems().Contains("Toy"), c.after.has_value());
        EXPECT_EQ(shop->OwnedCount("Toy"), c.after.value_or(0));
        EXPECT_EQ(ItemsOf(*shop->CurrentPlayerInventory()), OwnedOf(*shop));
        EXPECT_EQ(changed - changedBefore, c.changes ? 1 : 0);
        EXPECT_EQ(store->SaveCount() > savesBefore, c.changes);
        // A toy that was owned before stays remembered even when its last piece is taken. A
        // refused change to an unowned toy must not unlock it.
        EXPECT_EQ(shop->CurrentPlayerInventory()->PlayerOnceOned("Toy"), c.changes || c.before.has_value());
        if (c.changes) {
            EXPECT_EQ(ItemsOf(StoredProfile()->PlayerInventory), OwnedOf(*shop));
        }
    }
}

TEST_F(ShopControllerTest, TheInventoryFollowsTheTableOrderAndRemembersEmptiedToys) {
    auto a = MakeToy({.name = "A"}), b = MakeToy({.name = "B"}), c = MakeToy({.name = "C"}),
         d = MakeToy({.name = "D"});
    GameShopConfig config;
    config.DefaultPlayerCollection = {{"", 1, a}, {"", 2, b}, {"", 1, c}};
    config.ShopPages = {Page({a, b, c, d})};
    ShopController* shop = Start(config);

    // Taking both pieces removes B from the table, so adding it again later puts it at the end,
    // behind D. A keeps its place, since its entry only grows from 1 to 3.
    shop->AddItemToPlayer(b.get(), -2);
    shop->AddItemToPlayer(d.get(), 1);
    shop->AddItemToPlayer(b.get(), 1);
    shop->AddItemToPlayer(a.get(), 2);

    const Owned expected = {{"A", 3}, {"C", 1}, {"D", 1}, {"B", 1}};
    EXPECT_EQ(OwnedOf(*shop), expected);
    const auto stored = StoredProfile();
    EXPECT_EQ(ItemsOf(stored->PlayerInventory), expected);
    // The unlocked list follows the order of first ownership and is not touched by removals: B
    // keeps its second place and is not entered twice when it comes back.
    EXPECT_EQ(stored->PlayerInventory.UnlockedItems, (std::vector<std::string>{"A", "B", "C", "D"}));

    shop->AddItemToPlayer(c.get(), -1);
    EXPECT_FALSE(shop->PlayerItems().Contains("C"));
    EXPECT_TRUE(StoredProfile()->PlayerInventory.PlayerOnceOned("C"));
    // C was owned once and still counts as locked here, because this lookup goes by what is owned
    // now. A and B come earlier on the page but are owned, so C is the first match.
    EXPECT_EQ(shop->GetFistLockedItem().get(), c.get());
}

TEST_F(ShopControllerTest, ChangesBeforeInitializationAreRefused) {
    auto toy = MakeToy({.name = "Toy"});
    // Initialize is left out on purpose of this test: the shop has a configuration but no profile,
    // so there is no inventory that a change could be written to.
    ShopController* shop = CreateShop({});
    shop->AddItemToPlayer(toy.get(), 1);
    shop->AddItemToPlayer(nullptr, 1);
    EXPECT_TRUE(shop->PlayerItems().Empty());
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(shop->BuyForCoins(*toy));
    EXPECT_EQ(shop->CurrentPlayerInventory(), nullptr);
}

// ---- catalogue ----

TEST_F(ShopControllerTest, AToyOnTwoPagesIsHeldOnceUnderTheFirstPagesEntry) {
    auto first = MakeToy({.name = "Twice", .price = 100});
    // Same name but another price and another object, so the pointer comparisons below can tell
    // which of the two entries was kept.
    auto second = MakeToy({.name = "Twice", .price = 300});
    auto other = MakeToy({.name = "Other"});
    GameShopConfig config;
    config.ShopPages = {Page({first, other}), Page({second})};
    ShopController* shop = Start(config);

    std::vector<std::string> names;
    for (const auto& [name, item] : shop->ShopItemsPool()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Twice", "Other"}));
    EXPECT_EQ(shop->GetItem("Twice").get(), first.get());
    // Both entries also share the item configuration name "Twice_Item", so the second pool has to
    // settle the duplicate in the same way, or the two lookups would answer with different
    // objects.
    EXPECT_EQ(shop->FindShopItem("Twice_Item").get(), first.get());
    EXPECT_EQ(shop->ItemsPool().Count(), 2u);
}

TEST_F(ShopControllerTest, LookupsAnswerByNameUnlockAndOwnership) {
    auto owned = MakeToy({.name = "Owned"});
    auto freeVideo = MakeToy({.name = "FreeVideo", .isFree = true, .isRewarded = true});
    auto locked = MakeToy({.name = "Locked"});
    GameShopConfig config;
    config.DefaultPlayerCollection = {{"", 1, owned}};
    config.ShopPages = {Page({owned, freeVideo, locked})};
    ShopController* shop = Start(config);

    struct Case {
        const char* name;
        bool unlocked;
    };
    // FreeVideo counts as unlocked because it is free, although the first launch does not give it
    // out. An unknown name answers false.
    for (const Case& c :
         {Case{"Owned", true}, Case{"FreeVideo", true}, Case{"Locked", false}, Case{"Nope", false}})
        EXPECT_EQ(shop->IsUnlocked(c.name), c.unlocked) << c.name;
    EXPECT_EQ(shop->GetItem("Nope"), nullptr);
    EXPECT_EQ(shop->FindShopItem("Owned"), nullptr) << "the second pool is keyed by item configuration";
    EXPECT_EQ(shop->FindShopItem("Locked_Item").get(), locked.get());

    EXPECT_EQ(shop->GetFistLockedItem().get(), freeVideo.get()) << "free but not owned";
    // Owning a toy takes it out of the search, so the answer moves on in page order and becomes
    // null once nothing unowned is left.
    shop->AddItemToPlayer(freeVideo.get(), 1);
    EXPECT_EQ(shop->GetFistLockedItem().get(), locked.get());
    shop->AddItemToPlayer(locked.get(), 1);
    EXPECT_EQ(shop->GetFistLockedItem(), nullptr);
}

// ---- purchases ----

TEST_F(ShopControllerTest, CoinPurchasesPayThePriceOnlyWhenTheCoinsSuffice) {
    struct Case {
        int32_t coins, price, perPurchase;
        bool bought;
        int32_t coinsAfter, ownedAfter;
    };
    // Coins equal to the price are enough: 200 for 200 leaves 0, while 199 for 200 is refused and
    // leaves 199. A purchase delivers the toy's amount per purchase, 2 in the second row. A price
    // of -50 is refused, since subtracting it would raise the coins from 50 to 100.
    const Case cases[] = {
        {500, 200, 1, true, 300, 1}, {200, 200, 2, true, 0, 2},  {199, 200, 1, false, 199, 0},
        {0, 0, 1, true, 0, 1},       {50, -50, 1, false, 50, 0},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        // Without this the zero-price row would get its toy from the first filling as well and end
        // with 2 owned where 1 is expected.
        Engine::PlayerPrefs::SetInt(ShopController::kFirstCollectionFillingKey, 0);
        auto toy = MakeToy({.name = "Toy", .price = c.price, .perPurchase = c.perPurchase});
        GameShopConfig config;
        config.ShopPages = {Page({toy})};
        ShopController* shop = Start(config);
        shop->ProfileSystem()->SetSoftCurrency(c.coins);

        // Starts as the opposite of the expected answer, so a callback that is never called fails
        // the test.
        bool answer = !c.bought;
        shop->Purchase(*toy, [&](bool delivered) { answer = delivered; });

        SCOPED_TRACE(testing::Message() << "coins " << c.coins << " price " << c.price);
        EXPECT_EQ(answer, c.bought);
        EXPECT_EQ(shop->ProfileSystem()->SoftCurrency(), c.coinsAfter);
        EXPECT_EQ(shop->OwnedCount("Toy"), c.ownedAfter);
        // The stored coins must match for refused purchases too, which shows that the record in
        // the store does not lag behind the profile.
        EXPECT_EQ(StoredProfile()->SoftCurrencyAmount_Property(), c.coinsAfter);
    }
}

TEST_F(ShopControllerTest, VideoPurchasesDeliverNothingWhileNoVideoCanBeShown) {
    // A price of 0 with plenty of coins would let any coin purchase succeed, so delivering nothing
    // shows that a video toy does not fall back to coins.
    auto video = MakeToy({.name = "Video", .price = 0, .isRewarded = true, .videos = 1});
    GameShopConfig config;
    config.ShopPages = {Page({video})};
    ShopController* shop = Start(config);
    shop->ProfileSystem()->SetSoftCurrency(1000);

    int answers = 0;
    bool delivered = true;
    shop->Purchase(*video, [&](bool d) {
        ++answers;
        delivered = d;
    });
    EXPECT_FALSE(ShopController::IsCanShowRewarded(ShopController::kInventoryItemPlacement));
    // The caller gets exactly one answer even though no video is shown; code waiting for it would
    // otherwise hang or act twice.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(shop->OwnedCount("Video"), 0);
    EXPECT_EQ(ShopController::GetReawardedCount(*video), 0);
    EXPECT_EQ(shop->ProfileSystem()->SoftCurrency(), 1000);
}

TEST_F(ShopControllerTest, VideoCountsAreStoredPerToyAndResetWhenTheyPayOut) {
    struct Case {
        int32_t needed;
        bool isRewarded;
        int videos, payouts, stored;
    };
    // With 3 needed, 7 videos pay out at the third and the sixth and leave 1 stored. With 1
    // needed, each video pays out and the count returns to 0. A toy that is not paid by video
    // never pays out, so its count passes the 2 needed and reaches 3.
    const Case cases[] = {
        {1, true, 3, 3, 0}, {3, true, 2, 0, 2}, {3, true, 3, 1, 0}, {3, true, 7, 2, 1}, {2, false, 3, 0, 3},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        auto toy = MakeToy({.name = "Toy", .isRewarded = c.isRewarded, .videos = c.needed});
        auto other = MakeToy({.name = "Other", .isRewarded = true, .videos = 2});
        int payouts = 0;
        // These calls are static and work on the preferences alone, so no shop or profile is
        // started here.
        for (int i = 0; i < c.videos; ++i) ShopController::AddReawardedCount(*toy, [&] { ++payouts; });
        ShopController::AddReawardedCount(*other);

        SCOPED_TRACE(testing::Message() << "needed " << c.needed << " videos " << c.videos);
        EXPECT_EQ(payouts, c.payouts);
        EXPECT_EQ(ShopController::GetReawardedCount(*toy), c.stored);
        // The default of -1 separates a stored 0 from a missing key: after a payout the count is
        // written back as 0 and the key stays.
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("REW_COUNT_Toy", -1), c.stored);
        EXPECT_EQ(ShopController::GetReawardedCount(*other), 1);
    }
}

// ---- toys on the trading table ----

Owned StakeOf(const PlayerInventory& inventory) {
    Owned out;
    for (const InventoryData& e : inventory.ItemsOnTable) out.emplace_back(e.ShopItemName, e.Amount);
    return out;
}

TEST_F(ShopControllerTest, AStakedToyLeavesTheCountsForTheTableInTheSameSaveAndComesBackOnce) {
    auto a = MakeToy({.name = "A"}), b = MakeToy({.name = "B"});
    GameShopConfig config;
    config.DefaultPlayerCollection = {{"", 2, a}};
    config.ShopPages = {Page({a, b})};
    ShopController* shop = Start(config);

    int saves = store->SaveCount();
    ASSERT_TRUE(shop->StakeItem(a.get()));
    // If the count and the stake were saved separately, a stop between the two saves would lose
    // the toy or double it.
    EXPECT_EQ(store->SaveCount(), saves + 1) << "one save carries both the count and the stake";
    auto stored = StoredProfile();
    EXPECT_EQ(ItemsOf(stored->PlayerInventory), (Owned{{"A", 1}}));
    EXPECT_EQ(StakeOf(stored->PlayerInventory), (Owned{{"A", 1}}));
    // The second stake takes the last owned A: owned goes from 1 to 0 and the table from 1 to 2,
    // so the next attempt has nothing to take.
    ASSERT_TRUE(shop->StakeItem(a.get()));
    EXPECT_FALSE(shop->StakeItem(a.get())) << "nothing left to stake";
    EXPECT_FALSE(shop->StakeItem(b.get())) << "never owned";
    EXPECT_EQ(shop->StakedCount("A"), 2);
    EXPECT_EQ(StakeOf(StoredProfile()->PlayerInventory), (Owned{{"A", 2}}));
    // Staking the last piece removes A from the owned table, but it stays remembered as once
    // owned.
    EXPECT_TRUE(StoredProfile()->PlayerInventory.PlayerOnceOned("A"));

    EXPECT_TRUE(shop->ReturnStakedItem(a.get()));
    EXPECT_TRUE(shop->ReturnStakedItem(a.get()));
    // The stake is what limits the returns: two were staked, so a third return is refused and the
    // owned count stays at 2.
    EXPECT_FALSE(shop->ReturnStakedItem(a.get())) << "a put-back of a toy no longer staked makes nothing";
    EXPECT_EQ(OwnedOf(*shop), (Owned{{"A", 2}}));
    EXPECT_TRUE(StoredProfile()->PlayerInventory.ItemsOnTable.empty());
}

TEST_F(ShopControllerTest, ARecordLoadedWithAStakeGivesTheToysBackAndClearsItInOneSave) {
    auto a = MakeToy({.name = "A"}), b = MakeToy({.name = "B"});
    GameShopConfig config;
    config.ShopPages = {Page({a, b})};
    Engine::PlayerPrefs::SetInt(ShopController::kFirstCollectionFillingKey, 0);
    // As a build without the field wrote it: loads with no stake, and nothing to save.
    Engine::PlayerPrefs::SetString(
        "profile.data", R"({"PlayerInventory":{"PlayerItems":[{"ShopItemName":"A","Amount":1}],)"
                        R"("UnlockedItems":["A","B"]},"SoftCurrencyAmount":70})");
    // Taken after the record is in place, so that saves made by the launch alone are counted.
    int saves = store->SaveCount();
    ShopController* shop = Start(config);
    EXPECT_EQ(OwnedOf(*shop), (Owned{{"A", 1}}));
    EXPECT_EQ(store->SaveCount(), saves) << "an old record without a stake is taken as it is";

    // A launch that died with two A and one B on the table.
    PlayerData died;
    died.SetSoftCurrencyAmount_Property(70);
    died.PlayerInventory.PlayerItems = {{"A", 1}};
    died.PlayerInventory.UnlockedItems = {"A", "B"};
    // The stake lists B before A, while the result below has A first: A still has an owned entry
    // that grows from 1 to 3, and B is added behind it.
    died.PlayerInventory.ItemsOnTable = {{"B", 1}, {"A", 2}};
    Engine::PlayerPrefs::SetString("profile.data", died.ToJson());
    saves = store->SaveCount();
    shop = Start(config);

    const Owned expected = {{"A", 3}, {"B", 1}};
    EXPECT_EQ(OwnedOf(*shop), expected);
    EXPECT_EQ(store->SaveCount(), saves + 1);
    const auto stored = StoredProfile();
    EXPECT_EQ(ItemsOf(stored->PlayerInventory), expected);
    EXPECT_TRUE(stored->PlayerInventory.ItemsOnTable.empty()) << "given back once, not at every launch";
    EXPECT_EQ(stored->SoftCurrencyAmount_Property(), 70);
    // A further launch on the repaired record gives the same counts. Had the stake stayed in the
    // store, A would rise to 5 and B to 2.
    EXPECT_EQ(OwnedOf(*Start(config)), expected);
}

TEST_F(ShopControllerTest, ClosingOrFailingATradeSettlesTheTableInOneSave) {
    // The player staked A twice and B once; A and B are counted on the table, the second A is
    // still in the air. The bot put C and D.
    struct Case {
        const char* name;
        bool closes;
        Owned owned;
    };
    // In the deal the counted A and B go to the bot, C and D come in, and the A in the air returns
    // to the player. In the failed trade all three staked pieces come back, giving the starting
    // counts of 2 and 1.
    const Case cases[] = {
        {"deal", true, {{"A", 1}, {"C", 1}, {"D", 1}}},
        {"fail", false, {{"A", 2}, {"B", 1}}},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        auto a = MakeToy({.name = "A"}), b = MakeToy({.name = "B"}), cc = MakeToy({.name = "C"}),
             d = MakeToy({.name = "D"});
        GameShopConfig config;
        config.DefaultPlayerCollection = {{"", 2, a}, {"", 1, b}};
        config.ShopPages = {Page({a, b, cc, d})};
        ShopController* shop = Start(config);
        // The order of the stakes matters for the setup: they empty the owned table and leave two
        // A and one B on the trading table.
        ASSERT_TRUE(shop->StakeItem(a.get()) && shop->StakeItem(b.get()) && shop->StakeItem(a.get()));

        const int saves = store->SaveCount();
        const int announced = changed;
        // Both calls name just the counted A and B. The second A is known to the shop only through
        // its stake, so settling has to clear the whole stake and not merely the toys passed in.
        if (c.closes)
            shop->CloseDeal({a.get(), b.get()}, {cc.get(), d.get()});
        else
            shop->ReturnItemsFromTable({a.get(), b.get()});

        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->SaveCount(), saves + 1);
        EXPECT_EQ(changed, announced + 1);
        EXPECT_EQ(OwnedOf(*shop), c.owned);
        const auto stored = StoredProfile();
        EXPECT_EQ(ItemsOf(stored->PlayerInventory), c.owned);
        EXPECT_TRUE(stored->PlayerInventory.ItemsOnTable.empty());
        // The drag of the toy in the air ends later: it was already settled.
        EXPECT_FALSE(shop->ReturnStakedItem(a.get()));
        EXPECT_EQ(OwnedOf(*shop), c.owned);
    }
}

TEST_F(ShopControllerTest, ATamperedInventoryIsRepairedSoThatThereIsAlwaysAToyToPlay) {
    struct Case {
        const char* name;
        std::vector<InventoryData> items, onTable;
        Owned owned;
        int dropped;  // warnings naming a dropped entry
    };
    // Entries with an unknown name or an amount below 1 are dropped, with one warning each. If no
    // table toy is left, the default collection is added: Sticker is kept with its 4 but cannot be
    // played, so Starter joins it. In the bad stake row two entries are dropped and the valid A
    // goes back to the player beside B.
    const Case cases[] = {
        {"negative amount", {{"A", -3}}, {}, {{"Starter", 2}}, 1},
        {"only an unknown toy", {{"Ghost", 5}}, {}, {{"Starter", 2}}, 1},
        {"zero and unknown beside a good toy", {{"A", 0}, {"B", 2}, {"Ghost", 1}}, {}, {{"B", 2}}, 2},
        {"a toy without a table form only", {{"Sticker", 4}}, {}, {{"Sticker", 4}, {"Starter", 2}}, 0},
        {"a bad stake", {{"B", 1}}, {{"Ghost", 1}, {"A", -1}, {"A", 1}}, {{"B", 1}, {"A", 1}}, 2},
        {"a sound record", {{"A", 1}, {"B", 2}}, {}, {{"A", 1}, {"B", 2}}, 0},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        log.Clear();
        // With the first filling marked as done, a Starter in the result can come only from the
        // repair.
        Engine::PlayerPrefs::SetInt(ShopController::kFirstCollectionFillingKey, 0);
        auto starter = MakeToy({.name = "Starter"}), a = MakeToy({.name = "A"}), b = MakeToy({.name = "B"});
        // A catalogue toy whose item is not a table toy: it gets no inventory slot.
        auto sticker = std::make_shared<ShopItemConfig>();
        // No item configuration is set, unlike in the toys from MakeToy.
        sticker->Name = "Sticker";
        GameShopConfig config;
        config.DefaultPlayerCollection = {{"", 2, starter}};
        config.ShopPages = {Page({starter, a, b, sticker})};
        PlayerData saved;
        saved.PlayerInventory.PlayerItems = c.items;
        saved.PlayerInventory.ItemsOnTable = c.onTable;
        // The spoiled record has to be in the store before Start, since the profile loads it
        // there.
        Engine::PlayerPrefs::SetString("profile.data", saved.ToJson());

        ShopController* shop = Start(config);

        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnedOf(*shop), c.owned);
        // The stored record must match as well, or the same bad entries would come back at the
        // next launch.
        EXPECT_EQ(ItemsOf(StoredProfile()->PlayerInventory), c.owned) << "the repair is saved";
        EXPECT_EQ(log.Count("dropped the saved"), c.dropped);
    }
}

}  // namespace
