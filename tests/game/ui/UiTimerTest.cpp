/*
 * Checks a countdown label in two ways: the text it shows for a given number of seconds, and the
 * blinking alert that animates the label's colour, scale and rotation. TimerFixture wires a timer
 * to a child text with a known start colour, which the tests use to tell that an alert has been
 * undone. The alert depends on SetStartTime having been called and on world time passing, so the
 * tests call it first and then run the world up to either side of a deadline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ui/UiTimer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

struct TimerFixture {
    TestSupport::TestWorld world;
    UiTimer* timer = nullptr;
    Engine::Text* text = nullptr;
    const Engine::Color startColor{0.9f, 0.9f, 1, 1};

    TimerFixture() {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* go = Engine::UI::CreateObject("Timer");
        Engine::GameObject* textGo = Engine::UI::CreateObject("Text", go->GetTransform());
        text = textGo->AddComponent<Engine::Text>();
        text->SetColor(startColor);
        timer = go->AddComponent<UiTimer>();
        timer->SetCurrentTimerText(text);
    }
};

}  // namespace

TEST(UiTimer, ShowsTheSecondsRoundedUpAfterAColon) {
    TimerFixture f;
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions round up and whole values stay: 9.01 shows 10 but 9.0 shows 9. A full minute stays
    // in seconds, as 60.
    const Case cases[] = {
        {44.2f, ":45"},
        {9.01f, ":10"},
        {9.0f, ":9"},
        {0.4f, ":1"},
        {60.0f, ":60"},
        {10.0f, ":10"},
        // Not a number (an uninitialised countdown) must not reach the integer conversion.
        {std::numeric_limits<float>::quiet_NaN(), ":0"},
    };
    for (const Case& c : cases) {
        f.timer->UpdateTime(c.seconds);
        EXPECT_EQ(f.text->GetText(), c.shown) << c.seconds;
    }
}

TEST(UiTimer, StartTimeShowsThePlainNumberAndBlinksThreeSecondsBeforeTheConfiguredTime) {
    TimerFixture f;
    f.world.RunFrames(1);
    f.timer->StartBlinking();
    EXPECT_FALSE(f.timer->IsBlinking()) << "only a started timer blinks";

    f.timer->SetStartTime(30);
    EXPECT_TRUE(f.timer->IsStarted());
    EXPECT_EQ(f.text->GetText(), "30");
    // Without a game manager the configured level time is the default 60 s: the alert at 57 s.
    f.world.RunSeconds(56.8);
    EXPECT_FALSE(f.timer->IsBlinking());
    f.world.RunSeconds(0.7);
    ASSERT_TRUE(f.timer->IsBlinking());
    EXPECT_NE(f.text->Color(), f.startColor) << "the colour heads for the alert colour";
    EXPECT_GT(f.text->GetTransform()->LocalScale().x, 1.0f);

    f.timer->StopBlinking();
    EXPECT_FALSE(f.timer->IsBlinking());
    EXPECT_EQ(f.text->Color(), f.startColor);
    EXPECT_EQ(f.text->GetTransform()->LocalScale(), Engine::Vector3(1, 1, 1));
    EXPECT_NEAR(Engine::Quaternion::Angle(f.text->GetTransform()->LocalRotation(), Engine::Quaternion{}), 0,
                1e-3f);

    // Five loops of one second, then it rests.
    f.timer->StartBlinking();
    // 4.5 s falls inside the fifth loop, and 0.7 s more makes 5.2 s, past the last one.
    f.world.RunSeconds(4.5);
    EXPECT_TRUE(f.timer->IsBlinking());
    f.world.RunSeconds(0.7);
    EXPECT_FALSE(f.timer->IsBlinking());
}

TEST(UiTimer, DisablingStopsTheAlertAndItsPendingStart) {
    TimerFixture f;
    f.world.RunFrames(1);
    f.timer->SetStartTime(30);
    f.timer->StartBlinking();
    f.world.RunSeconds(0.5);
    f.timer->GetGameObject()->SetActive(false);
    EXPECT_FALSE(f.timer->IsBlinking());
    EXPECT_EQ(f.text->Color(), f.startColor);
    f.timer->GetGameObject()->SetActive(true);
    // SetStartTime had armed an alert for 57 s. Running 60 s after the timer is enabled again
    // passes that moment, so a surviving alert would show here.
    f.world.RunSeconds(60);
    EXPECT_FALSE(f.timer->IsBlinking()) << "the delayed alert was dropped with the disable";
}
