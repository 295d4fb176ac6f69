/*
 * Plays finger gestures on an inventory slot and checks when a toy is lifted, given back or
 * counted in the exchange. The fixture starts the level, finds a reachable slot and counts pick
 * and drop events. Each test sets how many toys are owned, flicks, carries or releases, and
 * compares inventory, scene and exchange value. Frames are run after each pointer step so that the
 * game sees the gesture as a movement over time.
 */
#include <gtest/gtest.h>

#include "LevelBoot.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/UIOnStartDrag.h"

namespace {

using TradingTests::LevelBoot;

// The level started, with one slot of the shown tab found on screen.
class UIOnStartDragTest : public LevelBoot {
protected:
    void SetUp() override {
        LevelBoot::SetUp();
        // A fatal failure in the base SetUp does not stop this one; without the check StartLevel
        // would go through a null manager.
        if (HasFatalFailure()) return;
        StartLevel();
        slot = VisibleSlot(slotCenter);
        ASSERT_NE(slot, nullptr);
        // The events are static, not tied to one drag object. The subscriptions are members
        // because their lambdas use this and must last for the whole test.
        picked = Game::UIOnStartDrag::OnItemPicked().Subscribe(
            [this](Game::UIPlayerInventoryListItem*) { ++picks; });
        dropped = Game::UIOnStartDrag::OnItemDroped().Subscribe(
            [this](Game::UIPlayerInventoryListItem*) { ++drops; });
        // Tests compare against this count, so player toys already in the scene do not matter.
        toysBefore = PlayerToys();
    }

    // Presses low in the slot and moves up through it in two frames: well over 5 % of the
    // screen height per physics step. The pointer stays pressed at the top of the slot.
    void FlickUp() {
        // Moving before pressing makes the press begin at the low point, with no jump from
        // wherever the pointer was.
        world.PointerMove(Low());
        world.PointerDown(Low());
        world.RunFrames(1);
        world.PointerMove(slotCenter);
        world.RunFrames(1);
        world.PointerMove(High());
        world.RunFrames(1);
    }
    // Screen y grows upwards: for a centre at y 150, Low is at 30 and High at 270.
    Engine::Vector2 Low() const { return slotCenter + Engine::Vector2{0, -120}; }
    Engine::Vector2 High() const { return slotCenter + Engine::Vector2{0, 120}; }

    // Carries the toy to a point of the player's half of the table and keeps it there a moment.
    Engine::Vector2 CarryOverTable() {
        const Engine::Vector2 target = ScreenPointOf({0.2f, 1.0f, -0.35f});
        for (int i = 1; i <= 6; ++i) {
            // The cast matters, since integer division would give 0 until the last step. Step 3 of
            // 6 puts the pointer halfway between High and the target.
            world.PointerMove(High() + (target - High()) * (static_cast<float>(i) / 6.0f));
            world.RunFrames(1);
        }
        world.RunFrames(3);
        return target;
    }

