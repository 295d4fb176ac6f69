/*
 * Checks popup scale tweens and the conversion of points to canvas units against a simulated
 * world. Both tests build a TestWorld first, since objects, game time and the main camera lookup
 * depend on it. Tweens advance when RunSeconds steps the clock, so their checks alternate with
 * time steps, while conversions answer directly.
 */
#include <gtest/gtest.h>

#include "game/foundation/CanvasPositioningExtensions.h"
#include "game/foundation/PopupTweens.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

TEST(PopupTweens, ShowAndHideScaleWithTheDefaultEaseThenCallBack) {
    TestWorld world;
    GameObject* canvas = UI::CreateCanvas("canvas");
    RectTransform* panel = UI::Rect(UI::CreateObject("panel", canvas->GetTransform()));
    int shown = 0, hidden = 0;
    panel->SetLocalScale({0.5f, 0.5f, 0.5f});
    Game::PopupTweens::ShowBounced(panel, [&] { ++shown; });
    EXPECT_EQ(panel->LocalScale(), Vector3::Zero()) << "starts from nothing at once";
    // Half of a 0.4 s show: out-quad gives 1 - (1 - 0.5)^2 = 0.75.
    world.RunSeconds(0.2, 0.05f);
    EXPECT_NEAR(panel->LocalScale().x, 0.75f, 1e-3) << "out-quad at half time";
    // 0.45 s in total, one step past the end, so the scale is exactly one and the callback has
    // run.
    world.RunSeconds(0.25, 0.05f);
    EXPECT_EQ(panel->LocalScale(), Vector3::One());
    EXPECT_EQ(shown, 1);

    Game::PopupTweens::HideAsPopup(panel, [&] { ++hidden; });
    EXPECT_EQ(panel->LocalScale(), Vector3::One());
    world.RunSeconds(0.25, 0.05f);
    EXPECT_EQ(panel->LocalScale(), Vector3::Zero());
    EXPECT_EQ(hidden, 1);
    Game::PopupTweens::HideAsPopup(panel);  // no callback: fine
    // A null panel has to be accepted, and running on lets the hide without a callback reach its
    // end.
    Game::PopupTweens::ShowBounced(nullptr);
    world.RunSeconds(0.3);
}

TEST(CanvasPositioning, ConvertsViewportScreenAndWorldToCanvasUnits) {
    TestWorld world;
    // With this size the expected canvas units equal pixels. The forced update comes before the
    // conversions, which depend on the canvas size.
    Application::SetScreenSize(1000, 2000);
    Canvas* canvas = UI::CreateCanvas("canvas")->GetComponent<Canvas>();
    Canvas::ForceUpdateCanvases();
    using Game::CanvasPositioningExtensions;
    struct Case {
        Vector3 viewport;
        Vector3 expected;
    };
    // Expected is (viewport - 0.5) * size with z dropped: {1, 0.75, 3} gives 0.5 * 1000 = 500 and
    // 0.25 * 2000 = 500.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, {0, 0, 0}},
        {{0, 0, 0}, {-500, -1000, 0}},
        {{1, 0.75f, 3}, {500, 500, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasPositioningExtensions::ViewportToCanvasPosition(canvas, c.viewport), c.expected);
        Vector3 screen{c.viewport.x * 1000, c.viewport.y * 2000, 0};
        EXPECT_EQ(CanvasPositioningExtensions::ScreenToCanvasPosition(canvas, screen), c.expected);
    }

    EXPECT_EQ(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {1, 2, 3}), Vector3::Zero())
        << "no camera at all";
    GameObject* camGo = world.CreateGameObject("camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    Vector3 ahead = CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {0, 0, 10});
    EXPECT_NEAR(ahead.x, 0, 1e-3) << "a point straight ahead of the main camera lands in the centre";
    EXPECT_NEAR(ahead.y, 0, 1e-3);
    // A round trip through the camera: (0.75 - 0.5) * 1000 = 250 and (0.25 - 0.5) * 2000 = -500.
    Vector3 world1 = cam->ViewportToWorldPoint({0.75f, 0.25f, 10});
    Vector3 placed = CanvasPositioningExtensions::WorldToCanvasPosition(canvas, world1, cam);
    EXPECT_NEAR(placed.x, 250, 1e-2);
    EXPECT_NEAR(placed.y, -500, 1e-2);
}

}  // namespace
