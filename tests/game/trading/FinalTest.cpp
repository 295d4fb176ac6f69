/*
 * Plays the end of a level with real toys, traders and camera, and checks the final sequence, who
 * owns the toys afterwards, and the wall zone that pushes toys. A FinalTable builds and starts the
 * level; tests put toys on it and then either close the deal, which starts the sequence, or fail
 * the level. Time is advanced in steps, and positions, collected flags and event counts are read
 * at chosen moments. The wall zone test needs no level and uses a small world of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/FlowScene.h"
#include "game/meta/ShopController.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/Final.h"
#include "game/trading/HandsController.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"
#include "game/trading/TestTable.h"
#include "game/trading/WallForceZone.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"

using namespace FlowTest;

namespace {

// Starting height of the toys; the lift in the final sequence is measured from here.
constexpr float kTableY = 1.0f;

// A trading table with both traders (buttons and hands each), the level camera and the final
// sequence with its pivot at the table's centre on the floor; the shop knows two toys, neither
// owned: "Prize" (the bot's) and "Mine" (the player's).
struct FinalTable {
    FlowScene s;
    Level* level = nullptr;
    ExchangeController* exchange = nullptr;
    Final* final = nullptr;
    std::shared_ptr<ShopItemConfig> prize, mine;
    int wins = 0, fails = 0, prepared = 0;
    Engine::Subscription preparedSub;

    // The order matters: the shop is filled and the level template registered before Build, which
    // needs both, and the event handlers are attached before StartGame so that they see the whole
    // game. The handlers capture this, so a FinalTable has to stay at one address.
    explicit FinalTable(int tutorial) {
        Engine::LayerMask::SetLayerName(10, "PlayerItem");
        Engine::LayerMask::SetLayerName(11, "BotItem");
        GameShopConfig shop;
        shop.ShopPages.emplace_back();
        prize = AddShopToy(shop, "Prize", 300);
        mine = AddShopToy(shop, "Mine", 200);
        s.world.RegisterTemplate("FinalTable", [](Engine::World& w) { return BuildLevel(w); });
        s.Build({.config = FlowScene::Levels({"FinalTable"}, {}),
                 .tutorial = tutorial,
                 .registerLevels = false,
                 .shop = shop});
        level = s.CurrentLevel();
        exchange = level->GetExchangeController();
        final = level->GetFinal();
        level->OnLevelWin().SubscribeForever([this] { ++wins; });
        level->OnLevelFail().SubscribeForever([this] { ++fails; });
        preparedSub = Final::OnPrepareToFinal().Subscribe([this] { ++prepared; });
        s.world.RunFrames(1);
        s.manager->StartGame();
        s.world.RunFrames(1);
    }

    static std::shared_ptr<ShopItemConfig> AddShopToy(GameShopConfig& shop, const std::string& name,
                                                      int price) {
        auto toy = std::make_shared<ShopItemConfig>();
        toy->Name = name;
        // Two different prices: this one is the same for both toys, while the price argument goes
        // into the item config as InGamePrice.
        toy->Price = 100;
        toy->IsFree = false;
        auto config = std::make_shared<PopItItemConfig>();
        config->Name = name + "_Item";
        config->InGamePrice = price;
        toy->ItemConfigName = config->Name;
        toy->ItemConfig = config;
        // The page holds names and configs in two parallel lists, so both grow together and an
        // index means the same toy in each.
        shop.ShopPages[0].ShopItemNames.push_back(name);
        shop.ShopPages[0].ShopItems.push_back(toy);
        return toy;
    }

    // A real toy lying on a side of the table, counted by the exchange.
    Item* PutToy(bool playerSide, const std::shared_ptr<ShopItemConfig>& config, float x) {
        Engine::GameObject* go = s.world.CreateGameObject(config->Name);
        // The player's side is at negative z and the bot's at positive z, equally far from the
        // pivot, so that a half turn swaps the two sides.
        go->GetTransform()->SetPosition({x, kTableY, playerSide ? -0.45f : 0.45f});
        auto* body = go->AddComponent<Engine::Rigidbody>();
        auto* item = go->AddComponent<Item>();
        item->SetBody(body);
        item->MarkIsPlayerItem(playerSide);
        item->Init(config);
        if (playerSide)
            exchange->AddItemOnPlayerSide(*item, item->Price());
        else
            exchange->AddItemOnBotSide(*item, item->Price());
        return item;
    }

    // The second accept closes the deal, and the final sequence starts inside that call. Tests can
    // therefore check the started state right away, without running a frame.
    void CloseDeal() {
        exchange->OnPlayerPressButton(ButtonType::Accept);
        exchange->OnBotPressButton(ButtonType::Accept);
    }

    // Builds the level by hand as the template for "FinalTable". The logic components sit together
    // on the root and the positions they need are child objects, so one instance holds the whole
    // level. The references are set here one by one, since no prefab supplies them.
    static Engine::GameObject* BuildLevel(Engine::World& w) {
        Engine::GameObject* root = w.CreateGameObject("FinalTable");
        Engine::Transform* rt = root->GetTransform();
        auto* level = root->AddComponent<Level>();
        auto* stage = root->AddComponent<LevelStage>();
        auto* exchange = root->AddComponent<ExchangeController>();
        auto* timer = root->AddComponent<LevelTimer>();
        auto* cameras = root->AddComponent<CameraManager>();
        auto* player = root->AddComponent<Player>();
        auto* bot = root->AddComponent<BotController>();
        auto* final = root->AddComponent<Final>();
        TradingTests::AddTestTraders(w, rt, player, bot);
        // Makes a named child of the root at the given world position and returns its transform,
        // the form in which the setters below take their points.
        auto point = [&](const char* n, Engine::Vector3 p) {
            Engine::GameObject* go = w.CreateGameObject(n, rt);
            go->GetTransform()->SetPosition(p);
            return go->GetTransform();
        };
        bot->SetItemSpawnPos(point("Spawn", {2, 1.3f, 1}));
        bot->SetItemPlaceByHandPos(point("Place", {0, 1.3f, 0.5f}));
        Engine::GameObject* cam = w.CreateGameObject("LevelCamera", rt);
        cameras->SetCamera(cam->AddComponent<Engine::Camera>());
        cameras->SetMenuCamPos(point("MenuPos", kMenuPose));
        cameras->SetGameplayCamPos(point("GameplayPos", kGameplayPose));
        cameras->SetFinalCamPos(point("FinalPos", kFinalPose));
        // A half turn about this point takes (x, z) to (-x, -z), so the bot's toy at (0.3, 0.45)
        // ends at (-0.3, -0.45), on the player's side.
        final->SetItemRotationPoint(point("ItemRotationPoint", {0, 0, 0}));
        Engine::GameObject* particles = w.CreateGameObject("WinParticles", rt);
        level->SetStages({stage});
        level->SetExchangeController(exchange);
        level->SetLevelTimer(timer);
        level->SetBotController(bot);
        level->SetCameraManager(cameras);
        level->SetCamera(cam);
        level->SetParticleSystems({particles});
        level->SetFinal(final);
        return root;
    }
};

Engine::Vector3 CameraPosition(const FinalTable& t) {
    return t.level->GetCameraManager()->GetCamera()->GetTransform()->Position();
}

}  // namespace

TEST(FinalSequence, LiftsTurnsAndSweepsTheToysThenWinsOnceAtTwoSeconds) {
    struct Case {
        int tutorial;
        bool playerToy;  // false: the bot accepted an empty offer
    };
    // The rows cover a normal deal, the same deal with the tutorial flag set, and a deal in which
    // the player put nothing on the table.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "tutorial " << c.tutorial << ", player toy " << c.playerToy);
        FinalTable t(c.tutorial);
        Item* given = c.playerToy ? t.PutToy(true, t.mine, -0.3f) : nullptr;
        Item* won = t.PutToy(false, t.prize, 0.3f);
        Engine::Transform* pivot = t.final->ItemRotationPoint();
        t.CloseDeal();
        EXPECT_EQ(t.prepared, 1);
        EXPECT_TRUE(t.final->IsStarted());
        EXPECT_TRUE(t.level->ParticleSystems()[0].Get()->ActiveSelf()) << "win particles on";
        // The toy given by the player is null in the row with the empty offer, so it is skipped.
        // The others must hang under the pivot and be kinematic, or physics would work against the
        // pivot's motion.
        for (Item* toy : {given, won}) {
            if (!toy) continue;
            EXPECT_EQ(toy->GetTransform()->Parent(), pivot);
            EXPECT_TRUE(toy->Body()->IsKinematic());
        }

        // The lift is over by now: the pivot has risen from 0 to 0.3, and the toy with it from 1.0
        // to 1.3.
        t.s.world.RunSeconds(0.32);
        EXPECT_NEAR(pivot->Position().y, 0.3f, 1e-3f);
        EXPECT_NEAR(won->GetTransform()->Position().y, kTableY + 0.3f, 1e-3f) << "the toys ride the pivot";
        t.s.world.RunSeconds(0.7);  // 1.02 s
        // A half turn may be reported as 180 or as -180 degrees, hence the absolute value.
        EXPECT_NEAR(std::abs(pivot->EulerAngles().y), 180.0f, 0.5f);
        EXPECT_NEAR(won->GetTransform()->Position().z, -0.45f, 2e-2f) << "turned to the player's side";
        EXPECT_NEAR(CameraPosition(t).y, kFinalPose.y, 1e-3f) << "the camera reached its final pose in 1 s";
        // Still uncollected after the turn, which shows that the sweep of the hands comes later
        // than the lift and the rotation.
        EXPECT_FALSE(won->IsCollected());
        t.s.world.RunSeconds(0.3);  // 1.32 s
        // The pivot is back on the floor before the hands reach the toys.
        EXPECT_NEAR(pivot->Position().y, 0.0f, 1e-3f);
        t.s.world.RunSeconds(0.58);  // 1.9 s: the sweeps reached the toys and shrank them
        EXPECT_TRUE(won->IsCollected()) << "the player's hands took the bot's toy";
        if (given) {
            EXPECT_TRUE(given->IsCollected()) << "the bot's hands took the player's toy";
        }
        // No win yet at 1.9 s and exactly one at 2.05 s, which pins the win to about two seconds
        // after the deal.
        EXPECT_EQ(t.wins, 0);
        EXPECT_FALSE(t.level->IsLevelWinHandled());
        t.s.world.RunSeconds(0.15);  // 2.05 s
        EXPECT_EQ(t.wins, 1);
        EXPECT_TRUE(t.exchange->PlayerItemsOnTable().empty() && t.exchange->BotItemsOnTable().empty());
        t.final->ActivateFinalLogic();  // the show runs once
        // Three more seconds are longer than the whole sequence, so a second run would have had
        // time to raise a second win.
        t.s.world.RunSeconds(3);
        EXPECT_EQ(t.wins, 1);
        EXPECT_EQ(t.prepared, 1);
        EXPECT_EQ(t.fails, 0);
        // Must read 0 in the row that started with 1 as well, so winning ends the tutorial.
        EXPECT_EQ(Level::IsTutorialNeeded(), 0);
    }
}

TEST(FinalSequence, TheBotsToysJoinThePlayersCollectionAndProfileAndThePlayersGoToTheBot) {
    FinalTable t(0);
    t.PutToy(true, t.mine, -0.3f);
    Item* won = t.PutToy(false, t.prize, 0.3f);
    ASSERT_EQ(t.s.shop->OwnedCount("Prize"), 0);
    t.CloseDeal();
    // Checked before any time passes: the toy becomes collectable and counts as owned when the
    // deal closes, not when the hands take it.
    EXPECT_TRUE(won->IsCanCollectItem());
    EXPECT_EQ(t.s.shop->OwnedCount("Prize"), 1) << "given as the deal closes";
    // Runs past the win at two seconds, so a second grant at the end of the sequence would show as
    // a count of 2.
    t.s.world.RunSeconds(2.5);
    ASSERT_EQ(t.wins, 1);
    EXPECT_EQ(t.s.shop->OwnedCount("Prize"), 1) << "given once";
    EXPECT_EQ(t.s.shop->OwnedCount("Mine"), 0) << "the traded toy is not given back";
    const PlayerInventory* inventory = t.s.shop->CurrentPlayerInventory();
    ASSERT_NE(inventory, nullptr);
    // Stays 0 if the profile has no entry for the toy, so a missing entry fails the check below
    // just as a wrong amount does.
    int32_t inProfile = 0;
    for (const InventoryData& entry : inventory->PlayerItems)
        if (entry.ShopItemName == "Prize") inProfile = entry.Amount;
    EXPECT_EQ(inProfile, 1);
    EXPECT_TRUE(inventory->PlayerOnceOned("Prize"));
}

TEST(FinalSequence, OnAFailThePlayersToysComeBackAndAllToysOnTheTableGo) {
    for (bool isLeave : {false, true}) {
        FinalTable t(0);
        Item* mine = t.PutToy(true, t.mine, -0.3f);
        Item* theirs = t.PutToy(false, t.prize, 0.3f);
        // The toys are destroyed below, which would leave raw pointers dangling. A Ref reads as
        // null once its object is gone, so it can be checked afterwards.
        Engine::Ref<Item> mineRef(mine), theirsRef(theirs);
        // The player's toy is back in the shop's count as soon as this returns, whether or not the
        // player left, while the bot's toy is not granted. The objects themselves are checked one
        // frame later, to give their destruction time to finish.
        t.level->FailLevel(isLeave);
        EXPECT_EQ(t.s.shop->OwnedCount("Mine"), 1) << isLeave;
        EXPECT_EQ(t.s.shop->OwnedCount("Prize"), 0) << isLeave;
        t.s.world.RunFrames(1);
        EXPECT_EQ(mineRef.Get(), nullptr);
        EXPECT_EQ(theirsRef.Get(), nullptr);
        EXPECT_TRUE(t.exchange->PlayerItemsOnTable().empty() && t.exchange->BotItemsOnTable().empty());
        EXPECT_FALSE(t.final->IsStarted());
        // A repeated fail must neither return the toy again, which would make the count 2, nor
        // raise the event again.
        t.level->FailLevel(isLeave);  // handled once
        EXPECT_EQ(t.s.shop->OwnedCount("Mine"), 1);
        EXPECT_EQ(t.fails, 1);
    }
}

// The zone is set up for the player's side, so one of the three bodies may gain speed: the one
// with an Item marked as the player's. The plain body shows that an object without an Item is left
// alone.
TEST(WallForceZone, PushesOnlyTheMatchingTradersDynamicToys) {
    struct Case {
        const char* what;
        bool hasItem;
        bool isPlayerItem;
        bool pushed;
    };
    const Case cases[] = {
        {"player's toy", true, true, true},
        {"bot's toy", true, false, false},
        {"not a toy", false, false, false},
    };
    for (const Case& c : cases) {
        TestSupport::TestWorld world;
        Engine::GameObject* wall = world.CreateGameObject("Wall");
        auto* volume = wall->AddComponent<Engine::BoxCollider>();
        // Wall and toy both start at the origin, so the toy has 2 units to the edge. At 5 m/s^2 it
        // covers about 0.6 in half a second and stays inside the zone for the whole run.
        volume->SetSize({4, 4, 4});
        // A trigger reports the overlap without a collision response, so the speed measured below
        // comes from the zone's force alone.
        volume->SetIsTrigger(true);
        auto* zone = wall->AddComponent<WallForceZone>();
        zone->SetIsWallPlayer(true);
        zone->SetWorldDirection({0, 0, -1});
        zone->SetForceToAdd(5);
        // Acceleration mode ignores mass, so the expected speed does not depend on the body's
        // mass.
        zone->SetForceMode(Engine::ForceMode::Acceleration);

        Engine::GameObject* toy = world.CreateGameObject("Toy");
        toy->AddComponent<Engine::SphereCollider>();
        auto* body = toy->AddComponent<Engine::Rigidbody>();
        // With gravity on, the toy would pick up speed along y and break the check that only the
        // wall's direction is affected.
        body->SetUseGravity(false);
        if (c.hasItem) toy->AddComponent<Item>()->MarkIsPlayerItem(c.isPlayerItem);
        world.RunSeconds(0.5);
        const Engine::Vector3 v = body->Velocity();
        if (c.pushed) {
            // 5 m/s^2 for about half a second, along the wall's direction only.
            EXPECT_LT(v.z, -2.0f) << c.what;
            EXPECT_GT(v.z, -3.0f) << c.what;
        } else {
            EXPECT_NEAR(v.z, 0.0f, 1e-4f) << c.what;
        }
        EXPECT_NEAR(v.x, 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, 0.0f, 1e-4f) << c.what;
    }
}
