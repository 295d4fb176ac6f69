/*
 * Tests the profit bar's target height as a pure calculation, then watches the arrow approach such
 * targets in a running trading level. In the second test the toys stay on the table, so each later
 * profit builds on the earlier ones.
 */
#include <gtest/gtest.h>

#include "GameplayScene.h"
#include "game/ui/UIProfitBar.h"

using namespace GameplayTest;

TEST(UIProfitBar, TargetIsTheClampedShareOfTheWayToTheEndStop) {
    // A bar 720 high with an arrow 64 high: the end stops are 360 - 32 = 328 from the middle.
    struct Case {
        int profit, maxProfit;
        float target;
    };
    // A profit of 100 out of 200 is half of 328, or 164, and anything beyond the maximum stops at
    // 328. With a maximum of 0 there is no share to work out, so the sign of the profit alone
    // picks an end stop or the middle.
    const Case cases[] = {
        {0, 200, 0},        {100, 200, 164},   {200, 200, 328}, {1000, 200, 328}, {-200, 200, -328},
        {-5000, 200, -328}, {-1, 200, -1.64f}, {5, 0, 328},     {0, 0, 0},        {-5, 0, -328},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UIProfitBar::TargetHeight(c.profit, c.maxProfit, 720, 32), c.target, 1e-3f)
            << c.profit << " of " << c.maxProfit;
}

TEST(UIProfitBar, TheArrowEasesToTheMiddleAtNoProfitAndStopsAtTheEndsBeyondTheMaximum) {
    GameplayScene s(GameplayScene::Options{.maxProfitBarValue = 200});
    s.Start();
    auto* bar = s.world.FindObjectOfType<UIProfitBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(GameplayScene::Visible(bar)) << "on screen in a trading level";
    Engine::RectTransform* arrow = bar->Arrow();
    const float halfBar = bar->Bar()->Rect().height / 2;
    const float halfArrow = arrow->Rect().height / 2;
    EXPECT_FLOAT_EQ(bar->HalfArrowOffset(), halfArrow);
    const float endStop = halfBar - halfArrow;
    const float x = arrow->AnchoredPosition().x;

    s.world.RunSeconds(1);
    EXPECT_NEAR(arrow->AnchoredPosition().y, 0, 1e-3f) << "no profit: the middle";

    s.AddToy(false, 1000);  // the bot's side is worth 1000 more: far beyond the maximum of 200
    s.world.RunFrames(1);
    EXPECT_NEAR(arrow->AnchoredPosition().y, endStop * 4 / 60.0f, 0.5f)
        << "one frame covers dt x 4 of the way";
    float highest = 0;
    // Each frame leaves 56/60 of the remaining distance, so after 180 frames only a few millionths
    // of it are left, well within the tolerance.
    for (int i = 0; i < 180; ++i) {
        s.world.RunFrames(1);
        highest = std::max(highest, arrow->AnchoredPosition().y);
    }
    EXPECT_NEAR(arrow->AnchoredPosition().y, endStop, 0.5f);
    EXPECT_LE(highest, endStop + 1e-3f) << "never past the end stop";

    s.AddToy(true, 5000);  // now the player gives 4000 more than they get
    s.world.RunSeconds(3);
    // The balance is now 1000 - 5000 = -4000, far past the maximum on the other side.
    EXPECT_NEAR(arrow->AnchoredPosition().y, -endStop, 0.5f);
    EXPECT_FLOAT_EQ(arrow->AnchoredPosition().x, x) << "it only moves vertically";
}
