/*
 * Checks which taps on the 3D table press a button and which point the touch plane ray returns.
 * Each test boots a level, projects world points to the screen, feeds them in as pointer input and
 * runs frames before looking at the result. Presses are counted by subscribing to the buttons
 * themselves.
 */
#include <gtest/gtest.h>

#include "LevelBoot.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/Player.h"

namespace {

using TradingTests::LevelBoot;

class RaycastObjectManagerTest : public LevelBoot {};

struct TapCase {
    const char* name;
    bool startLevel;     // the level start switches the rays on
    bool forceInactive;  // switched off again after the start
    int expectedPresses;
};

TEST_F(RaycastObjectManagerTest, ATapOnThePlayersPlusButtonPressesItOnlyWhileTheRaysAreActive) {
    // The rows share one level and depend on their order: the first needs a level not yet started,
    // and the last leaves the rays switched off.
    const TapCase cases[] = {
        {"before the level start", false, false, 0},
        {"after the level start", true, false, 1},
        {"after the start, switched off", true, true, 0},
    };
    bool started = false;
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startLevel && !started) {
            StartLevel();
            started = true;
        }
        if (c.forceInactive) rays->SetIsActive(false);
        EXPECT_EQ(rays->IsActive(), c.startLevel && !c.forceInactive);
        // The button is active in each row, so a count of zero comes from the rays and not from
        // the button.
        Game::ButtonForPress* plus = level->GetPlayer()->PlusButton();
        ASSERT_NE(plus, nullptr);
        ASSERT_TRUE(plus->IsActive()) << "the button itself would react";
        int presses = 0;
        // Declared after presses, so it is destroyed before the counter its lambda refers to.
        Engine::Subscription sub = plus->OnButtonPress().Subscribe([&] { ++presses; });
        world.Tap(ScreenPointOf(plus->GetTransform()->Position()));
        world.RunFrames(2);
        EXPECT_EQ(presses, c.expectedPresses);
    }
}

TEST_F(RaycastObjectManagerTest, TheBotsButtonsAndEmptyTableAreNotPressed) {
    StartLevel();
    int presses = 0;
    std::vector<Engine::Subscription> subs;
    // Listening to the buttons under the level, not just the bot's, also catches a tap that lands
    // on one of the player's.
    for (Game::ButtonForPress* b : level->GetGameObject()->GetComponentsInChildren<Game::ButtonForPress>())
        subs.push_back(b->OnButtonPress().Subscribe([&] { ++presses; }));
    Game::BotController* bot = level->GetBotController();
    ASSERT_NE(bot, nullptr);
    world.Tap(ScreenPointOf(bot->PlusButton()->GetTransform()->Position()));
    world.Tap(ScreenPointOf({0, 0.96f, 0}));
    world.RunFrames(2);
    EXPECT_EQ(presses, 0);
}

TEST_F(RaycastObjectManagerTest, TheTouchPlaneRayGivesThePointOnThePlaneOrZeroWhenItMisses) {
    StartLevel();
    // The point must lie on the plane itself. A point off it would project to a pixel whose ray
    // meets the plane somewhere else.
    const Engine::Vector3 onPlane{0.3f, 1.3f, -0.2f};
    world.PointerMove(ScreenPointOf(onPlane));
    world.RunFrames(1);
    // The call takes no position and works from the current pointer, hence the move and the frame
    // before it.
    const Engine::Vector3 hit = Game::RaycastObjectManager::RaycastOnTouchPlane();
    EXPECT_NEAR(hit.x, onPlane.x, 0.02f);
    EXPECT_NEAR(hit.y, onPlane.y, 0.02f);
    EXPECT_NEAR(hit.z, onPlane.z, 0.02f);
    // Without the plane the ray meets nothing.
    level->GetTransform()->Find("TouchPlane")->GetGameObject()->SetActive(false);
    world.RunFrames(1);
    // A squared length below 1e-10 means a length below 1e-5.
    EXPECT_LT(Game::RaycastObjectManager::RaycastOnTouchPlane().SqrMagnitude(), 1e-10f);
}

}  // namespace
