/*
 * Steps a fade panel through 10 ms frames and samples its image, so that each phase of a
 * transition (cover, run the action, wait, uncover) is pinned to a moment on the clock. FadeScene
 * builds the canvas, image and panel in a world of its own, and the tests then advance it with
 * Run. The waits within a test add up, so changing one shifts every later check. The same
 * transition is also started through UIController and met with focus changes.
 */
#include <gtest/gtest.h>

#include "game/ui/UIController.h"
#include "game/ui/UiFadePanel.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::Color;
using Engine::Image;
using TestSupport::TestWorld;

namespace {

constexpr float kStep = 0.01f;  // fine frames so that timings can be read to the step

struct FadeScene {
    TestWorld w;
    Image* image = nullptr;
    UiFadePanel* fade = nullptr;
    int done = 0;
    FadeScene() {
        Engine::GameObject* canvas = Engine::UI::CreateCanvas("canvas");
        Engine::GameObject* go = Engine::UI::CreateObject("fade", canvas->GetTransform());
        image = go->AddComponent<Image>();
        fade = go->AddComponent<UiFadePanel>();
        fade->SetFadeImage(image);
        w.RunFrames(1, kStep);  // Start
    }
    void Run(double seconds) { w.RunSeconds(seconds, kStep); }
};

}  // namespace

TEST(UiFadePanel, DefaultsAndStartState) {
    FadeScene s;
    EXPECT_EQ(s.fade->FadeImageColor(), Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(s.fade->FadeDurationTime(), 0.4f);
    EXPECT_EQ(s.image->Color(), Color(0, 0, 0, 0));
    EXPECT_EQ(s.image->GetTransform()->LocalScale(), Engine::Vector3(0, 0, 0));
}

TEST(UiFadePanel, TransitionCoversRunsTheActionThenUncovers) {
    FadeScene s;
    s.fade->SetFadeImageColor(Color(0.2f, 0.3f, 0.4f, 0.5f));
    s.fade->SetFadeDurationTime(0.4f);
    s.fade->DoFadeTransition([&] {
        ++s.done;
        EXPECT_FLOAT_EQ(s.image->Color().a, 1.0f) << "the action runs at full cover";
    });
    EXPECT_TRUE(s.image->Enabled());
    EXPECT_EQ(s.image->Color(), Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(s.image->GetTransform()->LocalScale(), Engine::Vector3(1, 1, 1));

    // Halfway through the cover the alpha is 0.5 + 0.5 * 0.2 / 0.4 = 0.75. One frame changes it by
    // 0.0125, so the tolerance of 0.03 allows about two frames.
    s.Run(0.2);
    EXPECT_NEAR(s.image->Color().a, 0.75f, 0.03f) << "linear from 0.5 to 1 over 0.4 s";
    EXPECT_EQ(s.done, 0);
    s.Run(0.22);
    EXPECT_EQ(s.done, 1);
    // Uncovering starts from the configured colour and waits 0.2 s.
    EXPECT_NEAR(s.image->Color().a, 0.5f, 0.001f);
    // The clock now stands at 0.59 s, just before the wait ends at 0.4 + 0.2 = 0.6 s.
    s.Run(0.17);
    EXPECT_NEAR(s.image->Color().a, 0.5f, 0.001f);
    s.Run(0.23);  // 0.2 s delay + 0.2 s of 0.4 s
    EXPECT_NEAR(s.image->Color().a, 0.25f, 0.03f);
    EXPECT_TRUE(s.image->Enabled());
    s.Run(0.22);
    EXPECT_FLOAT_EQ(s.image->Color().a, 0.0f);
    EXPECT_FALSE(s.image->Enabled());
    EXPECT_EQ(s.done, 1);
}

TEST(UiFadePanel, TransitionWithoutActionStillUncoversAndControllerDelegates) {
    FadeScene s;
    Engine::GameObject* go = s.w.CreateGameObject("controller");
    auto* controller = go->AddComponent<UIController>();
    controller->SetFadePanel(s.fade);
    controller->Initialize();
    int done = 0;
    controller->DoFade([&] { ++done; });
    // This only just outlasts the default 0.4 s cover, so the next transition starts while the
    // first is still uncovering. The first action must not run a second time.
    s.Run(0.42);
    EXPECT_EQ(done, 1);
    s.fade->DoFadeTransition();
    s.Run(1.1);
    EXPECT_FALSE(s.image->Enabled());
    EXPECT_EQ(done, 1);
}

TEST(UiFadePanel, RegainingFocusSwitchesTheImageOff) {
    struct Case {
        bool hasFocus;
        bool imageOn;
    };
    // The transition has already enabled the image, so only gaining focus changes it and losing
    // focus leaves it on.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        FadeScene s;
        s.fade->DoFadeTransition();
        s.w.SendApplicationFocus(c.hasFocus);
        EXPECT_EQ(s.image->Enabled(), c.imageOn) << c.hasFocus;
    }
}
