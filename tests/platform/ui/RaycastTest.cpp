/*
 * Builds small UI scenes in fresh worlds and checks which images lie under a screen point, topmost
 * first. A raycast test sets the screen size, adds an EventSystem object, creates a canvas and
 * fills it with AddImage. HitsAt then raycasts through the current EventSystem, so that object has
 * to exist before the first probe. Layout is checked with the same probes, beside rectangles and
 * corners worked out by hand, while the scaler test calls the scale calculation directly and needs
 * no scene to hit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Mask.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;
using UITest::AddImage;
using UITest::HitsAt;

namespace {
// Half of the 1080x1920 screen set for each case below. Images added at {0, 0} are centred on this
// point, so it has to change together with that size.
constexpr Vector2 kCentre{540, 960};
}

TEST(GraphicRaycaster, ListsHitsTopmostFirst) {
    struct Case {
        const char* name;
        std::function<void()> build;  // a canvas "A" (sorting order 0) already exists
        Vector2 probe;
        const char* expected;
    };
    // The table is built before any world exists, so canvas A is looked up when a case runs, not
    // when it is listed.
    auto canvasA = [] { return World::Current().Find("A")->GetTransform(); };
    const Case cases[] = {
        {"later sibling is on top",
         [&] {
             AddImage("back", canvasA(), {0, 0}, {300, 300});
             // Moved 50 to the right, this covers -100 to 200 around the centre and still overlaps
             // the probe.
             AddImage("front", canvasA(), {50, 0}, {300, 300});
         },
         kCentre, "front,back"},
        {"sibling order changed at run time",
         [&] {
             AddImage("back", canvasA(), {0, 0}, {300, 300});
             // Added last, it would be on top; moving it to first sibling puts it under "back".
             AddImage("front", canvasA(), {0, 0}, {300, 300})->GetTransform()->SetAsFirstSibling();
         },
         kCentre, "back,front"},
        {"children draw over their parent",
         [&] {
             Image* parent = AddImage("parent", canvasA(), {0, 0}, {400, 400});
             AddImage("child", parent->GetTransform(), {0, 0}, {100, 100});
         },
         kCentre, "child,parent"},
        {"higher sorting order canvas wins whatever the creation order",
         [&] {
             GameObject* high = UI::CreateCanvas("B", 5);
             AddImage("high", high->GetTransform(), {0, 0}, {200, 200});
             // Added after "high", yet listed below it, because sorting order 5 beats 0.
             AddImage("low", canvasA(), {0, 0}, {200, 200});
         },
         kCentre, "high,low"},
        {"inactive objects are skipped",
         [&] {
             AddImage("back", canvasA(), {0, 0}, {300, 300});
             AddImage("front", canvasA(), {0, 0}, {300, 300})->GetGameObject()->SetActive(false);
         },
         kCentre, "back"},
        {"graphics that are no raycast target are skipped",
         [&] {
             AddImage("back", canvasA(), {0, 0}, {300, 300});
             AddImage("front", canvasA(), {0, 0}, {300, 300})->SetRaycastTarget(false);
         },
         kCentre, "back"},
        {"a canvas group that blocks no raycasts hides its subtree",
         [&] {
             AddImage("back", canvasA(), {0, 0}, {300, 300});
             GameObject* group = UI::CreateObject("group", canvasA());
             group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             AddImage("front", group->GetTransform(), {0, 0}, {300, 300});
         },
         kCentre, "back"},
        {"a group ignoring its parents blocks again",
         [&] {
             GameObject* outer = UI::CreateObject("outer", canvasA());
             outer->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             GameObject* inner = UI::CreateObject("inner", outer->GetTransform());
             inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
             AddImage("deep", inner->GetTransform(), {0, 0}, {300, 300});
         },
         kCentre, "deep"},
        {"outside the rectangle nothing is hit",
         [&] {
             // 100 wide around 540 ends at x 590; the probe at 591 is just past the edge.
             AddImage("small", canvasA(), {0, 0}, {100, 100});
         },
         kCentre + Vector2{51, 0}, ""},
        {"a mask clips its children",
         [&] {
             GameObject* mask = UI::CreateObject("mask", canvasA());
             UI::Rect(mask)->SetSizeDelta({100, 100});
             mask->AddComponent<RectMask2D>();
             // The child spans x 240 to 840 and the mask 490 to 590. The probe at 740 is inside
             // the child, so only the clipping can remove the hit.
             AddImage("wide", mask->GetTransform(), {0, 0}, {600, 100});
         },
         kCentre + Vector2{200, 0}, ""},
        {"a disabled raycaster finds nothing",
         [&] {
             AddImage("img", canvasA(), {0, 0}, {100, 100});
             World::Current().Find("A")->GetComponent<GraphicRaycaster>()->SetEnabled(false);
         },
         kCentre, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case starts with an empty world and finds only its
        // own canvas A.
        TestWorld w;
        Application::SetScreenSize(1080, 1920);
        w.CreateGameObject("events")->AddComponent<EventSystem>();
        UI::CreateCanvas("A", 0);
        c.build();
        EXPECT_EQ(HitsAt(c.probe), c.expected);
    }
}

TEST(GraphicRaycaster, AnchorsPivotAndScalerPlaceRectsInPixels) {
    TestWorld w;
    Application::SetScreenSize(540, 960);
    w.CreateGameObject("events")->AddComponent<EventSystem>();
    GameObject* canvasGo = UI::CreateCanvas("canvas");
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    // Applies the scaler now, without a frame, because the next lines read the scale and the
    // rectangle. Both ratios are 0.5 (540/1080 and 960/1920), so the match setting does not
    // matter.
    Canvas::ForceUpdateCanvases();
    auto* canvasRect = UI::Rect(canvasGo);
    EXPECT_FLOAT_EQ(canvasGo->GetComponent<Canvas>()->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvasRect->Rect(), (Rect{-540, -960, 1080, 1920})) << "canvas units";

    // 200x100 units in the top-right corner, 20 units from the right and 40 from the top.
    Image* img = AddImage("corner", canvasRect, {}, {200, 100});
    auto* rt = img->GetRectTransform();
    // Equal anchors make a single point, so the size stays 200x100. With the pivot at {1, 1} too,
    // the anchored position is the offset between the two top-right corners.
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-20, -40});
    // In pixels: x 430..530, y 890..940.
    const auto corners = rt->GetWorldCorners();
    // At scale 0.5 the right edge is 540 - 20 * 0.5 = 530 and the left 530 - 200 * 0.5 = 430; the
    // top is 960 - 40 * 0.5 = 940 and the bottom 890. Corner 0 is bottom left, corner 2 top right.
    EXPECT_NEAR(corners[0].x, 430, 1e-3f);
    EXPECT_NEAR(corners[0].y, 890, 1e-3f);
    EXPECT_NEAR(corners[2].x, 530, 1e-3f);
    EXPECT_NEAR(corners[2].y, 940, 1e-3f);

    struct Probe {
        Vector2 at;
        bool hit;
    };
    // Two points inside, one of them a pixel from the lower-left corner, then one 5 pixels beyond
    // each side: left, right, top and bottom.
    const Probe probes[] = {{{480, 915}, true},  {{431, 891}, true},  {{425, 915}, false},
                            {{535, 915}, false}, {{480, 945}, false}, {{480, 885}, false}};
    for (const Probe& p : probes) EXPECT_EQ(HitsAt(p.at), p.hit ? "corner" : "") << p.at.x << "," << p.at.y;

    // A stretched element fills its parent minus its offsets, and follows the parent's size.
    GameObject* panelGo = UI::CreateObject("panel", canvasRect);
    auto* panel = UI::Rect(panelGo);
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    // With anchors at opposite corners the offsets are insets: x -540 + 10 = -530 and width 1080 -
    // 20 = 1060, likewise -950 and 1900.
    panel->SetOffsetMin({10, 10});
    panel->SetOffsetMax({-10, -10});
    EXPECT_EQ(panel->Rect(), (Rect{-530, -950, 1060, 1900}));

    // The screen changes: the canvas follows, the corner keeps to its corner.
    Application::SetScreenSize(1080, 1920);
    // No forced update this time: an ordinary frame has to be enough for the canvas to notice the
    // new size.
    w.Step(TestWorld::kFrame);
    EXPECT_FLOAT_EQ(canvasGo->GetComponent<Canvas>()->ScaleFactor(), 1.0f);
    // At scale 1 the corner image covers x 860 to 1060 and y 1780 to 1880.
    EXPECT_EQ(HitsAt({960, 1820}), "corner");
    EXPECT_NEAR(rt->GetWorldCorners()[2].x, 1060, 1e-3f);
    EXPECT_NEAR(rt->GetWorldCorners()[2].y, 1880, 1e-3f);
}

TEST(CanvasScaler, MatchesWidthHeightOrBlend) {
    TestWorld w;
    GameObject* go = UI::CreateCanvas("canvas");
    auto* s = go->AddComponent<CanvasScaler>();
    s->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    s->SetReferenceResolution({1000, 1000});
    struct Case {
        float match;
        ScreenMatchMode mode;
        float expected;
    };
    // Screen 2000 x 500: width ratio 2, height ratio 0.5.
    const Case cases[] = {{0, ScreenMatchMode::MatchWidthOrHeight, 2},
                          {1, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
                          {0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},
                          {0, ScreenMatchMode::Expand, 0.5f},
                          {0, ScreenMatchMode::Shrink, 2}};
    // A match of 0.5 blends the ratios as powers of two: 2 is 2^1 and 0.5 is 2^-1, which average
    // to 2^0 = 1, where a plain mean would give 1.25. Expand takes the smaller ratio and Shrink
    // the larger.
    for (const Case& c : cases) {
        s->SetMatchWidthOrHeight(c.match);
        s->SetScreenMatchMode(c.mode);
        EXPECT_NEAR(s->ComputeScaleFactor({2000, 500}), c.expected, 1e-5f);
    }
}

TEST(GraphicRaycaster, ScreenSpaceCameraCanvasHitsThroughTheCamera) {
    TestWorld w;
    Application::SetScreenSize(1080, 1920);
    w.CreateGameObject("events")->AddComponent<EventSystem>();
    GameObject* camGo = w.CreateGameObject("cam");
    camGo->GetTransform()->SetPosition({5, 2, -10});
    // A moved and turned camera makes the hits depend on its real transform; a camera at the
    // origin could hide a missing conversion.
    camGo->GetTransform()->SetEulerAngles({0, 30, 0});
    auto* cam = camGo->AddComponent<Camera>();
    GameObject* canvasGo = UI::CreateCanvas("canvas");
    auto* canvas = canvasGo->GetComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(50);
    Image* img = AddImage("img", canvasGo->GetTransform(), {0, 0}, {200, 200});
    EXPECT_EQ(HitsAt({540, 960}), "img");
    EXPECT_EQ(HitsAt({540 + 99, 960 - 99}), "img") << "canvas units are pixels at scale 1";
    EXPECT_EQ(HitsAt({540 + 101, 960}), "");
    const Vector3 screen = cam->WorldToScreenPoint(img->GetRectTransform()->Position());
    EXPECT_NEAR(screen.x, 540, 1e-2f);
    // The z of a screen point is its depth in front of the camera, here the plane distance.
    EXPECT_NEAR(screen.z, 50, 1e-3f);
}
