// Layouts are redone only in interface trees where something changed. These tests play the same
// changes with that tracking and with every tree laid out every pass, and compare every rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIModule.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

// A column that counts how often its preferred size is asked for: every arrangement and every
// check whether one is needed asks, so no calls means the layout pass left it alone.
class CountingColumn final : public VerticalLayoutGroup {
public:
    Vector2 PreferredSize() const override {
        ++calls;
        return VerticalLayoutGroup::PreferredSize();
    }
    mutable int calls = 0;
};

// Two canvases. A: a column (fitted to its rows) of rows, one row holding a grid of cells and one
// kept out of the layout; B: a row of buttons.
struct Scene {
    GameObject* canvasA;
    GameObject* canvasB;
    RectTransform* list;
    CountingColumn* column;
    ContentSizeFitter* fitter;
    std::vector<RectTransform*> rows;
    GridLayoutGroup* grid;
    std::vector<RectTransform*> cells;
    LayoutElement* ignored;
    RectTransform* bar;
    HorizontalLayoutGroup* barGroup;
    std::vector<RectTransform*> buttons;
    CountingColumn* side;  // a column in canvas B

    Scene() {
        Application::SetScreenSize(1080, 1920);
        canvasA = UI::CreateCanvas("A");
        canvasB = UI::CreateCanvas("B", 1);
        list = UI::Rect(UI::CreateObject("list", canvasA->GetTransform()));
        list->SetSizeDelta({400, 50});
        list->SetPivot({0.5f, 1});
        column = list->GetGameObject()->AddComponent<CountingColumn>();
        column->SetSpacing(6);
        column->SetPadding({8, 8, 4, 4});
        fitter = list->GetGameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 5; ++i) {
            rows.push_back(UI::Rect(UI::CreateObject("row" + std::to_string(i), list)));
            rows.back()->SetSizeDelta({300, 40.0f + 10.0f * static_cast<float>(i)});
        }
        GameObject* gridGo = rows[1]->GetGameObject();
        grid = gridGo->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({60, 30});
        grid->SetSpacing({4, 4});
        gridGo->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 7; ++i) {
            cells.push_back(UI::Rect(UI::CreateObject("cell" + std::to_string(i), rows[1])));
            cells.back()->GetGameObject()->AddComponent<Image>();
        }
        ignored = rows[3]->GetGameObject()->AddComponent<LayoutElement>();
        ignored->SetIgnoreLayout(true);

        bar = UI::Rect(UI::CreateObject("bar", canvasB->GetTransform()));
        bar->SetSizeDelta({900, 120});
        barGroup = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        barGroup->SetSpacing(12);
        barGroup->SetChildAlignment(TextAnchor::MiddleCenter);
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(UI::Rect(UI::CreateObject("button" + std::to_string(i), bar)));
            buttons.back()->SetSizeDelta({100.0f + 20.0f * static_cast<float>(i), 80});
        }
        RectTransform* sideRect = UI::Rect(UI::CreateObject("side", canvasB->GetTransform()));
        sideRect->SetSizeDelta({200, 600});
        side = sideRect->GetGameObject()->AddComponent<CountingColumn>();
        for (int i = 0; i < 3; ++i) UI::Rect(UI::CreateObject("entry" + std::to_string(i), sideRect))->SetSizeDelta({150, 50});
    }
};

// The changes a player's session makes to an interface, one a frame.
const std::vector<std::pair<std::string, std::function<void(Scene&)>>>& Changes() {
    static const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
        {"a row grows", [](Scene& s) { s.rows[0]->SetSizeDelta({300, 90}); }},
        {"a row is hidden", [](Scene& s) { s.rows[2]->GetGameObject()->SetActive(false); }},
        {"a row is shown again", [](Scene& s) { s.rows[2]->GetGameObject()->SetActive(true); }},
        {"a row moves to the front", [](Scene& s) { s.rows[4]->SetAsFirstSibling(); }},
        {"padding", [](Scene& s) { s.column->SetPadding({20, 4, 12, 30}); }},
        {"spacing", [](Scene& s) { s.column->SetSpacing(15); }},
        {"alignment", [](Scene& s) { s.column->SetChildAlignment(TextAnchor::UpperRight); }},
        {"cell size", [](Scene& s) { s.grid->SetCellSize({90, 45}); }},
        {"fixed columns", [](Scene& s) {
             s.grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
             s.grid->SetConstraintCount(2);
         }},
        {"a cell is hidden", [](Scene& s) { s.cells[3]->GetGameObject()->SetActive(false); }},
        {"a row rejoins the layout", [](Scene& s) { s.ignored->SetIgnoreLayout(false); }},
        {"a row leaves it again", [](Scene& s) { s.ignored->SetIgnoreLayout(true); }},
        {"the layout element is disabled", [](Scene& s) { s.ignored->SetEnabled(false); }},
        {"a row goes to the other canvas", [](Scene& s) { s.rows[0]->SetParent(s.bar, false); }},
        {"a button comes to the list", [](Scene& s) { s.buttons[0]->SetParent(s.list, false); }},
        {"a row is destroyed", [](Scene& s) { World::Current().Destroy(s.rows[4]->GetGameObject()); }},
        {"a new row", [](Scene& s) { UI::Rect(UI::CreateObject("new", s.list))->SetSizeDelta({250, 33}); }},
        {"the list's anchors", [](Scene& s) {
             s.list->SetAnchorMin({0, 0.2f});
             s.list->SetAnchorMax({1, 0.2f});
         }},
        {"fitting the width too", [](Scene& s) { s.fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize); }},
        {"the column is disabled", [](Scene& s) { s.column->SetEnabled(false); }},
        {"a row grows while it is off", [](Scene& s) { s.rows[1]->SetSizeDelta({200, 20}); }},
        {"the column is enabled", [](Scene& s) { s.column->SetEnabled(true); }},
        {"the screen turns", [](Scene&) { Application::SetScreenSize(1920, 1080); }},
        {"the canvas scales", [](Scene& s) { s.canvasB->GetComponent<Canvas>()->SetScaleFactor(1.5f); }},
        {"a button's size", [](Scene& s) { s.buttons[2]->SetSizeDelta({40, 40}); }},
        {"the bar's spacing", [](Scene& s) { s.barGroup->SetSpacing(30); }},
        {"the grid's row is hidden", [](Scene& s) { s.rows[1]->GetGameObject()->SetActive(false); }},
        {"nothing", [](Scene&) {}},
    };
    return changes;
}

