/*
 * Drives the drag system with simulated pointer input on a started level and checks whether a
 * press picks a toy up, shakes it, collects it or does nothing. SetUp builds the system, its
 * connect point and one toy made from a visible inventory slot. Each test first puts the toy in
 * the state it needs, then moves and presses the pointer at the toy's place on the screen. Frames
 * are run between input and checks, because the system reacts during the frame and not inside the
 * pointer call.
 */
#include <gtest/gtest.h>

#include "LevelBoot.h"
#include "game/trading/DragAndDropSystem.h"
#include "game/trading/UIOnStartDrag.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"

namespace {

using TradingTests::LevelBoot;

// The started level with a drag system, its connect point and one of the player's toys
// resting in the air over the player's half of the table.
class DragAndDropSystemTest : public LevelBoot {
protected:
    void SetUp() override {
        LevelBoot::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a half-built level.
        if (HasFatalFailure()) return;
        StartLevel();
        Engine::GameObject* go = world.CreateGameObject("DragAndDrop");
        drag = go->AddComponent<Game::DragAndDropSystem>();
        Engine::GameObject* pointGo = world.CreateGameObject("ConnectPoint");
        point = pointGo->AddComponent<Engine::Rigidbody>();
        // Kinematic, so gravity and collisions leave the point alone and it moves only when code
        // places it.
        point->SetIsKinematic(true);
        drag->SetJointItemConnectPoint(point);
        playerSide = level->GetTransform()->Find("PlayerSide");
        ASSERT_NE(playerSide, nullptr);
        drag->SetPlayerSide(playerSide);

        Engine::Vector2 unused;
        Game::UIPlayerInventoryListItem* slot = VisibleSlot(unused);
        ASSERT_NE(slot, nullptr);
        const Game::ShopItemPtr& entry = slot->ShopItemEntry();
        Engine::GameObject* toyGo = world.Instantiate(entry->PopItConfig()->TemplateName);
        ASSERT_NE(toyGo, nullptr);
        toy = toyGo->GetComponent<Game::Item>();
        ASSERT_NE(toy, nullptr);
        toy->Init(entry);
        toy->SetIsPlayerItem(true);
        // Keeps the toy hanging where it is put below, instead of falling during the two frames
        // that follow.
        toy->SetIsKinematic(true);
        toyGo->GetTransform()->SetPosition({0.5f, 1.15f, -0.45f});
        world.RunFrames(2);
        // The strip drag also shakes a toy under a fresh press; off here, so that only this
        // system reacts.
        world.FindObjectOfType<Game::UIOnStartDrag>()->SetEnabled(false);
        dropSub = Game::DragAndDropSystem::OnPlayerDropItem().Subscribe([this](Game::Item&) { ++drops; });
    }

    // Aims at the centre of the collider's bounds, because a toy's origin need not lie inside its
    // collider and a press there could miss. Without a collider it falls back to the toy's
    // position.
    Engine::Vector2 ToyOnScreen() const {
        Engine::Collider* collider = toy->GetGameObject()->GetComponentInChildren<Engine::Collider>();
        return ScreenPointOf(collider ? collider->Bounds().center : toy->GetTransform()->Position());
    }

    Game::DragAndDropSystem* drag = nullptr;
    Engine::Rigidbody* point = nullptr;
    Engine::Transform* playerSide = nullptr;
    Game::Item* toy = nullptr;
    Engine::Subscription dropSub;
    int drops = 0;
};

TEST_F(DragAndDropSystemTest, AMovableToyIsCarriedOverTheTouchPlaneAndDroppedOnRelease) {
    toy->Drop();  // away from the table zone: it stays movable
    ASSERT_TRUE(toy->IsMovable());
    int pickups = 0;
    Engine::Subscription sub = toy->OnPickUpItem().Subscribe([&] { ++pickups; });
    world.PointerMove(ToyOnScreen());
    world.PointerDown(ToyOnScreen());
    world.RunFrames(1);
    ASSERT_TRUE(drag->HasItem());
    EXPECT_EQ(drag->CurrentDragItem(), toy);
    EXPECT_TRUE(toy->IsPickedUp());
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(toy->GetTransform()->Parent(), playerSide);
    ASSERT_NE(toy->Joint(), nullptr);

    // A screen point stands for a whole ray, so the connect point can land back on this world
    // position, within 0.02 on each axis, only if the touch plane passes through it.
    const Engine::Vector3 onPlane{-0.4f, 1.3f, -0.3f};
    world.PointerMove(ScreenPointOf(onPlane));
    world.RunFrames(1);
    // The connect point is measured and not the toy, since the toy merely hangs on it by a joint
    // and may lag behind.
    const Engine::Vector3 at = point->GetTransform()->Position();
    EXPECT_NEAR(at.x, onPlane.x, 0.02f);
    EXPECT_NEAR(at.y, onPlane.y, 0.02f);
    EXPECT_NEAR(at.z, onPlane.z, 0.02f);
    EXPECT_FALSE(toy->IsItemOverScrollBar());

    world.PointerUp(ScreenPointOf(onPlane));
    world.RunFrames(1);
    EXPECT_FALSE(drag->HasItem());
    EXPECT_FALSE(toy->IsPickedUp());
    EXPECT_EQ(drops, 1);
    EXPECT_NE(toy->Joint(), nullptr) << "the joint stays on the toy";
}

TEST_F(DragAndDropSystemTest, APressOnAPlacedToyShakesItOrCollectsItWhenCollectable) {
    toy->AddItemInListOfPlayerItems();  // counted, so it can shake
    ASSERT_FALSE(toy->IsMovable());
    struct Case {
        const char* name;
        bool collectable;
        int shakes, collects;
    };
    // Both rows press the same toy and differ only in the collectable flag: unset gives one shake,
    // set gives one collect and no shake. The counters are declared inside the loop, so the first
    // row's shake does not count in the second.
    const Case cases[] = {{"placed", false, 1, 0}, {"collectable", true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toy->SetIsCanCollectItem(c.collectable);
        int shakes = 0, collects = 0;
        Engine::Subscription s1 = toy->OnShake().Subscribe([&] { ++shakes; });
        Engine::Subscription s2 = toy->OnCollect().Subscribe([&] { ++collects; });
        world.PointerMove(ToyOnScreen());
        world.PointerDown(ToyOnScreen());
        world.RunFrames(1);
        EXPECT_FALSE(drag->HasItem());
        EXPECT_EQ(shakes, c.shakes);
        EXPECT_EQ(collects, c.collects);
        // Released before the next row, so that its PointerDown is a new press and not a continued
        // one.
        world.PointerUp(ToyOnScreen());
        world.RunFrames(2);
    }
}

TEST_F(DragAndDropSystemTest, NothingMovesWhileMovingIsSwitchedOff) {
    // Dropping makes the toy movable, as in the carrying test, so the refusal below can come only
    // from the switch. The release must not raise a drop event either, since nothing was carried.
    toy->Drop();
    drag->SetIsCanMoveObjects(false);
    world.PointerMove(ToyOnScreen());
    world.PointerDown(ToyOnScreen());
    world.RunFrames(1);
    EXPECT_FALSE(drag->HasItem());
    EXPECT_FALSE(toy->IsPickedUp());
    world.PointerUp(ToyOnScreen());
    world.RunFrames(1);
    EXPECT_EQ(drops, 0);
}

}  // namespace
