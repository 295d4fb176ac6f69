// The home, the settings' language and the rate-us popup in whole sessions: played through the
// pointer (scripts or the built-in player), read back from the trace, the saved store and the
// scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/ui/ReviewGate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/ui/Graphic.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using nlohmann::json;
using TestSupport::TraceLines;

// Each test plays whole sessions over one temporary data folder and judges them by trace lines, by
// prefs reopened from the folder, and by labels or objects looked up by scene path. Play runs a
// session to its end before it returns, so the scene is read in its per-frame callback. Values a
// session should find go in through Store beforehand, and saved ones are read back afterwards. The
// folder and the trace both outlive a session within a test, so a second Play is a relaunch, and
// its trace lines follow the earlier ones unless the test clears them.
const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot";
const std::string kMenu = kUI + "/MAIN_MENU_PANEL/Root";
const std::string kHome = kUI + "/ROOM_UPGRADE_PANEL/Root";
const std::string kPopup = kUI + "/GAMEPLAY_PANEL/UIReviewPopup/Root";
const std::string kStrip = kUI + "/GAMEPLAY_PANEL/Root/InventoryStrip";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

json Wait(double s) { return {{"wait", s}}; }
json Tap(const std::string& path) { return {{"tap", path}}; }

// The object at a scene path, or null.
Engine::GameObject* At(const std::string& path) {
    Engine::World* world = Engine::World::CurrentOrNull();
    const size_t slash = path.find('/');
    // Without a slash, substr takes the whole path as the root's name. The return below must then
    // come before slash + 1, which would wrap round to 0 and look for the root's own name among
    // its children.
    Engine::GameObject* root = world ? world->Find(path.substr(0, slash)) : nullptr;
    if (!root || slash == std::string::npos) return root;
    Engine::Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
    return t ? t->GetGameObject() : nullptr;
}

std::string LabelOf(const std::string& path) {
    Engine::GameObject* go = At(path);
    auto* text = go ? go->GetComponentInChildren<Engine::Text>(true) : nullptr;
    return text ? text->GetText() : "<none>";
}

class HomeAndSettingsScenario : public ::testing::Test {
protected:
    // A session on the shared data folder; `onFrame` runs after every frame.
    void Play(std::vector<json> script, std::function<void()> onFrame = {}, bool autoplay = false,
              int levels = 0) {
        Content::SessionOptions session;
        session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
        session.dataDir = data.Path();
        session.seed = 5;
        session.maxFrames = 60 * 240;
        // A script gets its own quit step at the end. An autoplay session has no script and is
        // bounded by its level count and the cap of 14400 frames.
        if (!script.empty()) {
            script.push_back({{"quit", true}});
            session.script = std::move(script);
        }
        session.autoplay = autoplay;
        session.autoplayLevels = levels;
        session.onFrame = std::move(onFrame);
        Content::RunSession(std::move(session));
    }
    // Opens its own store on the folder, so it has to run before the Play that should find the
    // value.
    void Store(const std::string& key, int32_t value) {
        Engine::FilePrefsStore store(data.Path());
        store.Set(key, value);
        store.Save();
    }
    // A missing key and a value of another type both give nullopt, which keeps "never stored"
    // apart from a stored 0.
    std::optional<int32_t> StoredInt(const std::string& key) const {
        Engine::FilePrefsStore store(data.Path());
        const Engine::PrefsValue* v = store.Find(key);
        if (!v || !std::holds_alternative<int32_t>(*v)) return std::nullopt;
        return std::get<int32_t>(*v);
    }
    std::string StoredString(const std::string& key) const {
        Engine::FilePrefsStore store(data.Path());
        const Engine::PrefsValue* v = store.Find(key);
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
    }

    // The test framework builds a new fixture for each test, so every test begins with a folder of
    // its own and shares it only among its own sessions.
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
};

