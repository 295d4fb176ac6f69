/*
 * Runs the UI tween helpers in a TestWorld, advancing its time by hand, and checks the values they
 * leave on images, groups, rectangles and text. The second test follows a tween's handle instead:
 * it has to go inactive when killed through its target and when the target's object is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/render/TextMesh.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

TEST(UITweens, FadeColourFillAndAnchorReachTheirEnds) {
    TestWorld world;
    GameObject* canvas = UI::CreateCanvas("canvas");
    GameObject* go = UI::CreateObject("image", canvas->GetTransform());
    Image* image = go->AddComponent<Image>();
    image->SetColor({1, 0, 0, 1});
    auto* group = go->AddComponent<CanvasGroup>();
    auto* text3d = world.CreateGameObject("label")->AddComponent<TextMesh>();

    // Linear because this one is checked half way; the others keep their default ease and are
    // checked only at the end.
    Tweens::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.25f, 1.0f);
    Tweens::FillAmount(image, 0.5f, 1.0f);
    Tweens::AnchorPos(UI::Rect(go), Vector2{100, -50}, 1.0f);
    Tweens::ColorTo(text3d, Color{0, 0, 1, 0.5f}, 1.0f);
    world.RunSeconds(0.5, 0.05f);
    EXPECT_NEAR(image->Color().a, 0.5f, 1e-4) << "linear fade at half time";
    EXPECT_FLOAT_EQ(image->Color().r, 1.0f) << "a fade leaves the colour";
    // 0.5 + 0.6 = 1.1 seconds, a little past the one-second tweens, so rounding in the frame steps
    // cannot leave them unfinished.
    world.RunSeconds(0.6, 0.05f);
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(UI::Rect(go)->AnchoredPosition(), (Vector2{100, -50}));
    EXPECT_EQ(text3d->Color(), (Color{0, 0, 1, 0.5f}));
}

TEST(UITweens, DieWithTheirTargetAndAreFoundByIt) {
    TestWorld world;
    GameObject* go = UI::CreateObject("image", UI::CreateCanvas("canvas")->GetTransform());
    Image* image = go->AddComponent<Image>();
    Tween fade = Tweens::Fade(image, 0.0f, 1.0f);
    world.RunFrames(2);
    EXPECT_TRUE(fade.IsActive());
    // The result is the number of tweens killed.
    EXPECT_EQ(Tweens::KillTweensOf(image), 1);
    EXPECT_FALSE(fade.IsActive());
    Tween again = Tweens::Fade(image, 0.0f, 1.0f);
    world.Destroy(go);
    world.RunSeconds(1.5);  // must not touch the destroyed image
    EXPECT_FALSE(again.IsActive());
}

}  // namespace
