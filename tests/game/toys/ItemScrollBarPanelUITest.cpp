#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/meta/ShopItemConfig.h"
#include "game/toys/ItemScrollBarPanelUI.h"
#include "game/trading/Item.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::Vector3;

namespace {

Game::ShopItemPtr Entry(const std::string& name, bool popIt) {
    auto shop = std::make_shared<Game::ShopItemConfig>();
    shop->Name = name;
    if (popIt) {
        auto config = std::make_shared<Game::PopItItemConfig>();
        config->Name = name + "_Item";
        config->TemplateName = "Toy_" + name;
        shop->ItemConfig = config;
    } else {
        auto other = std::make_shared<Game::ItemConfigAsset>();
        other->Name = name + "_Other";
        shop->ItemConfig = other;
    }
    return shop;
}

// A strip under a scroll view: cells made from "Cell" (a holder for the copy and a count
// badge), toys from "Toy_<name>" (a body, a mesh collider and an Item, scale 0.5).
struct Strip {
    TestSupport::TestWorld world;
    ItemScrollBarPanelUI* panel = nullptr;
    Engine::ScrollRect* scroll = nullptr;

    Strip() {
        world.RegisterTemplate("Cell", [](Engine::World& w) {
            Engine::GameObject* go = w.CreateGameObject("Cell");
            auto* cell = go->AddComponent<ItemCell>();
            Engine::GameObject* holder = w.CreateGameObject("Holder", go->GetTransform());
            holder->GetTransform()->SetLocalPosition({0, 0.5f, 0});
            cell->SetItemHolder(holder->GetTransform());
            Engine::GameObject* badge = w.CreateGameObject("Badge", go->GetTransform());
            cell->SetNumberOfItemsPanel(badge);
            cell->SetNumberOfItems(badge->AddComponent<Engine::Text>());
            return go;
        });
        for (const char* name : {"A", "B", "C"})
            world.RegisterTemplate(std::string("Toy_") + name, [name](Engine::World& w) {
                Engine::GameObject* go = w.CreateGameObject(std::string("built_") + name);
                go->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
                auto* item = go->AddComponent<Item>();
                item->SetBody(go->AddComponent<Engine::Rigidbody>());
                item->SetItemMeshCollider(go->AddComponent<Engine::MeshCollider>());
                return go;
            });
        Engine::GameObject* root = world.CreateGameObject("Strip");
        scroll = root->AddComponent<Engine::ScrollRect>();
        Engine::GameObject* holder = world.CreateGameObject("Items", root->GetTransform());
        panel = root->AddComponent<ItemScrollBarPanelUI>();
        panel->SetItemsHolder(holder->GetTransform());
        panel->SetItemCellTemplate("Cell");
        panel->SetScrollRect(scroll);
    }

    // Owned in this order: C ×1, X (not a pop-it toy) ×4, A ×3, Gone (not in the catalogue) ×2, B ×2.
    void InitDefault() {
        NamedTable<int32_t> owned;
        for (auto [name, count] : std::vector<std::pair<std::string, int32_t>>{
                 {"C", 1}, {"X", 4}, {"A", 3}, {"Gone", 2}, {"B", 2}})
            owned.TryAdd(name, count);
        NamedTable<ShopItemPtr> catalogue;
        for (const char* name : {"A", "B", "C"}) catalogue.TryAdd(name, Entry(name, true));
        catalogue.TryAdd("X", Entry("X", false));
        panel->Init(owned, catalogue);
        world.RunFrames(1);
    }

    ItemCell* CellOf(const std::string& toy) const {
        for (const auto& ref : panel->Cells())
            if (ItemCell* c = ref.Get(); c && c->CurrentItem() && c->CurrentItem()->ShopItemConfig()->Name == toy)
                return c;
        return nullptr;
    }
};

}  // namespace

// One cell per owned pop-it toy, in the owned order, under the holder; each holds a copy of
// its toy named after the template, linked to its shop entry, growing from nothing to its own
// scale over a quarter second; the badge shows the count only from 2 up.
TEST(ItemScrollBarPanelUI, InitMakesACellPerOwnedPopItToyInOrderWithItsCopyAndBadge) {
    Strip strip;
    strip.InitDefault();
    struct Case {
        const char* toy;
        int32_t count;
        bool badge;
    } cases[] = {{"C", 1, false}, {"A", 3, true}, {"B", 2, true}};
    ASSERT_EQ(strip.panel->Cells().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ItemCell* cell = strip.panel->Cells()[i].Get();
        ASSERT_NE(cell, nullptr) << c.toy;
        EXPECT_EQ(cell->GetTransform()->Parent()->GetGameObject()->Name(), "Items") << c.toy;
        ASSERT_NE(cell->CurrentItem(), nullptr) << c.toy;
        Item* item = cell->CurrentItem();
        EXPECT_EQ(item->ShopItemConfig()->Name, c.toy);
        ASSERT_NE(item->ItemConfig(), nullptr) << c.toy;
        EXPECT_EQ(item->GetGameObject()->Name(), std::string("Toy_") + c.toy);
        EXPECT_EQ(item->GetTransform()->Parent(), cell->ItemHolder()) << c.toy;
        EXPECT_TRUE(item->IsPlayerItem()) << c.toy;
        EXPECT_EQ(cell->CurrentItemsCount(), c.count) << c.toy;
        EXPECT_EQ(cell->NumberOfItems()->GetText(), std::to_string(c.count)) << c.toy;
        EXPECT_EQ(cell->NumberOfItemsPanel()->ActiveSelf(), c.badge) << c.toy;
        EXPECT_LT(item->GetTransform()->LocalScale().x, 0.5f) << c.toy << ": still growing";
    }
    strip.world.RunSeconds(0.3);
    for (const auto& ref : strip.panel->Cells())
        EXPECT_NEAR(ref.Get()->CurrentItem()->GetTransform()->LocalScale().x, 0.5f, 1e-5f);
}