TEST_F(HomeAndSettingsScenario, ARoomLevelBoughtAfterAFewTradesIsThereAfterARelaunch) {
    Play({}, {}, true, 3);  // three trades earn the coins
    const auto coins = trace.All({{"kind", "autoplay"}});
    ASSERT_FALSE(coins.empty());
    // 150 is the rug's price checked below. Asserting it here separates a failure to earn the
    // coins from a failure to buy.
    ASSERT_GE(coins.back()["coins"].get<int>(), 150);
    // Drops the earning session's lines, so the searches below match only the buying session.
    trace.lines.clear();

    Play({Wait(1.0), Tap(kMenu + "/RoomUpgradeButton"), Wait(1.0), Tap(kHome + "/ItemsContainer/Rug/CoinsUpgradeButton"),
          Wait(1.0), Tap(kHome + "/CloseButton"), Wait(0.5)});
    EXPECT_GE(trace.Find({{"kind", "home"}, {"event", "upgraded"}, {"unit", "Rug"}, {"level", 0}, {"price", 150}}), 0);
    // The search starts at the first home line, so a menu panel traced before the home was opened
    // does not count.
    EXPECT_GT(trace.Find({{"kind", "panel"}, {"type", "MAIN_MENU_PANEL"}}, trace.Find({{"kind", "home"}})), 0)
        << "the close button leads back to the menu";
    EXPECT_NE(StoredString("houseupgrade.data").find(R"({"Key":"Rug","Level":0})"), std::string::npos);

    // Next launch: the rug is built, and its indicator asks for level 2.
    bool checked = false;
    std::string models, level;
    int frames = 0;
    Play({Wait(1.0), Tap(kMenu + "/RoomUpgradeButton"), Wait(1.0)}, [&] {
        // At 60 frames a second, frame 100 is about 1.7 seconds in: after the tap on the upgrade
        // button at one second, and before the script ends at about two.
        if (++frames != 100) return;
        checked = true;
        if (Engine::GameObject* rug = At("Boot/GameRoot/MainMenuScene/Home/HouseUnits/Rug"))
            for (Engine::Transform* child : rug->GetTransform()->Children()) models += child->GetGameObject()->Name() + ";";
        level = LabelOf(kHome + "/ItemsContainer/Rug/Level");
    });
    // If the session ended before frame 100, the strings would be empty for that reason alone;
    // this tells the two failures apart.
    ASSERT_TRUE(checked);
    // The names of all children are joined, so a second model left under the rug would show up as
    // an extra entry.
    EXPECT_EQ(models, "Home_Rug_0;");
    // Stored levels count from 0 and the label from 1: with level 0 built, the next is index 1,
    // shown as 2.
    EXPECT_EQ(level, "LVL 2");
}

TEST_F(HomeAndSettingsScenario, SwitchingTheLanguageChangesTheMenuAtOnceAndAfterARelaunch) {
    std::string before, after;
    int frames = 0;
    Play({Wait(1.0), Tap(kMenu + "/SettingsButton"), Wait(0.5), Tap(kMenu + "/UISettings/SettingsPanel/Window/German"),
          Wait(0.5), Tap(kMenu + "/UISettings/SettingsPanel/Window/CloseButton"), Wait(0.5)},
         [&] {
             ++frames;
             // Frame 50 falls within the first one-second wait, before any tap. The line below
             // overwrites its value every frame, so it ends up with the label of the last frame.
             if (frames == 50) before = LabelOf(kMenu + "/StartButton");
             after = LabelOf(kMenu + "/StartButton");
         });
    EXPECT_EQ(before, "PLAY");
    EXPECT_EQ(after, "SPIELEN");
    EXPECT_EQ(StoredInt("Language"), 15);
    EXPECT_GE(trace.Find({{"kind", "settings"}, {"event", "shown"}}), 0);

    std::string relaunched, settings;
    // The counter is shared with the first session, which ran well past 50 frames; without the
    // reset the check for frame 50 would never match.
    frames = 0;
    Play({Wait(1.0)}, [&] {
        if (++frames != 50) return;
        relaunched = LabelOf(kMenu + "/StartButton");
        settings = LabelOf(kMenu + "/SettingsButton");
    });
    EXPECT_EQ(relaunched, "SPIELEN");
    EXPECT_EQ(settings, "OPTIONEN");
}

TEST_F(HomeAndSettingsScenario, TheSettingsSwitchesDriveSoundAndVibration) {
    Play({Wait(1.0), Tap(kMenu + "/SettingsButton"), Wait(0.5),
          Tap(kMenu + "/UISettings/SettingsPanel/Window/SoundToggle"), Wait(0.3),
          Tap(kMenu + "/UISettings/SettingsPanel/Window/VibrationToggle"), Wait(0.3)});
    // Both keys must be present and 0. A switch that stored nothing would give nullopt and fail
    // here.
    EXPECT_EQ(StoredInt("IsSoundEnabled"), 0);
    EXPECT_EQ(StoredInt("IsVibroEnabled"), 0);
}

// The banner stays away while the settings window is open and comes back once it closes.
TEST_F(HomeAndSettingsScenario, TheSettingsWindowHoldsTheBannerBackWhileOpen) {
    Play({Wait(2.0), Tap(kMenu + "/SettingsButton"), Wait(0.5), Tap(kMenu + "/UISettings/SettingsPanel/Window/CloseButton"),
          Wait(0.5)});
    const json lock = {{"kind", "ad"}, {"type", "Banner"}, {"reason", "privacy_settings_show"}};
    json blocked = lock, unblocked = lock;
    blocked["event"] = "blocked";
    unblocked["event"] = "unblocked";
    const int shown = trace.Find({{"kind", "settings"}, {"event", "shown"}});
    const int hidden = trace.Find({{"kind", "settings"}, {"event", "hidden"}});
    ASSERT_GE(shown, 0);
    ASSERT_GT(hidden, shown);
    const int b = trace.Find(blocked), u = trace.Find(unblocked);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, shown + 1) << "locked as the window opens";
    EXPECT_GT(u, b);
    EXPECT_LE(u, hidden + 1) << "unlocked as it closes";
}

