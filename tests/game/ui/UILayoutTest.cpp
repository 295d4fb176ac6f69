/*
 * Judges the UILayout helpers by the rectangles they end up with, not by reading back anchors and
 * offsets. A test makes a TestWorld and a 400 x 200 parent, has a helper build a child under it,
 * and compares the child's lower-left and upper-right world corners with the expected ones. The
 * parent's pivot varies because anchors are fractions of its rectangle, so a helper that measured
 * from the pivot would pass with a centred parent and fail with an off-centre one.
 */
#include "game/ui/UILayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::Vector2;
using TestSupport::TestWorld;

namespace {

// Lower-left and upper-right world corners of an element.
std::pair<Vector2, Vector2> Corners(Engine::GameObject* go) {
    // The corners go round the rectangle, so 0 and 2 are opposite ends of a diagonal and are
    // enough for a rectangle that isn't rotated.
    auto c = Engine::UI::Rect(go)->GetWorldCorners();
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

// A 400 x 200 root element; with pivot (0.25, 0) it spans x -100..300 and y 0..200.
Engine::GameObject* MakeParent(Vector2 pivot) {
    // With no parent given, the anchored position of zero puts the pivot at the world origin.
    // Pivot (0.5, 0.5) therefore gives x -200..200 and y -100..100.
    Engine::GameObject* go = Engine::UI::CreateObject("Parent");
    Engine::UI::Rect(go)->SetSizeDelta({400, 200});
    Engine::UI::Rect(go)->SetPivot(pivot);
    Engine::UI::Rect(go)->SetAnchoredPosition({0, 0});
    return go;
}

}  // namespace

TEST(UILayout, PlacesElementsWhereTheirParametersSay) {
    using Make = std::function<Engine::GameObject*(Engine::Transform*)>;
    struct Case {
        const char* what;
        Vector2 parentPivot;
        Make make;
        Vector2 min, max;
    };
    const Case cases[] = {
        {"element at the top right corner",
         {0.5f, 0.5f},
         [](Engine::Transform* p) {
             // The anchor is the parent's corner (200, 100). The offset moves the centre to (150,
             // 80), and half the size, 30 x 20, gives 120..180 and 60..100.
             return UILayout::Element("E", p, {1, 1}, {-50, -20}, {60, 40});
         },
         {120, 60},
         {180, 100}},
        {"element under an off-centre pivot",
         {0.25f, 0},
         [](Engine::Transform* p) {
             // The anchor is the middle of the left edge, (-100, 100), so the centre lands at
             // (-70, 100) with 10 x 5 on either side.
             return UILayout::Element("E", p, {0, 0.5f}, {30, 0}, {20, 10});
         },
         {-80, 95},
         {-60, 105}},
        {"stretch inset from its anchors",
         {0.5f, 0.5f},
         [](Engine::Transform* p) {
             // The anchors span x -200..200 and y -100..0. The first offset moves the lower-left
             // corner, the second the upper-right one, so positive then negative values shrink the
             // rectangle.
             return UILayout::Stretch("S", p, {0, 0}, {1, 0.5f}, {10, 5}, {-10, -5});
         },
         {-190, -95},
         {190, -5}},
        {"stretch grown past its anchors",
         {0.25f, 0},
         [](Engine::Transform* p) {
             // Both anchors lie on the top edge, y 200, which leaves no height of its own. The
             // lower offset of -40 creates it, and the upper offset left out counts as zero.
             return UILayout::Stretch("S", p, {0, 1}, {1, 1}, {0, -40});
         },
         {-100, 160},
         {300, 200}},
        {"fill",
         {0.5f, 0.5f},
         [](Engine::Transform* p) { return UILayout::Fill("F", p); },
         {-200, -100},
         {200, 100}},
        {"fill under an off-centre pivot",
         {0.25f, 0},
         [](Engine::Transform* p) { return UILayout::Fill("F", p); },
         {-100, 0},
         {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        Engine::GameObject* parent = MakeParent(c.parentPivot);
        Engine::GameObject* go = c.make(parent->GetTransform());
        // The expected corners hold only under this parent, so a wrong parent ends the test before
        // they are compared.
        ASSERT_EQ(go->GetTransform()->Parent(), parent->GetTransform());
        auto [min, max] = Corners(go);
        EXPECT_FLOAT_EQ(min.x, c.min.x);
        EXPECT_FLOAT_EQ(min.y, c.min.y);
        EXPECT_FLOAT_EQ(max.x, c.max.x);
        EXPECT_FLOAT_EQ(max.y, c.max.y);
    }
}

TEST(UILayout, FillKeepsCoveringItsParentWhenTheParentResizes) {
    TestWorld w;
    Engine::GameObject* parent = MakeParent({0.25f, 0});
    Engine::GameObject* fill = UILayout::Fill("F", parent->GetTransform());
    // The parent now spans x -200..600 and y 0..300. The fill isn't touched again, so it follows
    // only if it is tied to the parent's edges, not given a copy of its size.
    Engine::UI::Rect(parent)->SetSizeDelta({800, 300});
    auto [min, max] = Corners(fill);
    auto [pmin, pmax] = Corners(parent);
    EXPECT_FLOAT_EQ(min.x, pmin.x);
    EXPECT_FLOAT_EQ(min.y, pmin.y);
    EXPECT_FLOAT_EQ(max.x, pmax.x);
    EXPECT_FLOAT_EQ(max.y, pmax.y);
}

TEST(UILayout, ButtonHasATouchablePlateAndAnUntouchableLabelCoveringIt) {
    struct Case {
        std::function<Engine::Button*(Engine::Transform*)> make;
        const char* labelName;
        int fontSize;
    };
    const Case cases[] = {
        {[](Engine::Transform* p) {
             // Leaves out the last two arguments to check their defaults: the label is named after
             // the button with " Label" added and takes kButtonFontSize. The second case passes
             // both.
             return UILayout::AddButton("Go", p, {0.5f, 0}, {0, 100}, {300, 120}, "GO");
         },
         "Go Label", UILayout::kButtonFontSize},
        {[](Engine::Transform* p) {
             return UILayout::AddButton("Go", p, {0.5f, 0}, {0, 100}, {300, 120}, "GO", 40, "Label");
         },
         "Label", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelName);
        TestWorld w;
        Engine::GameObject* parent = MakeParent({0.5f, 0.5f});
        Engine::Button* button = c.make(parent->GetTransform());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetGameObject()->Name(), "Go");
        auto [min, max] = Corners(button->GetGameObject());
        // The anchor is the middle of the parent's bottom edge, (0, -100). The offset of 100 lifts
        // the centre to the origin, so the 300 x 120 plate reaches 150 and 60 each way.
        EXPECT_FLOAT_EQ(min.x, -150);
        EXPECT_FLOAT_EQ(min.y, -60);
        EXPECT_FLOAT_EQ(max.x, 150);
        EXPECT_FLOAT_EQ(max.y, 60);

        auto* plate = button->GetComponent<Engine::Image>();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(button->TargetGraphic(), plate);
        EXPECT_TRUE(plate->RaycastTarget());
        EXPECT_EQ(plate->Sprite(), "button");
        EXPECT_EQ(plate->Color(), UILayout::kButtonColor);

        Engine::Transform* labelTransform = button->GetTransform()->Find(c.labelName);
        ASSERT_NE(labelTransform, nullptr);
        auto* label = labelTransform->GetComponent<Engine::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "GO");
        EXPECT_EQ(label->FontSize(), c.fontSize);
        EXPECT_EQ(label->Color(), UILayout::kButtonLabelColor);
        EXPECT_EQ(label->Alignment(), Engine::TextAnchor::MiddleCenter);
        // The label lies over the whole plate, so it has to stay out of raycasts for touches to
        // land on the plate, the button's target graphic.
        EXPECT_FALSE(label->RaycastTarget());
        auto [lmin, lmax] = Corners(labelTransform->GetGameObject());
        EXPECT_FLOAT_EQ(lmin.x, min.x);
        EXPECT_FLOAT_EQ(lmin.y, min.y);
        EXPECT_FLOAT_EQ(lmax.x, max.x);
        EXPECT_FLOAT_EQ(lmax.y, max.y);
    }
}