// Every rectangle of the world: where its corners are on screen.
std::vector<std::array<Vector3, 4>> Snapshot() {
    std::vector<std::array<Vector3, 4>> all;
    for (const auto& go : World::Current().Objects())
        if (auto* rt = UI::Rect(go.get())) all.push_back(rt->GetWorldCorners());
    return all;
}

// The scene through all the changes, two frames each; the rectangles after every change.
std::vector<std::vector<std::array<Vector3, 4>>> Play(bool everythingEveryPass) {
    TestWorld w;
    w.Module<UIModule>().SetAlwaysLayOutEverything(everythingEveryPass);
    Scene s;
    w.Step(TestWorld::kFrame);
    std::vector<std::vector<std::array<Vector3, 4>>> shots{Snapshot()};
    for (const auto& [name, change] : Changes()) {
        change(s);
        w.Step(TestWorld::kFrame);
        w.Step(TestWorld::kFrame);
        shots.push_back(Snapshot());
        if (!everythingEveryPass) {
            // Laying everything out now must move nothing: the change was not overlooked.
            Canvas::ForceUpdateCanvases();
            EXPECT_EQ(Snapshot(), shots.back()) << "after: " << name;
        }
    }
    Application::SetScreenSize(1080, 1920);
    return shots;
}

}  // namespace

TEST(LayoutDirtiness, ChangedTreesComeOutAsWhenEverythingIsLaidOutEveryPass) {
    const auto tracked = Play(false);
    const auto everything = Play(true);
    ASSERT_EQ(tracked.size(), everything.size());
    ASSERT_EQ(tracked.size(), Changes().size() + 1);
    for (size_t i = 0; i < tracked.size(); ++i)
        EXPECT_EQ(tracked[i], everything[i]) << "after: " << (i == 0 ? "the first frame" : Changes()[i - 1].first);
    // The changes did move things (the comparison is not of an idle scene).
    EXPECT_NE(tracked.front(), tracked.back());
}

TEST(LayoutDirtiness, OnlyTheTreeThatChangedIsLaidOutAgain) {
    TestWorld w;
    Scene s;
    w.Step(TestWorld::kFrame);
    w.Step(TestWorld::kFrame);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool a, b;  // whether canvas A's column and canvas B's column are looked at
    };
    const Case cases[] = {
        {"nothing", [] {}, false, false},
        {"an image's colour", [&] { s.cells[0]->GetGameObject()->GetComponent<Image>()->SetColor({1, 0, 0, 1}); }, false, false},
        {"a row in A", [&] { s.rows[0]->SetSizeDelta({310, 40}); }, true, false},
        {"a cell's position in A", [&] { s.cells[2]->SetAnchoredPosition({5, 5}); }, true, false},
        {"a button in B", [&] { s.buttons[1]->SetSizeDelta({90, 80}); }, false, true},
        {"a row hidden in A", [&] { s.rows[2]->GetGameObject()->SetActive(false); }, true, false},
        {"the screen size", [] { Application::SetScreenSize(720, 1280); }, true, true},
        {"the same screen size", [] { Application::SetScreenSize(720, 1280); }, false, false},
    };
    for (const Case& c : cases) {
        s.column->calls = s.side->calls = 0;
        c.change();
        w.Step(TestWorld::kFrame);
        EXPECT_EQ(s.column->calls > 0, c.a) << c.what;
        EXPECT_EQ(s.side->calls > 0, c.b) << c.what;
        w.Step(TestWorld::kFrame);  // a pass that moved rectangles is followed by one more
        s.column->calls = s.side->calls = 0;
        for (int i = 0; i < 3; ++i) w.Step(TestWorld::kFrame);
        EXPECT_EQ(s.column->calls + s.side->calls, 0) << c.what << ": idle frames were laid out again";
    }
    Application::SetScreenSize(1080, 1920);
}
