/*
 * Checks the multiplier first as a plain function of the arrow's position, then on a live arrow
 * moved frame by frame. BuildGame sets up the bar, arrow and speed but leaves Init to the test,
 * since Init centres the arrow and works out how far it may travel. StopGame then freezes position
 * and value, and another Init starts a new round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/UIMultiplyerMinigame.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using Game::UIMultiplyerMinigame;
using TestSupport::TestWorld;

namespace {

struct Arrow {
    UIMultiplyerMinigame* game;
    Engine::RectTransform* arrow;
};

// A bar of the given width with the arrow above it, the game not yet initialised.
Arrow BuildGame(TestWorld& w, float barWidth, float speed) {
    Engine::World::BuildScope scope(w);
    Engine::GameObject* canvas = Engine::UI::CreateCanvas("Canvas");
    Engine::GameObject* go = Engine::UI::CreateObject("Multiplier", canvas->GetTransform());
    Engine::GameObject* bar = Engine::UI::CreateObject("Bar", go->GetTransform());
    Engine::UI::Rect(bar)->SetSizeDelta({barWidth, 80});
    Engine::GameObject* arrow = Engine::UI::CreateObject("Arrow", bar->GetTransform());
    // Starts the arrow off centre so that Init has something to correct, while the height of 90
    // has to survive.
    Engine::UI::Rect(arrow)->SetAnchoredPosition({37, 90});
    auto* game = go->AddComponent<UIMultiplyerMinigame>();
    game->SetBar(Engine::UI::Rect(bar));
    game->SetArrow(Engine::UI::Rect(arrow));
    game->SetSpeed(speed);
    return {game, Engine::UI::Rect(arrow)};
}

}  // namespace

TEST(UIMultiplyerMinigame, ValueOverArrowPositionsRoundsHalvesToEven) {
    // A bar of 800 has segments of 160: 3 below half a segment, 2 from half to one and a half
    // segments (both ends included), 1 beyond.
    struct Case {
        float x;
        int value;
    } cases[] = {
        {0, 3},   {79.9f, 3}, {-79.9f, 3}, {80, 2},      {-80, 2}, {160, 2},
        {240, 2}, {-240, 2},  {240.5f, 1}, {-240.5f, 1}, {320, 1}, {-320, 1},
    };
    // The values match 3 - |x| / 160 rounded to the nearest whole number, halves to even. At 80
    // that is 2.5 and at 240 it is 1.5, and both round to 2, so both ends belong to the middle
    // band.
    for (const Case& c : cases) EXPECT_EQ(UIMultiplyerMinigame::MultiplierAt(c.x, 160, 3), c.value) << c.x;
}

TEST(UIMultiplyerMinigame, InitCentresTheArrowAndTakesTheBoundsFromTheBar) {
    TestWorld w;
    Arrow a = BuildGame(w, 800, 480);
    a.game->SetDirection(-1);
    a.game->Init();
    EXPECT_EQ(a.arrow->AnchoredPosition(), Engine::Vector2(0, 90)) << "vertical position kept";
    // A fifth of 800 is 160, and the arrow stops at the centres of the outer segments: (800 - 160)
    // / 2 = 320.
    EXPECT_FLOAT_EQ(a.game->MaxValue(), 320);
    EXPECT_FLOAT_EQ(a.game->MinValue(), -320);
    EXPECT_EQ(a.game->Direction(), -1) << "the direction keeps its last value";
    EXPECT_EQ(a.game->Value(), 3);
}

TEST(UIMultiplyerMinigame, TheArrowBouncesBetweenTheOuterSegmentsUntilStopped) {
    TestWorld w;
    Arrow a = BuildGame(w, 800, 480);
    a.game->Init();
    float lowest = 0, highest = 0;
    bool sawValue[4] = {};
    // At 60 frames a second the arrow moves 8 units a frame and needs 40 frames from the centre to
    // an end, so 400 frames take it across the bar several times.
    for (int i = 0; i < 400; ++i) {
        w.RunFrames(1);
        const float x = a.arrow->AnchoredPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        ASSERT_EQ(a.game->Value(), UIMultiplyerMinigame::MultiplierAt(x, 160, 3)) << x;
        // The value is used as an index on the next line. Entry 0 of the array stays unused.
        ASSERT_GE(a.game->Value(), 1);
        sawValue[a.game->Value()] = true;
    }
    EXPECT_FLOAT_EQ(highest, 320);
    EXPECT_FLOAT_EQ(lowest, -320);
    EXPECT_TRUE(sawValue[1] && sawValue[2] && sawValue[3]);

    a.game->StopGame();
    const float stoppedAt = a.arrow->AnchoredPosition().x;
    const int value = a.game->Value();
    w.RunSeconds(1);
    EXPECT_EQ(a.arrow->AnchoredPosition().x, stoppedAt);
    EXPECT_EQ(a.game->Value(), value);
    EXPECT_TRUE(a.game->IsDone());
    a.game->Init();
    EXPECT_FALSE(a.game->IsDone());
}

TEST(UIMultiplyerMinigame, ALongFrameLeavesTheArrowOnTheBar) {
    TestWorld w;
    Arrow a = BuildGame(w, 800, 5000);
    a.game->Init();
    w.RunFrames(1, 0.3f);  // 1500 units in one frame
    EXPECT_FLOAT_EQ(a.arrow->AnchoredPosition().x, 320);
    EXPECT_EQ(a.game->Value(), 1);
    // The first frame ended at the right stop with the extra distance dropped and the direction
    // reversed. This one again has 1500 units to spend on a trip of 640, so it ends at the left
    // stop.
    w.RunFrames(1, 0.3f);
    EXPECT_FLOAT_EQ(a.arrow->AnchoredPosition().x, -320);
    EXPECT_EQ(a.game->Value(), 1);
}
