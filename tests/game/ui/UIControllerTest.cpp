/*
 * Runs the panel classes in a small scene and compares a text log of their hooks with the expected
 * order. The scene builds a canvas with a controller, panels are added under its root, and only
 * then does Initialize register and hide them. After that, requests by panel type go through the
 * controller, which keeps one current panel and decides what to hide, refresh or show. The last
 * test calls the game manager's handlers directly and checks which panel each one brings up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/flow/BaseGameManager.h"
#include "game/flow/BaseLevel.h"
#include "game/flow/LevelStage.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameManager.h"
#include "game/ui/UIPanel.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::GameObject;
using TestSupport::TestWorld;

namespace {

// Logs every hook with whether its root was switched on at that moment.
class RecordingPanel : public UIPanel {
public:
    // Borrowed from the Scene that adds the panel. Note dereferences it without a check, so it has
    // to be set before a hook can run.
    std::string* log = nullptr;
    void OnShow() override { Note("show"); }
    void OnHide() override { Note("hide"); }
    void UpdateView() override { Note("update"); }

private:
    // An entry ends in + or - for the root's state, then a space, so entries can be joined and
    // compared as one string. "A:update+ A:show+ " says that A's root was already on when both
    // hooks ran.
    void Note(const char* what) { *log += Name() + ":" + what + (RootOn() ? "+ " : "- "); }
    // A panel without a root counts as off. Only the root's own flag is read, so an inactive
    // parent does not change the answer.
    bool RootOn() const { return Root() && Root()->GetGameObject()->ActiveSelf(); }
};

// Leaves Initialize to the test, so panels and the first panel to show can be set up before
// registration takes place.
struct Scene {
    TestWorld w;
    std::string log;
    UIController* controller = nullptr;
    GameObject* loadAds = nullptr;

    Scene() {
        GameObject* canvas = Engine::UI::CreateCanvas("canvas");
        controller = canvas->AddComponent<UIController>();
        GameObject* root = Engine::UI::CreateObject("UIRoot", canvas->GetTransform());
        controller->SetUIRoot(Engine::UI::Rect(root));
        loadAds = Engine::UI::CreateObject("loadAds", canvas->GetTransform());
        // Starts off, so the first request to show the cover is a visible change.
        loadAds->SetActive(false);
        controller->SetUILoadAdsPanel(loadAds);
    }
    // A panel object below the root whose visual root is its child "<name> root".
    RecordingPanel* Add(const std::string& name, UIPanelType type, bool active = true) {
        GameObject* go = Engine::UI::CreateObject(name, controller->UIRoot());
        auto* panel = go->AddComponent<RecordingPanel>();
        panel->log = &log;
        panel->SetPanelType(type);
        // The visual is a separate child, so hiding it leaves the object that carries the panel
        // component active.
        GameObject* visual = Engine::UI::CreateObject(name + " root", go->GetTransform());
        panel->SetRoot(Engine::UI::Rect(visual));
        // Switches the panel's object and not its visual root. A panel added with active = false
        // therefore still reports its root as on through On().
        go->SetActive(active);
        return panel;
    }
    static bool On(UIPanel* p) { return p->Root()->GetGameObject()->ActiveSelf(); }
};

}  // namespace

// Pins each enumerator to its number. An entry inserted before GIFT_PANEL, for instance, would
// move it from 6 to 7 and fail here, where stored numbers would otherwise select another panel.
TEST(UIPanelType, ValuesAreTheStoredNumbers) {
    const std::pair<UIPanelType, int> expected[] = {
        {UIPanelType::UNKNOWN, 0},
        {UIPanelType::MAIN_MENU_PANEL, 1},
        {UIPanelType::STAGE_FAILED_PANEL, 2},
        {UIPanelType::STAGE_COMPLETE_PANEL, 3},
        {UIPanelType::LEVEL_COMPLETE_PANEL, 4},
        {UIPanelType::LEVEL_FAILED_PANEL, 5},
        {UIPanelType::GIFT_PANEL, 6},
        {UIPanelType::GAMEPLAY_PANEL, 7},
        {UIPanelType::BAD_TRADE_PANEL, 8},
        {UIPanelType::ROOM_UPGRADE_PANEL, 9},
    };
    for (auto [type, value] : expected) EXPECT_EQ(static_cast<int>(type), value) << ToString(type);
    // Checked while compiling: a narrower underlying type stops the build.
    static_assert(sizeof(UIPanelType) == 4);
}

TEST(UIPanel, ShowAndHideSwitchTheRootAroundTheHooks) {
    Scene s;
    RecordingPanel* a = s.Add("A", UIPanelType::GIFT_PANEL);
    // The root is on after Add, so it is switched off first; otherwise the test could not tell
    // that Show switches it on. No hook runs, which the empty log confirms.
    a->ForceHide();
    EXPECT_FALSE(Scene::On(a));
    EXPECT_EQ(s.log, "");
    a->Show();
    a->Hide();
    // The signs give the order: Show switches the root on before UpdateView and OnShow, and Hide
    // switches it off before OnHide.
    EXPECT_EQ(s.log, "A:update+ A:show+ A:hide- ");
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf()) << "the panel component's object stays on";
}

TEST(UIController, InitializeRegistersActivePanelsFirstPerTypeAndForceHidesThem) {
    Scene s;
    // Adding the component is not enough to set the instance; that happens in Initialize.
    EXPECT_EQ(UIController::Instance(), nullptr);
    RecordingPanel* a = s.Add("A", UIPanelType::MAIN_MENU_PANEL);
    RecordingPanel* a2 = s.Add("A2", UIPanelType::MAIN_MENU_PANEL);
    RecordingPanel* off = s.Add("Off", UIPanelType::GAMEPLAY_PANEL, /*active=*/false);
    RecordingPanel* b = s.Add("B", UIPanelType::LEVEL_COMPLETE_PANEL);

    s.controller->Initialize();

    EXPECT_EQ(UIController::Instance(), s.controller);
    EXPECT_EQ(s.log, "") << "registration hides without OnHide";
    // A2 is in this list although it loses its type to A: a duplicate is not registered, yet it is
    // still hidden. The casts give the list a single element type.
    for (UIPanel* p : {static_cast<UIPanel*>(a), static_cast<UIPanel*>(a2), static_cast<UIPanel*>(b)})
        EXPECT_FALSE(Scene::On(p)) << p->Name();
    EXPECT_TRUE(Scene::On(off)) << "an inactive panel is not touched";
    // A and A2 share a type, and the one added first is kept.
    EXPECT_EQ(s.controller->GetPanel(UIPanelType::MAIN_MENU_PANEL), a);
    EXPECT_EQ(s.controller->GetPanel(UIPanelType::LEVEL_COMPLETE_PANEL), b);
    EXPECT_EQ(s.controller->GetPanel(UIPanelType::GAMEPLAY_PANEL), nullptr);
    EXPECT_EQ(s.controller->CurrentPanel(), nullptr);
}