    Game::UIPlayerInventoryListItem* slot = nullptr;
    Engine::Vector2 slotCenter;
    Engine::Subscription picked, dropped;
    int picks = 0, drops = 0;
    int toysBefore = 0;
};

TEST_F(UIOnStartDragTest, OnlyAQuickFlickOnAnOwnedToyLiftsOne) {
    struct Case {
        const char* name;
        int owned;
        double seconds;  // time the move through the slot takes
        int expectedPicks;
    };
    // Each row covers the same 240 pixels, so only the speed and the owned count differ. The
    // expected picks double as the toys lifted and the number taken from the inventory.
    const Case cases[] = {
        {"a quick flick on an owned toy", 2, 2 * TestSupport::TestWorld::kFrame, 1},
        {"a slow drag on an owned toy", 2, 1.0, 0},
        {"a quick flick on a toy owned 0 times", 0, 2 * TestSupport::TestWorld::kFrame, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOwned(*slot, c.owned);
        picks = 0;
        world.PointerMove(Low());
        world.PointerDown(Low());
        world.RunFrames(1);
        // Adding 0.5 rounds to the nearest frame. Without it a quotient of 1.9999 would be cut to
        // 1 and the flick would take one frame instead of two.
        const int frames = static_cast<int>(c.seconds / TestSupport::TestWorld::kFrame + 0.5);
        int lifted = 0;
        for (int i = 1; i <= frames; ++i) {
            world.PointerMove(Low() +
                              (High() - Low()) * (static_cast<float>(i) / static_cast<float>(frames)));
            world.RunFrames(1);
            // Keeps the peak over the gesture, so a toy that shows up for a single frame is
            // noticed too.
            lifted = std::max(lifted, PlayerToys() - toysBefore);
        }
        EXPECT_EQ(picks, c.expectedPicks);
        EXPECT_EQ(lifted, c.expectedPicks) << "a toy in the scene while the finger is down";
        EXPECT_EQ(Owned(*slot), c.owned - c.expectedPicks);
        // Released over the strip: whatever was lifted goes back.
        world.PointerUp(High());
        // Leaves time for the toy's return, so the next row starts with the slot and the scene as
        // they were.
        world.RunSeconds(0.3);
        EXPECT_EQ(Owned(*slot), c.owned);
        EXPECT_EQ(PlayerToys(), toysBefore);
    }
}

TEST_F(UIOnStartDragTest, AToyDroppedBackOnTheListReturnsToItsSlotAndIsDestroyed) {
    SetOwned(*slot, 2);
    FlickUp();
    ASSERT_EQ(picks, 1);
    // The count falls when the toy is lifted, not when it is released.
    EXPECT_EQ(Owned(*slot), 1);
    auto* drag = world.FindObjectOfType<Game::UIOnStartDrag>();
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(drag->IsDraggingItem());
    // The Ref reads null once the toy is destroyed, so it can still be asked at the end, where a
    // raw pointer would dangle.
    Engine::Ref<Game::Item> toy(drag->ItemToDrag());
    world.PointerUp(High());
    world.RunFrames(2);
    EXPECT_FALSE(drag->IsDraggingItem());
    // The drag ends within two frames of the release, but the drop event waits until the toy has
    // gone back.
    EXPECT_EQ(drops, 0) << "the toy shrinks back first";
    world.RunSeconds(0.3);
    EXPECT_EQ(Owned(*slot), 2);
    EXPECT_EQ(toy.Get(), nullptr);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(level->GetExchangeController()->CurrentPlayerValue(), 0);
}

TEST_F(UIOnStartDragTest, AToyReleasedOverTheTableIsCountedHalfASecondLater) {
    SetOwned(*slot, 1);
    Game::ExchangeController* exchange = level->GetExchangeController();
    FlickUp();
    ASSERT_EQ(picks, 1);
    auto* drag = world.FindObjectOfType<Game::UIOnStartDrag>();
    Engine::Ref<Game::Item> toy(drag->ItemToDrag());
    ASSERT_NE(toy.Get(), nullptr);
    const int32_t price = toy->Price();
    // With a price of 0 the checks before and after the delay could not be told apart.
    ASSERT_GT(price, 0);
    const Engine::Vector2 target = CarryOverTable();
    EXPECT_TRUE(drag->IsDraggingItem()) << "still carried while the finger is down";
    EXPECT_TRUE(drag->IsWasOverTable());
    world.PointerUp(target);
    world.RunFrames(2);
    EXPECT_FALSE(drag->IsDraggingItem());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(Owned(*slot), 0) << "the toy stays out of the inventory";
    EXPECT_EQ(exchange->CurrentPlayerValue(), 0) << "not at once";
    // The two frames plus 0.35 seconds stay short of the half second; the further 0.2 seconds
    // bring the total past it.
    world.RunSeconds(0.35);
    EXPECT_EQ(exchange->CurrentPlayerValue(), 0);
    world.RunSeconds(0.2);
    EXPECT_EQ(exchange->CurrentPlayerValue(), price);
    ASSERT_NE(toy.Get(), nullptr);
    EXPECT_TRUE(toy->IsInteractable());
}

TEST_F(UIOnStartDragTest, InTheTryToysModeAFlickLiftsNothing) {
    // Toys are owned, so the mode alone explains why nothing is lifted.
    SetOwned(*slot, 2);
    manager->SetCurrentGameMode(Game::GameModeType::TRYTOYS);
    FlickUp();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(Owned(*slot), 2);
    EXPECT_EQ(PlayerToys(), toysBefore);
    world.PointerUp(High());
    world.RunFrames(2);
}

TEST_F(UIOnStartDragTest, AToyCarriedOffThePlayAreaWhileHeldIsCountedAtOnceWhereItLastWas) {
    SetOwned(*slot, 1);
    Game::ExchangeController* exchange = level->GetExchangeController();
    FlickUp();
    ASSERT_EQ(picks, 1);
    auto* drag = world.FindObjectOfType<Game::UIOnStartDrag>();
    Engine::Ref<Game::Item> toy(drag->ItemToDrag());
    ASSERT_NE(toy.Get(), nullptr);
    CarryOverTable();
    ASSERT_TRUE(drag->IsWasOverTable());
    // Taken while the toy is over the table, to compare with where it ends up after the pointer
    // leaves.
    const float zOverTable = toy->GetTransform()->Position().z;
    // Down to the very bottom of the screen, below the touch plane's reach, still pressed.
    world.PointerMove({slotCenter.x, 2});
    world.RunFrames(3);
    // The drop happens with the pointer still down; no release has been sent yet.
    EXPECT_FALSE(drag->IsDraggingItem());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(exchange->CurrentPlayerValue(), toy->Price()) << "counted at once";
    EXPECT_EQ(Owned(*slot), 0);
    EXPECT_GT(toy->GetTransform()->Position().z, zOverTable) << "pushed once more along the forward axis";
    world.PointerUp({slotCenter.x, 2});
    // Longer than the half-second delay of a normal release, so a second count caused by this
    // release would show up in the value.
    world.RunSeconds(0.6);
    EXPECT_EQ(exchange->CurrentPlayerValue(), toy->Price()) << "counted once";
}

}  // namespace