// The ads manager's say on a review is given here as "now".
std::function<void()> AdsAllowReview() {
    // The callback sets the answer again after every frame, so one installed while the session
    // starts up is replaced by the end of that frame.
    return [] { Game::ReviewGate::SetCanShowReview([] { return true; }); };
}

// The first trade of a new player, through the pointer, on to the next level.
std::vector<json> TradeAndContinue() {
    // The waits add up to 24.5 seconds and leave room for the toy's flight, the other side's
    // answer and the closing show. The last five seconds lead into the second level, where the
    // popup is due.
    return {Wait(1.0),
            Tap(kMenu + "/StartButton"),
            Wait(2.5),
            {{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
            Wait(4.0),
            Tap(kTable + "/PlayerPlusButton"),
            Wait(4.0),
            Tap(kTable + "/PlayerAcceptButton"),
            Wait(8.0),
            Tap(kUI + "/LEVEL_COMPLETE_PANEL/Root/NoThanksButton"),
            Wait(5.0)};
}

TEST_F(HomeAndSettingsScenario, RateUsAtItsLevelIsPostponedWhenClosed) {
    Store("DisplayTargetLevel", 2);  // the popup's level: the second trade
    std::vector<json> script = TradeAndContinue();
    script.push_back(Tap(kPopup + "/VoteRoot/CloseButton"));
    script.push_back(Wait(1.0));
    Play(script, AdsAllowReview());
    const int shown = trace.Find({{"kind", "review"}, {"event", "shown"}, {"level", 1}});
    ASSERT_GE(shown, 0) << "shown at the start of level number 2";
    // Closing without a vote moves the target level from 2 to 7; the trace and the store must
    // agree on it.
    EXPECT_GT(trace.Find({{"kind", "review"}, {"event", "postponed"}, {"next_level", 7}}), shown);
    EXPECT_EQ(StoredInt("DisplayTargetLevel"), 7);
    // A player who never voted may have no such key at all, so a missing value counts as 0.
    EXPECT_EQ(StoredInt("RateUsVotedState").value_or(0), 0);

}

TEST_F(HomeAndSettingsScenario, ALowVoteShowsTheThankYouPanelAndNeverTheStore) {
    Store("DisplayTargetLevel", 2);
    std::vector<json> script = TradeAndContinue();
    for (json step : {Tap(kPopup + "/VoteRoot/Stars/Star2"), Wait(1.5), Tap(kPopup + "/ThanksRoot/ThanksButton"),
                      Wait(1.0)})
        script.push_back(step);
    Play(script, AdsAllowReview());
    EXPECT_GE(trace.Find({{"kind", "review"}, {"event", "vote"}, {"stars", 2}}), 0);
    EXPECT_GE(trace.Find({{"kind", "review"}, {"event", "thanks_closed"}}), 0);
    // Find gives a negative index when nothing matches, so this passes only if no store flow was
    // traced.
    EXPECT_LT(trace.Find({{"kind", "review"}, {"event", "store_flow"}}), 0);
    EXPECT_EQ(StoredInt("RateUsVotedState"), 1);
    EXPECT_EQ(StoredInt("RateUsStarsVoted"), 2);
}

TEST_F(HomeAndSettingsScenario, AFiveStarVoteHandsOverToTheStoreAndThePopupNeverReturns) {
    Store("DisplayTargetLevel", 2);
    // The popup is due at the start of level number 2, so five levels leave three more level
    // starts at which it could come back.
    Play({}, AdsAllowReview(), true, 5);  // the built-in player gives five stars
    const auto shown = trace.All({{"kind", "review"}, {"event", "shown"}});
    ASSERT_EQ(shown.size(), 1u) << "once, and never after the vote";
    EXPECT_EQ(shown[0]["level"], 1);
    const int vote = trace.Find({{"kind", "review"}, {"event", "vote"}, {"stars", 5}});
    const int store = trace.Find({{"kind", "review"}, {"event", "store_flow"}});
    const int result = trace.Find({{"kind", "review"}, {"event", "result"}, {"error", "NoError"}});
    EXPECT_GT(store, vote);
    EXPECT_GT(result, store);
    EXPECT_EQ(StoredInt("RateUsStarsVoted"), 5);
    // The last autoplay line carries the running totals. Won and failed are added because only the
    // number of finished trades matters here, not how each one ended.
    EXPECT_EQ(trace.All({{"kind", "autoplay"}}).back()["won"].get<int>() +
                  trace.All({{"kind", "autoplay"}}).back()["failed"].get<int>(),
              5)
        << "the trades go on after the popup";
}

}  // namespace
