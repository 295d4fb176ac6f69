/*
 * Tests a toy's life on the trading table: how its collider, layers and masses are set up, how it
 * is dropped, shaken, scaled and collected, and how it behaves in a hand or on a joint. Most tests
 * build a Toy in the fixture's world, call the item directly and read the result from its parts;
 * the landing and zone tests let physics act on it around a LandingTable instead. Counter turns
 * the item's events into numbers. Tests that loop over cases share one world, so each toy is
 * destroyed before the next is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../flow/FlowScene.h"
#include "game/trading/Item.h"
#include "game/trading/ItemPlaceTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"

using Engine::Vector3;
using Game::Item;
using Game::ItemModelPhysics;

namespace {

constexpr int kPlayerLayer = 9;
constexpr int kBotLayer = 10;
// Differs from both owner layers, so a toy still on it shows that nothing has moved it.
constexpr int kTemplateLayer = 3;
constexpr float kStep = 0.02f;

// A mesh with `n` distinct vertices on a line (one degenerate-free triangle fan per three), so
// tests can tell meshes apart by their vertex count.
std::shared_ptr<Engine::Mesh> MeshWith(int n, float size) {
    auto mesh = std::make_shared<Engine::Mesh>();
    std::vector<Vector3> v;
    // Points run round a circle of radius size in x and z while y alternates between -size/2 and
    // size/2. With n = 8 and size 0.4, point 0 is (0.4, -0.2, 0) and point 1 about (0.28, 0.2,
    // 0.28), so the mesh is not flat.
    for (int i = 0; i < n; ++i)
        v.push_back({size * std::cos(i * 6.283f / n), (i % 2 ? 0.5f : -0.5f) * size,
                     size * std::sin(i * 6.283f / n)});
    std::vector<int> t;
    for (int i = 1; i + 1 < n; ++i) t.insert(t.end(), {0, i, i + 1});
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

// Takes the place of a squish controller and only notes which item it was given; null means Init
// was never called on it.
class RecordingSquish : public Engine::Component, public Game::IItemSquishController {
public:
    void Init(Item& item) override { initialized = &item; }
    Item* initialized = nullptr;
};

// A toy built by hand: root with body, mesh collider and Item; a child "Model" with a mesh filter
// (8 vertices) and a skinned renderer on a grandchild (6 vertices), a bubble child with its own
// body, and a particle effect child.
struct Toy {
    Engine::GameObject* root = nullptr;
    Item* item = nullptr;
    Engine::MeshCollider* collider = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::Rigidbody* bubbleBody = nullptr;
    Engine::ParticleSystem* particles = nullptr;
    RecordingSquish* squish = nullptr;
    std::shared_ptr<Engine::Mesh> filterMesh = MeshWith(8, 0.4f);
    std::shared_ptr<Engine::Mesh> skinnedMesh = MeshWith(6, 0.3f);

    // Wires a complete toy but does not run Init on the item, so each test can choose the flags
    // and configuration first. The objects belong to the world; a Toy going out of scope removes
    // none of them from it.
    Toy(Engine::World& w, ItemModelPhysics physics, bool withFilter = true, Vector3 at = {}) {
        Engine::World::BuildScope scope(w);
        root = w.CreateGameObject("Toy");
        root->GetTransform()->SetPosition(at);
        body = root->AddComponent<Engine::Rigidbody>();
        collider = root->AddComponent<Engine::MeshCollider>();
        squish = root->AddComponent<RecordingSquish>();
        item = root->AddComponent<Item>();
        item->SetBody(body);
        item->SetItemMeshCollider(collider);
        item->SetItemModelPhysics(physics);
        item->SetScaleOnTable(1.0f);
        item->SetScaleOnItemScrollBar(0.5f);
        Engine::GameObject* model = w.CreateGameObject("Model", root->GetTransform());
        if (withFilter) model->AddComponent<Engine::MeshFilter>()->SetSharedMesh(filterMesh);
        Engine::GameObject* skin = w.CreateGameObject("Skin", model->GetTransform());
        skin->AddComponent<Engine::SkinnedMeshRenderer>()->SetSharedMesh(skinnedMesh);
        Engine::GameObject* bubble = w.CreateGameObject("Bubble", root->GetTransform());
        bubbleBody = bubble->AddComponent<Engine::Rigidbody>();
        bubbleBody->SetIsKinematic(true);
        Engine::GameObject* puff = w.CreateGameObject("Puff", root->GetTransform());
        particles = puff->AddComponent<Engine::ParticleSystem>();
        // Otherwise the effect could already be playing before any landing, and the landing test
        // would prove nothing.
        particles->SetPlayOnAwake(false);
        particles->SetLoop(false);
        item->SetParticleSystem(particles);
        for (Engine::GameObject* go : {root, model, skin, bubble, puff}) go->SetLayer(kTemplateLayer);
    }
};

Game::ShopItemPtr ShopEntry(int32_t price) {
    auto config = std::make_shared<Game::PopItItemConfig>();
    config->Name = "TestToy_Item";
    config->InGamePrice = price;
    auto shop = std::make_shared<Game::ShopItemConfig>();
    shop->Name = "TestToy";
    shop->ItemConfig = config;
    return shop;
}

void ExpectLayerEverywhere(const Engine::Transform& t, int layer) {
    EXPECT_EQ(t.GetGameObject()->Layer(), layer) << t.GetGameObject()->Name();
    for (const Engine::Transform* c : t.Children()) ExpectLayerEverywhere(*c, layer);
}

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LayerMask::SetLayerName(kPlayerLayer, "PlayerItem");
        Engine::LayerMask::SetLayerName(kBotLayer, "BotItem");
    }
    TestSupport::TestWorld w;
};

// The listener keeps a pointer to this Counter, so it must not be copied or moved after Watch.
// Watching a second event replaces the first subscription.
struct Counter {
    int count = 0;
    Engine::Subscription sub;
    void Watch(Engine::Event<>& e) {
        sub = e.Subscribe([this] { ++count; });
    }
};

}  // namespace

TEST_F(ItemTest, InitBuildsTheColliderForTheKindAndSetsTheOwnersLayer) {
    struct Case {
        const char* name;
        ItemModelPhysics physics;
        bool withFilter;
        bool isPlayer;
        int expectedVertices;  // 8: the mesh filter's mesh, 6: the skinned renderer's
        bool trigger;
        bool squishInitialized;
    };
    const Case cases[] = {
        {"pop-it takes the skinned mesh as a trigger", ItemModelPhysics::Popit, true, true, 6, true, false},
        {"squish takes the skinned mesh, solid", ItemModelPhysics::Squish, true, false, 6, false, true},
        {"other prefers the mesh filter", ItemModelPhysics::Other, true, true, 8, false, false},
        {"other falls back to the skinned mesh", ItemModelPhysics::Other, false, false, 6, false, false},
    };
    for (const Case& c : cases) {
        Toy toy(w, c.physics, c.withFilter);
        // Set to the opposite of the expected value first, so the check passes only if Init writes
        // the flag, both for true and for false.
        toy.collider->SetIsTrigger(!c.trigger);
        // Only notes the owner; Init is what moves the layers, so this has to come before it.
        toy.item->MarkIsPlayerItem(c.isPlayer);
        toy.item->Init(ShopEntry(25));
        EXPECT_EQ(static_cast<int>(toy.collider->Vertices().size()), c.expectedVertices) << c.name;
        EXPECT_EQ(toy.collider->IsTrigger(), c.trigger) << c.name;
        EXPECT_EQ(toy.squish->initialized == toy.item, c.squishInitialized) << c.name;
        EXPECT_EQ(toy.item->Squish() != nullptr, c.squishInitialized) << c.name;
        ExpectLayerEverywhere(*toy.root->GetTransform(), c.isPlayer ? kPlayerLayer : kBotLayer);
        ASSERT_NE(toy.item->ItemConfig(), nullptr);
        EXPECT_EQ(toy.item->Price(), 25) << c.name;
        EXPECT_EQ(toy.item->ShopItemConfig()->Name, "TestToy");
        w.DestroyImmediate(toy.root);
    }
}

TEST_F(ItemTest, InitWithoutAConfigurationLeavesColliderAndLayers) {
    Toy toy(w, ItemModelPhysics::Popit);
    toy.item->MarkIsPlayerItem(true);
    // A null entry leaves the toy as it was built. With a configuration, this pop-it would get a
    // trigger collider of six vertices and the player layer.
    toy.item->Init(nullptr);
    EXPECT_TRUE(toy.collider->Vertices().empty());
    EXPECT_FALSE(toy.collider->IsTrigger());
    EXPECT_EQ(toy.item->ItemConfig(), nullptr);
    ExpectLayerEverywhere(*toy.root->GetTransform(), kTemplateLayer);
}

TEST_F(ItemTest, SetIsPlayerItemMovesTheWholeToyBetweenTheTwoLayers) {
    Toy toy(w, ItemModelPhysics::Other);
    toy.item->SetIsPlayerItem(true);
    ExpectLayerEverywhere(*toy.root->GetTransform(), kPlayerLayer);
    toy.item->SetIsPlayerItem(false);
    ExpectLayerEverywhere(*toy.root->GetTransform(), kBotLayer);
    EXPECT_FALSE(toy.item->IsPlayerItem());
}

TEST_F(ItemTest, PopItBubblesWeighNothingUntilTheBoardIsInTheTableZone) {
    Toy toy(w, ItemModelPhysics::Popit);
    // Three is neither of the masses expected later, so both the fall to almost nothing and the
    // reset to 1 must come from Init.
    toy.body->SetMass(3);
    toy.bubbleBody->SetMass(3);
    toy.item->Init(ShopEntry(10));
    EXPECT_LT(toy.bubbleBody->Mass(), 1e-3f);
    EXPECT_FLOAT_EQ(toy.body->Mass(), 1);
    // Five idle frames show that time alone does not restore the bubbles; the zone flag does, by
    // the next frame.
    w.RunFrames(5);
    EXPECT_LT(toy.bubbleBody->Mass(), 1e-3f);
    toy.item->SetIsInTableZone(true);
    w.RunFrames(1);
    EXPECT_FLOAT_EQ(toy.bubbleBody->Mass(), 1);
    EXPECT_FLOAT_EQ(toy.body->Mass(), 1);
}

// A drop counts as placing only when the toy is in the zone and not over the list: one event, and
// the toy is no longer movable. With both flags set the list wins, so the toy stays movable and no
// event is raised. The picked-up state ends in all four cases.
TEST_F(ItemTest, DropPlacesOnlyInsideTheTableZoneAndAwayFromTheList) {
    struct Case {
        bool overList;
        bool inZone;
        bool movable;
        int dropEvents;
    };
    const Case cases[] = {
        {false, true, false, 1}, {true, true, true, 0}, {false, false, true, 0}, {true, false, true, 0}};
    for (const Case& c : cases) {
        Toy toy(w, ItemModelPhysics::Other);
        Counter picked, dropped;
        picked.Watch(toy.item->OnPickUpItem());
        dropped.Watch(toy.item->OnDropItem());
        toy.item->PickUp();
        EXPECT_TRUE(toy.item->IsPickedUp());
        EXPECT_EQ(picked.count, 1);
        toy.item->SetIsItemOverScrollBar(c.overList);
        toy.item->SetIsInTableZone(c.inZone);
        toy.item->Drop();
        EXPECT_FALSE(toy.item->IsPickedUp());
        EXPECT_EQ(toy.item->IsMovable(), c.movable) << c.overList << c.inZone;
        EXPECT_EQ(dropped.count, c.dropEvents) << c.overList << c.inZone;
        w.DestroyImmediate(toy.root);
    }
}

TEST_F(ItemTest, ShakeOnlyOnceCountedRaisesAtOnceAndReturnsToTableScale) {
    Toy toy(w, ItemModelPhysics::Other);
    Counter shakes;
    shakes.Watch(toy.item->OnShake());
    toy.item->SetScaleOnTable(1.5f);
    // The table scale is 1.5 rather than 1, so a shake that settled back to unit scale would fail.
    toy.root->GetTransform()->SetLocalScale(Vector3::One() * 1.5f);
    toy.item->Shake();
    w.RunSeconds(0.2);
    EXPECT_EQ(shakes.count, 0);
    EXPECT_FLOAT_EQ(toy.root->GetTransform()->LocalScale().x, 1.5f);

    toy.item->AddItemInListOfPlayerItems();  // no level: only marks it counted
    EXPECT_TRUE(toy.item->IsInteractable());
    toy.item->Shake();
    // Raised inside the call, before any frame runs. The scale is still disturbed at 0.2 s and has
    // settled again by 0.7 s.
    EXPECT_EQ(shakes.count, 1);
    w.RunSeconds(0.2);
    EXPECT_NE(toy.root->GetTransform()->LocalScale(), Vector3::One() * 1.5f);
    w.RunSeconds(0.5);
    EXPECT_NEAR(toy.root->GetTransform()->LocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(toy.root->GetTransform()->LocalScale().y, 1.5f, 1e-4f);
}

// The event fires at the call, while the shrinking runs on: the scale is above 0.05 at 0.1 s and
// zero at 0.22 s, just past a fifth of a second.
TEST_F(ItemTest, CollectShrinksToNothingInAFifthOfASecondOnce) {
    Toy toy(w, ItemModelPhysics::Other);
    Counter collected;
    collected.Watch(toy.item->OnCollect());
    toy.item->CollectItem();
    EXPECT_EQ(collected.count, 1);
    w.RunSeconds(0.1);
    EXPECT_GT(toy.root->GetTransform()->LocalScale().x, 0.05f);
    w.RunSeconds(0.12);
    EXPECT_FLOAT_EQ(toy.root->GetTransform()->LocalScale().x, 0);
    // Restored by hand so that a second shrink would be visible; the repeated call leaves the
    // scale at 1 and the count at 1.
    toy.root->GetTransform()->SetLocalScale(Vector3::One());
    toy.item->CollectItem();
    w.RunSeconds(0.3);
    EXPECT_EQ(collected.count, 1);
    EXPECT_FLOAT_EQ(toy.root->GetTransform()->LocalScale().x, 1);
}

TEST_F(ItemTest, ScalesTowardsTableOrListAndReportsWhenDone) {
    Toy toy(w, ItemModelPhysics::Other);
    Engine::Transform* t = toy.root->GetTransform();
    Item* done = nullptr;
    // False selects the list scale, so the target is 0.5. The callback must still be silent at
    // 0.05 s and have run by 0.12 s.
    toy.item->DoScale(false, [&](Item& i) { done = &i; });
    w.RunSeconds(0.05);
    EXPECT_EQ(done, nullptr);
    w.RunSeconds(0.07);
    EXPECT_EQ(done, toy.item);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 0.5f);

    // Over the list already (the initial state): no change, no tween.
    t->SetLocalScale(Vector3::One() * 0.8f);
    // The scale of 0.8 matches neither target, so any tween would show. Setting the flag to the
    // value it already has starts none.
    toy.item->SetIsItemOverScrollBar(true);
    w.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 0.8f);
    // A real change of the flag does scale the toy, from 0.8 to 1.0. It is still under way at 0.15
    // s and done at 0.22 s, so it takes longer than the DoScale call above.
    toy.item->SetIsItemOverScrollBar(false);
    EXPECT_FALSE(toy.item->IsItemOverScrollBar());
    w.RunSeconds(0.15);
    EXPECT_LT(t->LocalScale().x, 1.0f);
    w.RunSeconds(0.07);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 1.0f);
    toy.item->SetIsItemOverScrollBar(true);
    w.RunSeconds(0.22);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 0.5f);
}

// A toy dropped onto a box on the given layer, through the table's placement zone above it.
struct LandingTable {
    Engine::GameObject* surface;
    Engine::GameObject* zone;
    LandingTable(Engine::World& w, int surfaceLayer) {
        // A centre at -0.5 and a height of 1 put the top face at y = 0. The zone box, centred at
        // 0.5, fills y from 0 to 1 right above it and is a trigger, so a toy falls through it and
        // comes to rest inside.
        surface = w.CreateGameObject("Surface");
        surface->GetTransform()->SetPosition({0, -0.5f, 0});
        surface->AddComponent<Engine::BoxCollider>()->SetSize({6, 1, 6});
        surface->SetLayer(surfaceLayer);
        zone = w.CreateGameObject("Zone");
        zone->GetTransform()->SetPosition({0, 0.5f, 0});
        auto* box = zone->AddComponent<Engine::BoxCollider>();
        box->SetSize({4, 1, 4});
        box->SetIsTrigger(true);
        zone->AddComponent<Game::ItemPlaceTrigger>();
    }
};

TEST_F(ItemTest, FirstLandingOnTheSurfaceLayerPlaysTheEffectOnceAndLeavesItBehind) {
    // Layer 0 is the control: the same fall onto a surface of another layer must neither play the
    // effect nor detach it.
    for (int layer : {Item::kLandingSurfaceLayer, 0}) {
        LandingTable table(w, layer);
        Toy toy(w, ItemModelPhysics::Other, true, {0, 2, 0});
        toy.item->Init(ShopEntry(5));
        w.RunSeconds(1.5, kStep);
        const bool landing = layer == Item::kLandingSurfaceLayer;
        EXPECT_EQ(toy.item->IsParticleSystemPlayed(), landing) << layer;
        EXPECT_EQ(toy.particles->IsPlaying(), landing) << layer;
        EXPECT_EQ(toy.particles->GetTransform()->Parent() == nullptr, landing) << layer;
        // A second landing plays nothing more.
        toy.particles->Stop();
        // The effect is stopped first, so if it were playing after this second fall, the landing
        // must have restarted it.
        toy.root->GetTransform()->SetPosition({0, 2, 0});
        w.RunSeconds(1.5, kStep);
        EXPECT_FALSE(toy.particles->IsPlaying()) << layer;
        // A surface left behind would lie in the same place as the next one, and its layer would
        // confuse the next case.
        w.DestroyImmediate(toy.root);
        w.DestroyImmediate(table.surface);
        w.DestroyImmediate(table.zone);
    }
}

TEST_F(ItemTest, TableZoneMarksTheToyWhileItsRootColliderIsInside) {
    LandingTable table(w, Item::kLandingSurfaceLayer);
    Toy toy(w, ItemModelPhysics::Other, true, {0, 3, 0});
    toy.item->Init(ShopEntry(5));
    EXPECT_FALSE(toy.item->IsInTableZone());
    w.RunSeconds(1.5, kStep);
    EXPECT_TRUE(toy.item->IsInTableZone());
    // Moved away from the table: out of the zone.
    toy.body->SetIsKinematic(true);
    // The body is kinematic by now, so it does not fall. x = 10 is far beyond the zone, which ends
    // at x = 2.
    toy.root->GetTransform()->SetPosition({10, 3, 0});
    w.RunSeconds(0.1, kStep);
    EXPECT_FALSE(toy.item->IsInTableZone());
}

TEST_F(ItemTest, ChildCollidersDoNotCountInTheTableZone) {
    LandingTable table(w, Item::kLandingSurfaceLayer);
    Engine::Ref<Engine::GameObject> holder = w.CreateGameObject("Holder");
    holder->GetTransform()->SetPosition({0, 0.5f, 0});
    holder->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    Item* item = holder->AddComponent<Item>();
    Engine::GameObject* child = w.CreateGameObject("Part", holder->GetTransform());
    // The small box lies at the centre of the zone and under the holder's body, but it sits on a
    // child object, so the item is not marked.
    child->AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    w.RunSeconds(0.2, kStep);
    EXPECT_FALSE(item->IsInTableZone());
    // The same toy with its collider on the root counts.
    holder->AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    w.RunSeconds(0.2, kStep);
    EXPECT_TRUE(item->IsInTableZone());
}

TEST_F(ItemTest, DraggedByHandBecomesKinematicChildOfTheHand) {
    Toy toy(w, ItemModelPhysics::Other);
    // The constructor left the bubble kinematic; clearing that first means the later true must
    // come from being dragged.
    toy.bubbleBody->SetIsKinematic(false);
    Engine::GameObject* hand = w.CreateGameObject("Hand");
    hand->GetTransform()->SetPosition({1, 2, 3});
    Game::IHandHeldItem& held = *toy.item;
    held.SetIsDraggedByHand(hand->GetTransform());
    EXPECT_TRUE(toy.body->IsKinematic());
    EXPECT_TRUE(toy.bubbleBody->IsKinematic());
    EXPECT_EQ(toy.root->GetTransform()->Parent(), hand->GetTransform());
    held.SetIsKinematic(false);
    EXPECT_FALSE(toy.body->IsKinematic());
    EXPECT_FALSE(toy.bubbleBody->IsKinematic());
    Counter picked, dropped;
    picked.Watch(toy.item->OnPickUpItem());
    dropped.Watch(toy.item->OnDropItem());
    held.RaisePickUpItem();
    held.RaiseDropItem();
    EXPECT_EQ(picked.count, 1);
    EXPECT_EQ(dropped.count, 1);
    EXPECT_FALSE(toy.item->IsPickedUp());  // the hands' notifications change no state
}

TEST_F(ItemTest, JointToTheConnectPointIsReplacedWhenCarriedAgain) {
    Toy toy(w, ItemModelPhysics::Other);
    Engine::GameObject* point = w.CreateGameObject("ConnectPoint");
    auto* pointBody = point->AddComponent<Engine::Rigidbody>();
    pointBody->SetIsKinematic(true);
    toy.item->FixItemWithSpringJoint(pointBody, 100);
    ASSERT_NE(toy.item->Joint(), nullptr);
    EXPECT_EQ(toy.item->Joint()->ConnectedBody(), pointBody);
    EXPECT_FALSE(toy.item->Joint()->EnablePreprocessing()) << "a carried toy is not pre-stiffened";
    // A second call replaces the first joint instead of adding another; after a frame the root
    // holds exactly one.
    toy.item->FixItemWithSpringJoint(pointBody, 100);
    w.RunFrames(1);
    EXPECT_EQ(toy.root->GetComponents<Engine::FixedJoint>().size(), 1u);
}

TEST_F(ItemTest, DestroyedToyTakesItsDetachedEffectAlong) {
    Toy toy(w, ItemModelPhysics::Other);
    // Once detached, the effect is no longer below the root, so destroying the root does not reach
    // it through the hierarchy and it has to be removed separately. The Ref turns false when its
    // object is gone.
    toy.particles->GetTransform()->SetParent(nullptr, true);  // as after landing
    Engine::Ref<Engine::GameObject> puff = toy.particles->GetGameObject();
    w.Destroy(toy.root);
    w.RunFrames(2);
    EXPECT_FALSE(puff);
}

TEST(ItemExchange, CountingAToyAddsItsPriceToThePlayersSide) {
    FlowTest::FlowScene s;
    s.Build({.config = FlowTest::FlowScene::Levels({"P0"}, {})});
    s.manager->StartGame();
    Game::ExchangeController* exchange = s.CurrentLevel()->GetExchangeController();
    ASSERT_NE(exchange, nullptr);
    Toy a(s.world, ItemModelPhysics::Other);
    Toy b(s.world, ItemModelPhysics::Other);
    a.item->Init(ShopEntry(40));
    b.item->Init(ShopEntry(15));
    // With a level running, the same call also puts the toy on the player's side of the exchange.
    // The prices add up to 40 + 15 = 55 and the toys are listed in the order counted, while the
    // bot's side stays at 0.
    a.item->AddItemInListOfPlayerItems();
    b.item->AddItemInListOfPlayerItems();
    EXPECT_EQ(exchange->CurrentPlayerValue(), 55);
    ASSERT_EQ(exchange->PlayerItemsOnTable().size(), 2u);
    EXPECT_EQ(exchange->PlayerItemsOnTable()[0].Get(), a.item);
    EXPECT_EQ(exchange->CurrentBotValue(), 0);
    EXPECT_TRUE(a.item->IsInteractable());
}