// Picking a copy up stops the scrolling and dropping it on the table starts it again. The
// count goes down: with more left a fresh copy takes the dropped one's place (the dropped one
// stays where it was put and no longer counts), the last one shrinks its cell away.
TEST(ItemScrollBarPanelUI, ADropLowersTheCountAndRespawnsOrRemovesTheCell) {
    Strip strip;
    strip.InitDefault();
    ItemCell* a = strip.CellOf("A");
    ASSERT_NE(a, nullptr);
    Item* first = a->CurrentItem();
    first->OnPickUpItem().Invoke();
    EXPECT_FALSE(strip.scroll->Enabled());
    first->OnDropItem().Invoke();
    EXPECT_TRUE(strip.scroll->Enabled());
    EXPECT_EQ(a->CurrentItemsCount(), 2);
    ASSERT_NE(a->CurrentItem(), nullptr);
    EXPECT_NE(a->CurrentItem(), first);
    EXPECT_EQ(a->NumberOfItems()->GetText(), "2");
    EXPECT_TRUE(a->NumberOfItemsPanel()->ActiveSelf());
    // The copy given away raises its events again: the cell does not count it twice.
    first->OnDropItem().Invoke();
    EXPECT_EQ(a->CurrentItemsCount(), 2);

    a->CurrentItem()->OnDropItem().Invoke();
    EXPECT_EQ(a->CurrentItemsCount(), 1);
    EXPECT_FALSE(a->NumberOfItemsPanel()->ActiveSelf()) << "no badge below 2";
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());

    // The last one: the cell shrinks over 0.2 s, then switches off.
    a->CurrentItem()->OnDropItem().Invoke();
    EXPECT_EQ(a->CurrentItemsCount(), 0);
    strip.world.RunSeconds(0.1);
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    EXPECT_GT(a->GetTransform()->LocalScale().x, 0.0f);
    strip.world.RunSeconds(0.15);
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(a->GetTransform()->LocalScale(), Vector3::Zero());
}

// A copy dropped back onto the strip flies home over 0.2 s, turns back to how it was spawned,
// goes back under the cell's holder and the scrolling comes back; the count is unchanged.
TEST(ItemScrollBarPanelUI, ACopyDroppedOnTheStripGoesBackToItsCell) {
    Strip strip;
    strip.InitDefault();
    strip.world.RunSeconds(0.3);
    ItemCell* b = strip.CellOf("B");
    ASSERT_NE(b, nullptr);
    Item* item = b->CurrentItem();
    item->OnPickUpItem().Invoke();
    item->SetIsKinematic(true);  // held, as the hand holds it
    item->GetTransform()->SetParent(nullptr);
    item->GetTransform()->SetPosition({3, 2, 1});
    item->GetTransform()->SetEulerAngles({0, 90, 0});
    ASSERT_TRUE(item->OnDropItemOnScrollBar());
    item->OnDropItemOnScrollBar()(*item);
    strip.world.RunSeconds(0.1);
    EXPECT_FALSE(strip.scroll->Enabled()) << "still on its way";
    strip.world.RunSeconds(0.15);
    EXPECT_TRUE(strip.scroll->Enabled());
    EXPECT_EQ(item->GetTransform()->Parent(), b->ItemHolder());
    EXPECT_LT(Vector3::Distance(item->GetTransform()->Position(), b->ItemHolder()->Position()), 1e-4f);
    EXPECT_LT(Vector3::Distance(item->GetTransform()->EulerAngles(), b->ItemSpawnRot()), 1e-2f);
    EXPECT_EQ(b->CurrentItemsCount(), 2);
    EXPECT_EQ(b->CurrentItem(), item);
}

// Fixing the panel switches the scrolling off and unfixing it on; the strip shows and hides on
// request until it is hidden for the recorder, after which it stays hidden.
TEST(ItemScrollBarPanelUI, FixingStopsScrollingAndHidingForTheRecorderIsForGood) {
    Strip strip;
    for (bool fix : {true, false, true, false}) {
        strip.panel->SetIsFixPanel(fix, nullptr);
        EXPECT_EQ(strip.scroll->Enabled(), !fix);
    }
    Engine::GameObject* go = strip.panel->GetGameObject();
    strip.panel->SetActiveState(false);
    EXPECT_FALSE(go->ActiveSelf());
    strip.panel->SetActiveState(true);
    EXPECT_TRUE(go->ActiveSelf());
    strip.panel->HideForRecorder();
    EXPECT_TRUE(strip.panel->IsHideForRecorder());
    EXPECT_FALSE(go->ActiveSelf());
    strip.panel->SetActiveState(true);
    EXPECT_FALSE(go->ActiveSelf());
}
