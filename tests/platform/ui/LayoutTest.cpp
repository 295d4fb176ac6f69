/*
 * Builds small interface trees in a test world and checks where their rectangles land. Layout
 * groups do their work inside a frame, so those tests set sizes first, step one frame and then
 * read positions, or force a rebuild to skip the frame. Anchored rectangles are different: the
 * last test resizes a parent and reads its children straight away, with no step. Expected corners
 * are worked out by hand in the parent's local space, where y grows upwards.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/ui/LayoutGroup.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {
// The top-left corner of a child in its parent's local space.
Vector2 TopLeft(RectTransform* rt) {
    // Corner 1 is the top left one. It is in the child's own space, so the child's local matrix
    // must carry it into the parent's, whose origin is the parent's pivot.
    const auto c = rt->GetLocalCorners();
    const Vector3 p = rt->LocalMatrix().MultiplyPoint3x4(c[1]);
    return {p.x, p.y};
}
}  // namespace

TEST(LayoutGroup, VerticalStackWithFitterFollowsChildren) {
    TestWorld w;
    GameObject* canvas = UI::CreateCanvas("canvas");
    GameObject* list = UI::CreateObject("list", canvas->GetTransform());
    auto* listRect = UI::Rect(list);
    listRect->SetSizeDelta({300, 50});
    listRect->SetPivot({0.5f, 1});  // grows downwards
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 5, 7});
    group->SetSpacing(4);
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    // Only the height is fitted, so the width stays 300 and the 50 set above is replaced at the
    // first layout.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

    RectTransform* rows[3];
    const float heights[3] = {40, 60, 20};
    for (int i = 0; i < 3; ++i) {
        rows[i] = UI::Rect(UI::CreateObject("row" + std::to_string(i), listRect));
        rows[i]->SetSizeDelta({100, heights[i]});
    }
    w.Step(TestWorld::kFrame);
    // List rect: x -150..150, top at 0. Rows start 5 below the top, left at 10.
    EXPECT_FLOAT_EQ(listRect->Rect().height, 5 + 40 + 4 + 60 + 4 + 20 + 7);
    EXPECT_EQ(TopLeft(rows[0]), Vector2(-140, -5));
    // 5 of padding, 40 of the first row and 4 of spacing put this top at -49; another 60 + 4 puts
    // the next at -113.
    EXPECT_EQ(TopLeft(rows[1]), Vector2(-140, -49));
    EXPECT_EQ(TopLeft(rows[2]), Vector2(-140, -113));

    // Inactive children leave the layout; the next frame closes the gap.
    rows[1]->GetGameObject()->SetActive(false);
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(TopLeft(rows[2]), Vector2(-140, -49));
    EXPECT_FLOAT_EQ(listRect->Rect().height, 5 + 40 + 4 + 20 + 7);

    // A disabled group stops arranging; a disabled fitter stops resizing.
    group->SetEnabled(false);
    // Both must be off here: the group would move the last row down again, and the fitter would
    // grow the list for the row shown next.
    fitter->SetEnabled(false);
    rows[1]->GetGameObject()->SetActive(true);
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(TopLeft(rows[2]), Vector2(-140, -49));
    EXPECT_FLOAT_EQ(listRect->Rect().height, 5 + 40 + 4 + 20 + 7);

    // Middle alignment centres the column across.
    group->SetEnabled(true);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    // Rebuilds at once, so the new alignment can be read without stepping a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(listRect);
    // The padding is 10 on both sides, so the centre stays at x 0 and a row 100 wide starts at
    // -50.
    EXPECT_EQ(TopLeft(rows[0]), Vector2(-50, -5));
}

TEST(LayoutGroup, HorizontalAndGridPlacement) {
    TestWorld w;
    GameObject* canvas = UI::CreateCanvas("canvas");
    GameObject* bar = UI::CreateObject("bar", canvas->GetTransform());
    UI::Rect(bar)->SetSizeDelta({500, 100});
    bar->AddComponent<HorizontalLayoutGroup>()->SetSpacing(10);
    RectTransform* a = UI::Rect(UI::CreateObject("a", UI::Rect(bar)));
    RectTransform* b = UI::Rect(UI::CreateObject("b", UI::Rect(bar)));
    a->SetSizeDelta({50, 30});
    b->SetSizeDelta({70, 30});

    GameObject* gridGo = UI::CreateObject("grid", canvas->GetTransform());
    UI::Rect(gridGo)->SetSizeDelta({230, 400});  // room for two 100-wide cells with 10 between
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->SetSpacing({10, 20});
    RectTransform* cells[3];
    for (int i = 0; i < 3; ++i)
        cells[i] = UI::Rect(UI::CreateObject("c" + std::to_string(i), UI::Rect(gridGo)));

    w.Step(TestWorld::kFrame);
    EXPECT_EQ(TopLeft(a), Vector2(-250, 50));
    // The bar's left edge is -250; 50 for the first child and 10 of spacing give -190.
    EXPECT_EQ(TopLeft(b), Vector2(-190, 50));
    int columns = 0, rows = 0;
    grid->GridShape(columns, rows);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(TopLeft(cells[0]), Vector2(-115, 200));
    EXPECT_EQ(TopLeft(cells[1]), Vector2(-5, 200));
    // The third cell wraps: one cell of 100 and a vertical gap of 20 below the top at 200 gives
    // 80.
    EXPECT_EQ(TopLeft(cells[2]), Vector2(-115, 80));
    // Two columns need 100 + 10 + 100 and two rows 100 + 20 + 100, whatever the size of the
    // rectangle itself.
    EXPECT_EQ(grid->PreferredSize(), Vector2(210, 220));
}

TEST(RectTransform, ChildrenKeepTheirAnchorsWhenTheParentResizes) {
    TestWorld w;
    GameObject* panelGo = UI::CreateObject("panel");
    auto* panel = UI::Rect(panelGo);
    panel->SetSizeDelta({200, 100});
    auto* badge = UI::Rect(UI::CreateObject("badge", panel));
    badge->SetAnchorMin({1, 1});
    badge->SetAnchorMax({1, 1});
    badge->SetSizeDelta({20, 20});
    badge->SetAnchoredPosition({-10, -10});
    auto* fill = UI::Rect(UI::CreateObject("fill", panel));
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    auto* inner = UI::Rect(UI::CreateObject("inner", fill));
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({0, 0});
    inner->SetAnchoredPosition({5, 5});

    panel->SetSizeDelta({400, 300});
    EXPECT_EQ(badge->AnchoredPosition(), Vector2(-10, -10));
    // The panel's top right corner is now at (200, 150), and the badge keeps its offset of -10 on
    // both axes.
    EXPECT_EQ(badge->LocalPosition(), Vector3(190, 140, 0));
    EXPECT_EQ(fill->Rect(), (Rect{-200, -150, 400, 300}));
    EXPECT_EQ(inner->LocalPosition(), Vector3(-195, -145, 0)) << "grandchildren follow too";

    // Moving the transform directly shows up in the anchored position.
    badge->SetLocalPosition({0, 0, 0});
    // The offset is recomputed from the anchor: (0, 0) minus (200, 150).
    EXPECT_EQ(badge->AnchoredPosition(), Vector2(-200, -150));
}
