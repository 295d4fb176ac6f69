/*
 * Drives UIManager with panels that append to one shared string when shown or hidden, so a test
 * sees the order of the callbacks as well as which panels end up active. Scene builds the canvas,
 * the panels and the manager; the tests then request panels at once, after a delay or by going
 * back, and run world time where a delay is involved. The last two tests work without a UIManager
 * and check the text that the gameplay and menu panels write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/BaseGameManager.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/ui/ingame/UIManager.h"
#include "game/ui/ingame/UiGameplayPanel.h"
#include "game/ui/ingame/UiMenuPanel.h"
#include "game/ui/ingame/UiPanel.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::GameObject;
using TestSupport::TestWorld;

namespace {

// Writes entries such as "A:show " to a string owned by the scene. Both callbacks use log without
// a null check, so it has to be set before the panel is first shown or hidden through its panel
// methods.
class LoggingUiPanel : public UiPanel {
public:
    std::string* log = nullptr;

protected:
    void OnShowPanel() override { *log += Name() + ":show "; }
    void OnHidePanel() override { *log += Name() + ":hide "; }
};

// The panels keep the address of log, so a Scene has to stay where it was constructed and must not
// be copied or moved. The manager and panel pointers are borrowed from the world.
struct Scene {
    TestWorld w;
    std::string log;
    UIManager* manager = nullptr;
    std::vector<LoggingUiPanel*> panels;

    // Panels named by their letters, with the given types and active flags; a null entry in
    // the manager's array before them.
    Scene(std::vector<std::pair<UiPanelType, bool>> spec) {
        // The scope lasts to the end of the constructor, so the manager already has its panel list
        // when the scope closes.
        Engine::World::BuildScope scope(w);
        GameObject* canvas = Engine::UI::CreateCanvas("canvas");
        // The leading null makes every test that uses Scene also check that the manager skips
        // empty entries.
        std::vector<UiPanel*> list = {nullptr};
        char name = 'A';
        for (auto [type, active] : spec) {
            // Names follow the order of the spec: the first panel is A, the second B. The expected
            // strings in the tests depend on this.
            GameObject* go = Engine::UI::CreateObject(std::string(1, name++), canvas->GetTransform());
            auto* p = go->AddComponent<LoggingUiPanel>();
            p->log = &log;
            p->SetType(type);
            go->SetActive(active);
            panels.push_back(p);
            list.push_back(p);
        }
        manager = canvas->AddComponent<UIManager>();
        manager->SetUiPanelsInGame(list);
    }
    // Joins the names in spec order, whatever order the panels were shown in. It reads each
    // panel's own flag and ignores the state of the canvas above it.
    std::string Active() const {
        std::string out;
        for (UiPanel* p : panels)
            if (p->GetGameObject()->ActiveSelf()) out += p->Name();
        return out;
    }
};

using T = UiPanelType;

}  // namespace

TEST(UIManager, IsTheSceneSingletonAndInitsItsPanels) {
    // The second panel starts inactive, so the manager has to reach panels that are switched off
    // too.
    Scene s({{T::UIMenu, true}, {T::UIWin, false}});
    EXPECT_EQ(UIManager::Instance(), s.manager);
    for (UiPanel* p : s.panels) EXPECT_EQ(p->UiManager(), s.manager);
    // Fixes the numbers and the four-byte size at compile time: reordering these enumerators
    // breaks the build.
    static_assert(static_cast<int>(T::UNKNOWN) == 0 && static_cast<int>(T::UIGameplay) == 1 &&
                  static_cast<int>(T::UIWin) == 2 && static_cast<int>(T::UIFail) == 3 &&
                  static_cast<int>(T::UIMenu) == 4 && sizeof(T) == 4);
}

TEST(UIManager, ShowPanelHidesOtherActivePanelsAndShowsInactiveOnesOfTheType) {
    struct Case {
        const char* name;
        std::vector<std::pair<UiPanelType, bool>> panels;
        UiPanelType request;
        std::string log, active, current, last;
    };
    // Panels are handled in array order, not hides first: in the third case A and B are shown
    // before C is hidden. The current panel is the last one this call showed, so a panel that was
    // already active doesn't become current; the last active panel is the last one hidden.
    const Case cases[] = {
        {"switch menu to gameplay",
         {{T::UIMenu, true}, {T::UIGameplay, false}},
         T::UIGameplay,
         "A:hide B:show ",
         "B",
         "B",
         "A"},
        {"an already active panel of the type is left alone",
         {{T::UIMenu, true}, {T::UIGameplay, true}},
         T::UIGameplay,
         "A:hide ",
         "B",
         "",
         "A"},
        {"every panel of the type is shown, the last one becomes current",
         {{T::UIWin, false}, {T::UIWin, false}, {T::UIFail, true}},
         T::UIWin,
         "A:show B:show C:hide ",
         "AB",
         "B",
         "C"},
        {"UNKNOWN hides everything",
         {{T::UIMenu, true}, {T::UIFail, true}},
         T::UNKNOWN,
         "A:hide B:hide ",
         "",
         "",
         "B"},
    };
    for (const Case& c : cases) {
        Scene s(c.panels);
        s.manager->ShowPanel(c.request);
        EXPECT_EQ(s.log, c.log) << c.name;
        EXPECT_EQ(s.Active(), c.active) << c.name;
        UiPanel* cur = s.manager->CurrentActivePanel();
        UiPanel* last = s.manager->LastActivePanel();
        // Either pointer may still be null, which the table writes as an empty name.
        EXPECT_EQ(cur ? cur->Name() : "", c.current) << c.name;
        EXPECT_EQ(last ? last->Name() : "", c.last) << c.name;
    }
}

TEST(UIManager, ShowLastActivePanelGoesBack) {
    Scene s({{T::UIMenu, true}, {T::UIGameplay, false}});
    s.manager->ShowLastActivePanel();  // nothing hidden yet: no-op
    EXPECT_EQ(s.log, "");
    // This hides A and so makes it the panel to go back to. A comes first in the array, so on the
    // way back it is shown before B is hidden.
    s.manager->ShowPanel(T::UIGameplay);
    s.manager->ShowLastActivePanel();
    EXPECT_EQ(s.Active(), "A");
    EXPECT_EQ(s.log, "A:hide B:show A:show B:hide ") << "array order";
}

TEST(UIManager, HideAllBlocksEveryLaterShow) {
    Scene s({{T::UIMenu, true}, {T::UIGameplay, false}});
    s.manager->HideAllUiPanels();
    EXPECT_EQ(s.Active(), "");
    EXPECT_EQ(s.log, "") << "hidden without OnHidePanel";
    s.manager->ShowPanel(T::UIGameplay);
    s.manager->ShowPanelWithDelay(T::UIMenu, 0.1f);
    // Runs well past the 0.1 second delay, so a delayed show that ignored the block would have
    // happened by now.
    s.w.RunSeconds(0.5);
    EXPECT_EQ(s.Active(), "");
    EXPECT_EQ(s.log, "");
    EXPECT_TRUE(s.manager->IsHidePanels());
}

TEST(UIManager, ShowPanelWithDelayWaitsGameTime) {
    Scene s({{T::UIMenu, true}, {T::UIWin, false}});
    s.manager->ShowPanelWithDelay(T::UIWin, 0.5f);
    // Stops just short of the 0.5 second delay; the next run brings the total to 0.55.
    s.w.RunSeconds(0.45);
    EXPECT_EQ(s.Active(), "A");
    s.w.RunSeconds(0.1);
    EXPECT_EQ(s.Active(), "B");

    // Scaled time: with the clock stopped nothing happens.
    s.manager->ShowPanelWithDelay(T::UIMenu, 0.2f);
    // The second that follows adds no scaled time, so the whole 0.2 second delay is still to come
    // once the scale is 1 again. The scale is set through a static call, so it has to be put back.
    Engine::Time::SetTimeScale(0);
    s.w.RunSeconds(1);
    EXPECT_EQ(s.Active(), "B");
    Engine::Time::SetTimeScale(1);
    s.w.RunSeconds(0.25);
    EXPECT_EQ(s.Active(), "A");
}

TEST(UIManager, DelayedShowDiesWithTheManager) {
    Scene s({{T::UIMenu, true}, {T::UIWin, false}});
    s.manager->ShowPanelWithDelay(T::UIWin, 0.3f);
    // Removes only the manager component. The canvas and panels live on, so the state of B can
    // still be checked after the delay would have run out.
    s.w.Destroy(s.manager);
    s.w.RunSeconds(0.5);
    EXPECT_EQ(s.Active(), "A");
}

TEST(UiGameplayPanel, WritesCostsInDecimal) {
    TestWorld w;
    GameObject* go = Engine::UI::CreateObject("gameplay");
    auto* panel = go->AddComponent<UiGameplayPanel>();
    auto* player = Engine::UI::CreateObject("p", go->GetTransform())->AddComponent<Engine::Text>();
    auto* bot = Engine::UI::CreateObject("b", go->GetTransform())->AddComponent<Engine::Text>();
    panel->SetPlayerCostText(player);
    panel->SetBotCostText(bot);
    // Covers zero, a negative number and one with four digits, which must have no thousands
    // separator. The bot gets twice the player's value, so swapped text fields would show up: 1250
    // against 2500.
    for (int v : {0, 7, 1250, -3}) {
        panel->UpdatePlayerCostText(v);
        panel->UpdateBotCostText(v * 2);
        EXPECT_EQ(player->GetText(), std::to_string(v));
        EXPECT_EQ(bot->GetText(), std::to_string(v * 2));
    }
}

TEST(UiMenuPanel, ShowsTheProfilesCurrentLevel) {
    TestWorld w;
    w.UseMemoryPrefs();
    TestSupport::LogCapture logs;  // the manager has no levels configured here
    Engine::Text* text = nullptr;
    UiMenuPanel* menu = nullptr;
    PlayerProfileSystem* profile = nullptr;
    {
        Engine::World::BuildScope scope(w);
        GameObject* root = w.CreateGameObject("root");
        profile = root->AddComponent<PlayerProfileSystem>();
        // The menu is given no reference to the profile system; the only link to it set here is
        // the one on the manager.
        root->AddComponent<BaseGameManager>()->SetProfileSystem(profile);
        GameObject* go = Engine::UI::CreateObject("menu");
        menu = go->AddComponent<UiMenuPanel>();
        text = Engine::UI::CreateObject("level", go->GetTransform())->AddComponent<Engine::Text>();
        menu->SetUiCurrentLevelText(text);
        go->SetActive(false);
    }
    ASSERT_NE(profile->PlayerProfile(), nullptr);
    for (int id : {0, 12}) {
        profile->PlayerProfile()->GameInfo.CurrentLevelID = id;
        // Hiding first makes each round a real change from hidden to shown, so the text has to be
        // written again for the new level. The id is shown as it is: 0 gives "Level 0".
        menu->HidePanel();
        menu->ShowPanel();
        EXPECT_EQ(text->GetText(), "Level " + std::to_string(id));
    }
}
