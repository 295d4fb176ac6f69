/*
 * Runs the player's toy strip against a shop, a profile and a game manager built in a test world.
 * The fixture fills the catalogue, wires the components and builds the strip under a canvas, but
 * leaves it uninitialized. A test first sets what it needs, such as the game mode, then calls
 * Initialize, acts through a slot or directly on the shop, and compares the shop's counts with
 * what the slot displays. Initialize replaces the slots, so a slot pointer has to be fetched again
 * after each call.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/meta/ShopController.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// Describes one catalogue entry by what differs from an ordinary toy: left alone, the fields give
// a pop-it costing 100 coins, one per purchase. The entries are written with designated
// initializers, which must follow the order of declaration, so reordering the fields breaks them.
struct ToyDef {
    std::string name;
    ItemSortType kind = ItemSortType::POPIT;
    int32_t price = 100;
    bool isRewarded = false;
    int32_t videos = 1;
    int32_t perPurchase = 1;
};

// Builds the shop entry and its item configuration as a pair. Each kind, TECH included, gets a
// PopItItemConfig, and only ItemType tells them apart. Other names derive from the toy's:
// "Bubbles" gives the icon "Bubbles_icon", which the slot test compares with the sprite, and the
// item "Bubbles_Item".
std::shared_ptr<ShopItemConfig> MakeToy(const ToyDef& def) {
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = def.name;
    toy->Icon = def.name + "_icon";
    toy->Price = def.price;
    toy->IsRewarded = def.isRewarded;
    toy->RewardsCountPrice = def.videos;
    toy->AmountPerPurchase = def.perPurchase;
    auto item = std::make_shared<PopItItemConfig>();
    item->Name = def.name + "_Item";
    item->ItemType = def.kind;
    // The entry refers to its item both by name and by pointer, so the two are set from the same
    // object to agree.
    toy->ItemConfigName = item->Name;
    toy->ItemConfig = item;
    return toy;
}

// A toy whose item configuration is not a pop-it style one.
std::shared_ptr<ShopItemConfig> MakeOtherToy(const std::string& name) {
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = name;
    toy->Price = 10;
    // A bare ItemConfigAsset, not the PopItItemConfig on which MakeToy sets ItemType, so the strip
    // is expected to make no slot for it.
    toy->ItemConfig = std::make_shared<ItemConfigAsset>();
    toy->ItemConfig->Name = name + "_Item";
    return toy;
}

// The catalogue: one toy of each kind (two pop-its), a video toy needing three videos, and a
// toy of another configuration kind. The player starts with two "Bubbles" and one "Squeezy".
class UIPlayerInventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the profile and shop exist, so that they already find the in-memory prefs
        // when they are created.
        world.UseMemoryPrefs();
        toys["Squeezy"] = MakeToy({.name = "Squeezy", .kind = ItemSortType::SQUSH, .price = 120});
        toys["Bubbles"] = MakeToy({.name = "Bubbles", .kind = ItemSortType::POPIT, .price = 50});
        toys["Rainbow"] =
            MakeToy({.name = "Rainbow", .kind = ItemSortType::POPIT, .price = 300, .perPurchase = 2});
        toys["Dimple"] =
            MakeToy({.name = "Dimple", .kind = ItemSortType::SIMPLEDIMPLE, .isRewarded = true, .videos = 3});
        toys["Gadget"] = MakeToy({.name = "Gadget", .kind = ItemSortType::TECH, .price = 200});
        toys["Plain"] = MakeOtherToy("Plain");
        GameShopConfig config;
        // The numbers are the starting counts, on which many expectations below rest. The entries
        // are the same objects as in the toys map, so a test can hand toys[...] to the shop and
        // mean the catalogue's own toy.
        config.DefaultPlayerCollection = {{"", 2, toys["Bubbles"]}, {"", 1, toys["Squeezy"]}};
        ShopPageSettings page;
        // Listed by hand because walking the map would give alphabetical order. The tab test
        // expects Bubbles before Rainbow under the pop-it tab.
        for (const char* name : {"Squeezy", "Bubbles", "Rainbow", "Dimple", "Gadget", "Plain"})
            page.ShopItems.push_back(toys[name]);
        config.ShopPages = {page};

        // Stays open until SetUp returns, so the components, their wiring and the strip are all
        // made within one scope.
        Engine::World::BuildScope scope(world);
        profile = world.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
        shop = world.CreateGameObject("Shop")->AddComponent<ShopController>();
        shop->SetShopConfig(config);
        manager = world.CreateGameObject("GameManager")->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);
        manager->SetShopController(shop);
        LocalizationConfig texts;
        texts.SupportedLanguages = {SystemLanguage::English};
        // The one text the tests read back: "GET" alone in try-toys, or followed by the amount, as
        // in "GET 2" for Rainbow.
        texts.LocalizationStrings = {{"get", {{SystemLanguage::English, "GET"}}}};
        auto* localization = world.CreateGameObject("Localization")->AddComponent<Localization>();
        localization->SetConfig(texts);
        localization->Init();
        Engine::GameObject* canvas = Engine::UI::CreateCanvas("Canvas");
        inventory = BuildInventoryStrip(world, canvas->GetTransform());
        // Leaves the moment of initialization to each test, which may first have to choose a mode,
        // the coins or the tutorial flag.
        inventory->SetInitializeOnEnable(false);
    }

    // Finds a slot by its toy's name, passing over empty references. Returns nullptr if the strip
    // has none, which is the expected answer for "Plain". The pointer is good only until the next
    // Initialize.
    UIPlayerInventoryListItem* Slot(const std::string& name) const {
        for (const auto& slot : inventory->ListItems())
            if (slot && slot->ShopItem()->Name == name) return slot.Get();
        return nullptr;
    }
    // Reports a missing slot with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns a pointer.
    UIPlayerInventoryListItem* InitializedSlot(const std::string& name) {
        inventory->Initialize();
        UIPlayerInventoryListItem* slot = Slot(name);
        EXPECT_NE(slot, nullptr) << name;
        return slot;
    }
    static std::string CountText(UIPlayerInventoryListItem* slot) {
        return slot->ItemsAmountValue()->GetText();
    }
    static const PurchaseButton& ButtonOf(UIPlayerInventoryListItem* slot, BUTTONTYPE type) {
        for (const PurchaseButton& b : slot->PurchaseButtons())
            if (b.bType == type) return b;
        // Records the failure but still has to return a reference, so the first button stands in;
        // the slot must have at least one.
        ADD_FAILURE() << "no button";
        return slot->PurchaseButtons().front();
    }

    TestSupport::TestWorld world;
    TestSupport::LogCapture log;  // the manager has no levels configured here
    std::map<std::string, std::shared_ptr<ShopItemConfig>> toys;
    // These four point to components living in the world and own nothing. They are null until
    // SetUp runs, which happens anew for each test.
    PlayerProfileSystem* profile = nullptr;
    ShopController* shop = nullptr;
    GameManager* manager = nullptr;
    UIPlayerInventory* inventory = nullptr;
};

TEST_F(UIPlayerInventoryTest, SlotsGoUnderTheTabOfTheirKindAndOtherConfigurationsGetNone) {
    inventory->Initialize();
    world.RunFrames(1);

    const std::vector<std::pair<ItemSortType, std::vector<std::string>>> expected = {
        {ItemSortType::SQUSH, {"Squeezy"}},
        {ItemSortType::POPIT, {"Bubbles", "Rainbow"}},
        {ItemSortType::SIMPLEDIMPLE, {"Dimple"}},
        {ItemSortType::TECH, {"Gadget"}},
    };
    size_t slots = 0;
    for (const auto& [kind, names] : expected) {
        Engine::Transform* root = inventory->RootFor(kind);
        ASSERT_NE(root, nullptr);
        std::vector<std::string> found;
        // Walks the real children in order, so a wrong order, an extra slot or a child that is not
        // a slot fails here.
        for (int i = 0; i < root->ChildCount(); ++i) {
            auto* slot = root->GetChild(i)->GetGameObject()->GetComponent<UIPlayerInventoryListItem>();
            ASSERT_NE(slot, nullptr);
            found.push_back(slot->ShopItem()->Name);
        }
        EXPECT_EQ(found, names) << static_cast<int>(kind);
        slots += names.size();
    }
    // Five slots for six catalogue toys: 1 + 2 + 1 + 1 under the tabs, and none for Plain.
    EXPECT_EQ(inventory->ListItems().size(), slots);
    EXPECT_EQ(Slot("Plain"), nullptr);

    // A second initialization replaces the slots instead of adding to them.
    inventory->Initialize();
    world.RunFrames(1);
    // Still Bubbles and Rainbow; four children would mean the first round's slots had stayed.
    EXPECT_EQ(inventory->RootFor(ItemSortType::POPIT)->ChildCount(), 2);
}

TEST_F(UIPlayerInventoryTest, ShowTabShowsExactlyThatTabsRowAndAnnouncesIt) {
    inventory->Initialize();
    std::vector<Engine::GameObject*> announced;
    Engine::Subscription sub = UIPlayerInventory::OnTabRootVisible().Subscribe(
        [&](Engine::GameObject* root) { announced.push_back(root); });
    const auto& tabs = inventory->Tabs();
    ASSERT_EQ(tabs.size(), 4u);
    for (size_t chosen = 0; chosen < tabs.size(); ++chosen) {
        inventory->ShowTab(tabs[chosen].TabSection.Get());
        // Gives the icon time to reach its size before the scales are compared.
        world.RunSeconds(0.3);
        // Looks at all four tabs after each choice, so a previous tab left switched on is caught
        // as well.
        for (size_t i = 0; i < tabs.size(); ++i) {
            const bool on = i == chosen;
            EXPECT_EQ(tabs[i].Root->ActiveSelf(), on) << chosen << "/" << i;
            EXPECT_EQ(tabs[i].ActiveImage->ActiveSelf(), on);
            EXPECT_EQ(tabs[i].InActiveImage->ActiveSelf(), !on);
            EXPECT_NEAR(tabs[i].Icon->LocalScale().x, on ? 1.1f : 1.0f, 1e-4f);
        }
        ASSERT_FALSE(announced.empty());
        // Only the latest announcement counts; a repeated one does not fail the test.
        EXPECT_EQ(announced.back(), tabs[chosen].Root.Get());
    }
}

TEST_F(UIPlayerInventoryTest, TabSectionsFollowTheModeAndTheTradingTutorial) {
    struct Case {
        GameModeType mode;
        int32_t tutorialNeeded;
        bool sectionsOn;
    };
    // The order matters: the first case switches the sections off, so the second shows that
    // Initialize also switches them back on.
    for (const Case& c : {Case{GameModeType::TRADING, 1, false}, Case{GameModeType::TRADING, 0, true},
                          Case{GameModeType::UNKNOWN, 0, true}}) {
        Level::SetIsTutorialNeeded(c.tutorialNeeded);
        manager->SetCurrentGameMode(c.mode);
        inventory->Initialize();
        for (const auto& tab : inventory->Tabs())
            EXPECT_EQ(tab.TabSection->ActiveSelf(), c.sectionsOn)
                << static_cast<int>(c.mode) << c.tutorialNeeded;
    }

    // Try-toys: only the tabs not offered there go away, whatever the tutorial says.
    std::vector<UIPlayerInventory::Tab> tabs = inventory->Tabs();
    // The copied list has its own flags but refers to the same scene objects. The change therefore
    // takes effect only through SetTabs, while the copy still serves for the checks below.
    tabs[3].IsEnabledInTryToys = false;
    inventory->SetTabs(tabs);
    Level::SetIsTutorialNeeded(1);
    manager->SetCurrentGameMode(GameModeType::TRYTOYS);
    inventory->UpdateTabState();
    EXPECT_FALSE(tabs[3].TabSection->ActiveSelf());
    EXPECT_FALSE(tabs[3].Root->ActiveSelf());
    EXPECT_TRUE(tabs[0].TabSection->ActiveSelf()) << "left as it was";
}

TEST_F(UIPlayerInventoryTest, SlotsShowTheShopsCountsAndFollowChangesMadeElsewhere) {
    inventory->Initialize();
    struct Expect {
        const char* name;
        const char* count;
        // Exactly one of the three is true in each row: the counter for an owned toy, otherwise
        // the coin price or the video price, depending on how the toy is bought.
        bool counter, cash, rewarded;
        float iconBrightness;  // a toy not owned: its picture darker, never see-through
    };
    // An ASSERT inside a lambda leaves only the lambda, so a missing slot ends that round of
    // checks and the test goes on.
    auto check = [&](const std::vector<Expect>& rows, const char* when) {
        for (const Expect& e : rows) {
            UIPlayerInventoryListItem* slot = Slot(e.name);
            ASSERT_NE(slot, nullptr) << e.name;
            EXPECT_EQ(CountText(slot), e.count) << e.name << " " << when;
            EXPECT_EQ(slot->NumCounterRoot()->ActiveSelf(), e.counter) << e.name << " " << when;
            EXPECT_EQ(slot->CashRoot()->ActiveSelf(), e.cash) << e.name << " " << when;
            EXPECT_EQ(slot->RewardedRoot()->ActiveSelf(), e.rewarded) << e.name << " " << when;
            const Engine::Color icon = slot->Icon()->Color();
            EXPECT_FLOAT_EQ(icon.a, 1.0f) << e.name << " " << when;
            EXPECT_FLOAT_EQ(icon.r, e.iconBrightness) << e.name << " " << when;
            EXPECT_FLOAT_EQ(icon.g, e.iconBrightness) << e.name << " " << when;
            EXPECT_FLOAT_EQ(icon.b, e.iconBrightness) << e.name << " " << when;
            EXPECT_EQ(slot->Icon()->Sprite(), std::string(e.name) + "_icon");
        }
    };
    check({{"Bubbles", "2", true, false, false, 1.0f},
           {"Squeezy", "1", true, false, false, 1.0f},
           {"Gadget", "0", false, true, false, 0.88f},
           {"Dimple", "0", false, false, true, 0.88f}},
          "at start");
    EXPECT_EQ(Slot("Rainbow")->AmounGetForCoinsValue()->GetText(), "GET 2");
    EXPECT_EQ(Slot("Rainbow")->CoinPrice()->Value()->GetText(), "300");
    // No video counted yet out of the three the toy needs.
    EXPECT_EQ(Slot("Dimple")->RewardedPrice()->Value()->GetText(), "0/3");

    // A trade gives a toy and takes another, outside any slot.
    shop->AddItemToPlayer(toys["Gadget"].get(), 3);
    // Squeezy goes from 1 to 0 and must fall back to its coin price, while Gadget goes from 0 to 3
    // and must swap its price for the counter.
    shop->AddItemToPlayer(toys["Squeezy"].get(), -1);
    check({{"Gadget", "3", true, false, false, 1.0f}, {"Squeezy", "0", false, true, false, 0.88f}},
          "after a trade");

    // Hidden strip: no longer listening.
    inventory->DeInitialize();
    // The shop now holds four, but the text must stay at "3". The slots have to survive
    // DeInitialize for this to be read.
    shop->AddItemToPlayer(toys["Gadget"].get(), 1);
    EXPECT_EQ(CountText(Slot("Gadget")), "3");
}

TEST_F(UIPlayerInventoryTest, PickTakesOneAndPutBackReturnsItOnlyInATradingLevel) {
    struct Case {
        GameModeType mode;
        int32_t afterPick;
        int picks;
    };
    for (const Case& c : {Case{GameModeType::TRADING, 1, 1}, Case{GameModeType::TRYTOYS, 2, 0},
                          Case{GameModeType::UNKNOWN, 2, 0}}) {
        manager->SetCurrentGameMode(c.mode);
        // Initialized after the mode is set, and again for each case, since the previous case's
        // slot has been replaced.
        UIPlayerInventoryListItem* slot = InitializedSlot("Bubbles");
        // Also proves that the case before gave back what it took.
        ASSERT_EQ(shop->OwnedCount("Bubbles"), 2);
        std::vector<std::string> picked;
        Engine::Subscription sub = UIPlayerInventoryListItem::OnItemPick().Subscribe(
            [&](const ShopItemConfig& toy) { picked.push_back(toy.Name); });

        slot->G_Pick();
        EXPECT_EQ(shop->OwnedCount("Bubbles"), c.afterPick) << static_cast<int>(c.mode);
        EXPECT_EQ(CountText(slot), std::to_string(c.afterPick));
        // The count constructor: one pick gives a list with one "Bubbles", no picks an empty list.
        EXPECT_EQ(picked, std::vector<std::string>(c.picks, "Bubbles"));

        // In trading this brings 1 back to 2. In the other modes nothing was taken, so adding one
        // would wrongly give 3.
        slot->G_Putback();
        EXPECT_EQ(shop->OwnedCount("Bubbles"), 2)
            << static_cast<int>(c.mode) << ": nothing made from nothing";
        EXPECT_EQ(CountText(slot), "2");
    }
}

TEST_F(UIPlayerInventoryTest, TheLastUnitLeavesTheSlotEmptyAndNothingMoreCanBePicked) {
    manager->SetCurrentGameMode(GameModeType::TRADING);
    UIPlayerInventoryListItem* slot = InitializedSlot("Squeezy");
    int picks = 0;
    Engine::Subscription sub =
        UIPlayerInventoryListItem::OnItemPick().Subscribe([&](const ShopItemConfig&) { ++picks; });

    ASSERT_TRUE(slot->PlayerHasItem());
    slot->G_Pick();
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(slot->PlayerHasItem()) << "the drag asks this before lifting a toy";
    EXPECT_EQ(CountText(slot), "0");
    EXPECT_TRUE(slot->CashRoot()->ActiveSelf());

    slot->G_Pick();
    EXPECT_EQ(picks, 1);
    // At zero the toy's entry is gone from the player's table, not kept with a count of 0; the
    // put-back below has to create it again.
    EXPECT_FALSE(shop->PlayerItems().Contains("Squeezy"));

    slot->G_Putback();  // the drag was cancelled
    EXPECT_EQ(shop->OwnedCount("Squeezy"), 1);
    EXPECT_EQ(CountText(slot), "1");
    EXPECT_FALSE(slot->CashRoot()->ActiveSelf());

    // A toy never owned: nothing can be picked.
    UIPlayerInventoryListItem* gadget = Slot("Gadget");
    EXPECT_FALSE(gadget->PlayerHasItem());
    gadget->G_Pick();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(shop->OwnedCount("Gadget"), 0);
}

TEST_F(UIPlayerInventoryTest, CoinPurchaseNeedsThePriceAndCoinButtonsFollowTheCoins) {
    struct Case {
        int32_t coins;
        bool buttonActive;
        int32_t owned;
        int32_t coinsLeft;
    };
    // Rainbow costs 300 and gives 2.
    for (const Case& c : {Case{300, true, 2, 0}, Case{450, true, 2, 150}, Case{299, false, 0, 299}}) {
        UIPlayerInventoryListItem* slot = InitializedSlot("Rainbow");
        // The first two cases each leave two Rainbows behind, so the count is brought back to zero
        // before the next purchase.
        if (shop->OwnedCount("Rainbow") > 0)
            shop->AddItemToPlayer(toys["Rainbow"].get(), -shop->OwnedCount("Rainbow"));
        profile->SetSoftCurrency(c.coins);
        // The button is read only after frames have run, so that it can catch up with the new
        // amount of coins.
        world.RunFrames(2);
        const PurchaseButton& coins = ButtonOf(slot, BUTTONTYPE::COINS);
        EXPECT_EQ(coins.Button->Interactable(), c.buttonActive) << c.coins;
        EXPECT_EQ(coins.PriceText->Color(),
                  c.buttonActive ? coins.ActiveTextColor : coins.NotActiveTextcolor);
        EXPECT_EQ(coins.IconGraphics->Color(), c.buttonActive ? coins.ActiveIcon : coins.NotActiveIcon);

        // Called directly, past the button, so with 299 coins it is Purchase itself that must
        // refuse.
        slot->Purchase();
        EXPECT_EQ(shop->OwnedCount("Rainbow"), c.owned) << c.coins;
        EXPECT_EQ(profile->SoftCurrency(), c.coinsLeft) << c.coins;
        EXPECT_EQ(CountText(slot), std::to_string(c.owned));
        EXPECT_EQ(slot->CashRoot()->ActiveSelf(), c.owned == 0);
    }
}

TEST_F(UIPlayerInventoryTest, VideoButtonsStayInactiveAndAVideoPurchaseChangesNothingWithoutAVideo) {
    // Far more coins than any toy costs, so a lack of money cannot be why nothing is bought.
    profile->SetSoftCurrency(100000);
    UIPlayerInventoryListItem* slot = InitializedSlot("Dimple");
    world.RunFrames(3);
    // Slots of coin toys carry a video button too, and it must be inactive there as well.
    for (const auto& s : inventory->ListItems()) {
        const PurchaseButton& video = ButtonOf(s.Get(), BUTTONTYPE::REWARDED);
        EXPECT_FALSE(video.Button->Interactable()) << s->ShopItem()->Name;
        EXPECT_EQ(video.IconGraphics->Color(), video.NotActiveIcon);
    }
    slot->Purchase();
    EXPECT_EQ(shop->OwnedCount("Dimple"), 0);
    EXPECT_EQ(ShopController::GetReawardedCount(*toys["Dimple"]), 0);
    EXPECT_EQ(profile->SoftCurrency(), 100000) << "a video toy is never paid in coins";
    EXPECT_EQ(slot->RewardedPrice()->Value()->GetText(), "0/3");
    EXPECT_TRUE(slot->RewardedRoot()->ActiveSelf());
}

TEST_F(UIPlayerInventoryTest, AmountTextsReadGetWithoutNumberInTryToysAndTheBadgeHides) {
    manager->SetCurrentGameMode(GameModeType::TRYTOYS);
    UIPlayerInventoryListItem* slot = InitializedSlot("Bubbles");
    EXPECT_EQ(slot->AmounGetForCoinsValue()->GetText(), "GET");
    EXPECT_EQ(slot->AmounGetForRewardedValue()->GetText(), "GET");
    // Two Bubbles are owned, so it is the mode that hides the badge, not an empty count.
    EXPECT_FALSE(slot->NumCounterRoot()->ActiveSelf());
    EXPECT_TRUE(slot->PickButton()->Interactable()) << "a tap picks in try-toys";
    EXPECT_EQ(slot->PickButton()->TargetGraphic(), slot->Icon()) << "and the picture shows the press";

    manager->SetCurrentGameMode(GameModeType::TRADING);
    // Fetched again because initializing for the new mode replaced the slot held so far.
    slot = InitializedSlot("Bubbles");
    EXPECT_FALSE(slot->PickButton()->Interactable());
    // A switched-off button's graphic is drawn greyed: the picture is not the off button's.
    EXPECT_NE(slot->PickButton()->TargetGraphic(), slot->Icon()) << "a toy to drag does not look unusable";
    EXPECT_TRUE(slot->NumCounterRoot()->ActiveSelf());
}

TEST_F(UIPlayerInventoryTest, TheTabsStopScrollingWhileAToyIsDragged) {
    inventory->Initialize();
    // Reads the scroll state of each tab in order. The expected lists have four entries because
    // all tabs must stop, not just the pop-it tab that Bubbles came from.
    auto scrolls = [&] {
        std::vector<bool> out;
        for (const auto& tab : inventory->Tabs())
            out.push_back(tab.Root->GetComponent<Engine::ScrollRect>()->Enabled());
        return out;
    };
    inventory->OnInventoryItemPicked(Slot("Bubbles"));
    EXPECT_EQ(scrolls(), std::vector<bool>(4, false));
    // A drop may come without an item; scrolling must return on all tabs even so.
    inventory->OnInventoryItemDroped(nullptr);
    EXPECT_EQ(scrolls(), std::vector<bool>(4, true));
}

}  // namespace