TEST(UIController, InitializeShowsTheConfiguredFirstPanel) {
    Scene s;
    s.Add("A", UIPanelType::MAIN_MENU_PANEL);
    RecordingPanel* b = s.Add("B", UIPanelType::GAMEPLAY_PANEL);
    // Has to be set before Initialize, which reads it. A is hidden without a hook, so the log
    // holds only B's update and show.
    s.controller->SetShowOnInitialization(b);
    s.controller->Initialize();
    EXPECT_EQ(s.log, "B:update+ B:show+ ");
    EXPECT_EQ(s.controller->CurrentPanel(), b);
}

// Replays a list of requests in a fresh scene per case. The current panel and the visible panels
// are compared separately, because after UNKNOWN a panel can be current and hidden at once.
TEST(UIController, SwitchingRules) {
    using T = UIPanelType;
    struct Case {
        const char* name;
        std::vector<T> requests;
        std::string log;      // hooks run by the requests
        std::string current;  // name of the current panel afterwards ("" for none)
        std::string shown;    // panels whose root is on afterwards
    };
    // Trace of the case with two A:hide- entries: MAIN_MENU shows A, UNKNOWN hides it but leaves
    // it current, and GAMEPLAY differs from the current type, so A is hidden a second time before
    // B is updated and shown. Asking for MAIN_MENU again instead matches the current type and only
    // updates A, whose root stays off.
    const Case cases[] = {
        {"first request shows", {T::MAIN_MENU_PANEL}, "A:update+ A:show+ ", "A", "A"},
        {"another type hides then shows",
         {T::MAIN_MENU_PANEL, T::GAMEPLAY_PANEL},
         "A:update+ A:show+ A:hide- B:update+ B:show+ ",
         "B",
         "B"},
        {"same type again only refreshes",
         {T::MAIN_MENU_PANEL, T::MAIN_MENU_PANEL},
         "A:update+ A:show+ A:update+ ",
         "A",
         "A"},
        {"UNKNOWN hides and keeps the panel as current",
         {T::MAIN_MENU_PANEL, T::UNKNOWN},
         "A:update+ A:show+ A:hide- ",
         "A",
         ""},
        {"after UNKNOWN the same type only refreshes a hidden panel",
         {T::MAIN_MENU_PANEL, T::UNKNOWN, T::MAIN_MENU_PANEL},
         "A:update+ A:show+ A:hide- A:update- ",
         "A",
         ""},
        {"after UNKNOWN another type hides the old panel again",
         {T::MAIN_MENU_PANEL, T::UNKNOWN, T::GAMEPLAY_PANEL},
         "A:update+ A:show+ A:hide- A:hide- B:update+ B:show+ ",
         "B",
         "B"},
        {"a type without a panel acts as UNKNOWN",
         {T::GAMEPLAY_PANEL, T::GIFT_PANEL},
         "B:update+ B:show+ B:hide- ",
         "B",
         ""},
        {"UNKNOWN with no current panel does nothing", {T::UNKNOWN}, "", "", ""},
        {"the second panel of a type is never shown",
         {T::LEVEL_FAILED_PANEL},
         "C:update+ C:show+ ",
         "C",
         "C"},
    };
    for (const Case& c : cases) {
        Scene s;
        // C and C2 share a type and C comes first, so C2's name must not turn up in any result.
        std::vector<RecordingPanel*> all = {s.Add("A", T::MAIN_MENU_PANEL), s.Add("B", T::GAMEPLAY_PANEL),
                                            s.Add("C", T::LEVEL_FAILED_PANEL),
                                            s.Add("C2", T::LEVEL_FAILED_PANEL)};
        // No first panel is configured, so this logs nothing and the log holds only the hooks of
        // the requests.
        s.controller->Initialize();
        for (T t : c.requests) s.controller->ShowPanelByType(t);
        EXPECT_EQ(s.log, c.log) << c.name;
        UIPanel* current = s.controller->CurrentPanel();
        // No current panel reads as an empty string, the same way the cases write it.
        EXPECT_EQ(current ? current->Name() : "", c.current) << c.name;
        // Joins the names in the order of the list above, so two visible panels would read as "AB"
        // and fail.
        std::string shown;
        for (RecordingPanel* p : all)
            if (Scene::On(p)) shown += p->Name();
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST(UIController, StaticShowPanelGoesThroughTheInstanceAndWarnsBeforeInitialize) {
    Scene s;
    RecordingPanel* a = s.Add("A", UIPanelType::MAIN_MENU_PANEL);
    TestSupport::LogCapture logs;
    // With no instance set yet, the static call logs a warning and runs no hook. The same call
    // after Initialize reaches the panel.
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
    EXPECT_TRUE(logs.Contains("before the controller was initialized"));
    EXPECT_EQ(s.log, "");
    s.controller->Initialize();
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
    EXPECT_EQ(s.controller->CurrentPanel(), a);
}

TEST(UIController, DestroyedControllerLeavesNoInstance) {
    Scene s;
    s.controller->Initialize();
    s.w.Destroy(s.controller->GetGameObject());
    // The instance is read a frame later, so a destruction put off to the end of the frame has
    // taken place by then.
    s.w.RunFrames(1);
    EXPECT_EQ(UIController::Instance(), nullptr);
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);  // warns, does not crash
}

TEST(UIController, LoadAdsCoverFollowsTheState) {
    Scene s;
    s.controller->Initialize();
    // The second true checks that the cover can come back after it was taken away.
    for (bool state : {true, false, true}) {
        s.controller->ShowLoadAdsPanel(state);
        EXPECT_EQ(s.loadAds->ActiveSelf(), state);
    }
}

TEST(UIGameManager, HandlersShowTheirPanels) {
    using T = UIPanelType;
    struct Case {
        const char* name;
        std::function<void(UIGameManager&, BaseLevel&, LevelStage&)> call;
        T shown;
    };
    // The lambdas give handlers with different parameters one signature: four use the level and
    // the last uses the stage.
    const Case cases[] = {
        {"level created", [](UIGameManager& m, BaseLevel& l, LevelStage&) { m.OnLevelCreated(l); },
         T::MAIN_MENU_PANEL},
        {"level started", [](UIGameManager& m, BaseLevel& l, LevelStage&) { m.OnLevelStarted(l); },
         T::GAMEPLAY_PANEL},
        {"level complete", [](UIGameManager& m, BaseLevel& l, LevelStage&) { m.OnLevelComplete(l); },
         T::LEVEL_COMPLETE_PANEL},
        {"level failed", [](UIGameManager& m, BaseLevel& l, LevelStage&) { m.OnLevelFailed(l); },
         T::LEVEL_FAILED_PANEL},
        {"stage failed", [](UIGameManager& m, BaseLevel&, LevelStage& st) { m.OnStageFailed(st); },
         T::STAGE_FAILED_PANEL},
    };
    for (const Case& c : cases) {
        Scene s;
        // All five types need a panel here, since a request for a type without one acts as UNKNOWN
        // and would leave no current panel.
        for (T t : {T::MAIN_MENU_PANEL, T::GAMEPLAY_PANEL, T::LEVEL_COMPLETE_PANEL, T::LEVEL_FAILED_PANEL,
                    T::STAGE_FAILED_PANEL})
            s.Add(ToString(t), t);
        auto* manager = s.controller->GetGameObject()->AddComponent<UIGameManager>();
        GameObject* levelGo = s.w.CreateGameObject("level");
        auto* level = levelGo->AddComponent<BaseLevel>();
        auto* stage = levelGo->AddComponent<LevelStage>();
        s.controller->Initialize();
        // The handlers are bound by the scene only: the game manager's events alone show nothing.
        BaseGameManager::OnLevelCreated().Invoke(*level);
        BaseGameManager::OnLevelStart().Invoke(*level);
        BaseGameManager::OnStageFailed().Invoke(*stage);
        EXPECT_EQ(s.controller->CurrentPanel(), nullptr) << c.name;
        c.call(*manager, *level, *stage);
        // Ends the test on null, because the next checks dereference the current panel.
        ASSERT_NE(s.controller->CurrentPanel(), nullptr) << c.name;
        EXPECT_EQ(s.controller->CurrentPanel()->PanelType(), c.shown) << c.name;
        EXPECT_TRUE(Scene::On(s.controller->CurrentPanel())) << c.name;
    }
}
