/*
 * Runs the level countdown, the start and the endings of the trading level, and the chain of
 * stages, all in simulated time that moves by RunFrames and RunSeconds. The trading tests put toys
 * on the table through the FlowScene, press buttons on the exchange controller or end the level
 * directly, and then compare event counts, panels and reported analytics. Counters has to be
 * attached before StartGame, because the tutorial event is raised by the start. Endings take
 * effect at once, while destroyed objects need a further frame to disappear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlowScene.h"

using namespace FlowTest;

namespace {

// The callbacks hold a pointer to this object, so it must not be copied or moved once Watch has
// been called.
struct Counters {
    int win = 0, fail = 0, dilemma = 0, tutorial = 0, completed = 0;
    // Keeps the subscriptions to the events that belong to the Level class as a whole. The events
    // of a single level are subscribed without a handle.
    std::vector<Engine::Subscription> subs;
    void Watch(Level& level) {
        level.OnLevelWin().SubscribeForever([this] { ++win; });
        level.OnLevelFail().SubscribeForever([this] { ++fail; });
        level.OnLevelComplete().SubscribeForever([this](BaseLevel&) { ++completed; });
        subs.push_back(Level::OnTimerDilema().Subscribe([this] { ++dilemma; }));
        subs.push_back(Level::OnTutorialNeeded().Subscribe([this] { ++tutorial; }));
    }
};

}  // namespace

// The countdown starts at 60 and ends with about one second left. The running case counts 20 +
// 38.8 = 58.8 s and has 1.2 left, and 0.4 s more crosses the end. The other two cases insert 10 s
// in which nothing may be counted, so the same numbers must hold for them.
TEST(LevelTimer, SixtySecondsEndAfterAboutFiftyNineAndStandStillWhilePausedOrUnfocused) {
    struct Case {
        // The two function pointers are null for the case that runs without a break, and the stop
        // block is skipped then.
        const char* name;
        void (*stop)(Engine::World&);
        void (*resume)(Engine::World&);
        double stoppedFor;
    };
    const Case cases[] = {
        {"running", nullptr, nullptr, 0},
        {"paused", [](Engine::World& w) { w.SendApplicationPause(true); },
         [](Engine::World& w) { w.SendApplicationPause(false); }, 10},
        {"unfocused", [](Engine::World& w) { w.SendApplicationFocus(false); },
         [](Engine::World& w) { w.SendApplicationFocus(true); }, 10},
    };
    for (const Case& c : cases) {
        TestSupport::TestWorld world;
        auto* timer = world.CreateGameObject("Timer")->AddComponent<LevelTimer>();
        int ended = 0;
        timer->OnTimerEnd().SubscribeForever([&] { ++ended; });
        world.RunFrames(1);
        timer->StartTimer(60);
        EXPECT_TRUE(timer->IsTimerStarted());
        world.RunSeconds(20);
        if (c.stop) {
            c.stop(world);
            // Read after the stop, so the comparison covers the ten stopped seconds alone.
            const float before = timer->CurrentValuer();
            world.RunSeconds(c.stoppedFor);
            EXPECT_FLOAT_EQ(timer->CurrentValuer(), before) << c.name;
            c.resume(world);
        }
        world.RunSeconds(38.8);  // 58.8 s of counting
        EXPECT_EQ(ended, 0) << c.name;
        EXPECT_NEAR(timer->CurrentValuer(), 1.2f, 0.05f) << c.name;
        world.RunSeconds(0.4);  // 59.2 s
        EXPECT_EQ(ended, 1) << c.name;
        // Runs well past the end, where an event raised again on later frames would push the count
        // to 2.
        world.RunSeconds(5);
        EXPECT_EQ(ended, 1) << c.name << ": ends once";
    }
}

// The subscriber is added once, before the first start. After StopTimer the second countdown runs
// out without it, so the count stays 0.
TEST(LevelTimer, StopRemovesSubscribersAndRestartCountsFromTheNewStart) {
    TestSupport::TestWorld world;
    auto* timer = world.CreateGameObject("Timer")->AddComponent<LevelTimer>();
    int ended = 0;
    timer->OnTimerEnd().SubscribeForever([&] { ++ended; });
    timer->StartTimer(3);
    world.RunSeconds(1);
    timer->StopTimer();
    EXPECT_FALSE(timer->IsTimerStarted());
    timer->StartTimer(3);
    world.RunSeconds(5);
    EXPECT_EQ(ended, 0) << "StopTimer dropped the subscriber";
    // Shows that the second countdown really ran down from 3; a timer that had never restarted
    // would also leave the count at 0.
    EXPECT_LT(timer->CurrentValuer(), 1.0f);
}

// ---- the trading level, driven as the table code drives it ----

class TradingLevel : public ::testing::Test {
protected:
    FlowScene s;
    Counters n;
    // Set by Start and null until then. The scene owns the level, so the pointer is of no use once
    // the level has been replaced.
    Level* level = nullptr;
    ExchangeController* exchange = nullptr;

    // Sets up the level and starts it. The timer choice and the counters come before StartGame,
    // since the start raises the tutorial event and the later countdown depends on the choice. Two
    // levels are configured so that an ended level has a successor.
    void Start(int tutorial = 0, bool useTimer = true) {
        s.Build({.config = FlowScene::Levels({"P0", "P1"}, {}), .tutorial = tutorial});
        level = s.CurrentLevel();
        ASSERT_NE(level, nullptr);
        level->SetUseTimer(useTimer);
        exchange = level->GetExchangeController();
        n.Watch(*level);
        s.world.RunFrames(1);
        s.manager->StartGame();
    }
};

TEST_F(TradingLevel, StartShowsGameplayMovesTheCameraAndReportsTheStart) {
    Start();
    EXPECT_EQ(s.ShownPanel(), UIPanelType::GAMEPLAY_PANEL);
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::TRADING);
    EXPECT_TRUE(level->CurrentStage()->IsStarted());
    EXPECT_FALSE(level->GetLevelTimer()->IsTimerStarted()) << "the countdown waits for the first toy";
    // An ASSERT, because the next lines read calls[0] and would go out of range on an empty list.
    ASSERT_EQ(s.events->Kinds(), std::vector<std::string>{"start"});
    // The number counts from one while the id is the zero-based index as text, so the first level
    // reports 1 and "0".
    EXPECT_EQ(s.events->calls[0].params.LevelNumber, 1);
    EXPECT_EQ(s.events->calls[0].params.LevelId, "0");
    // Leaves the camera time to travel; the position is compared with a small tolerance, not for
    // equality.
    s.world.RunSeconds(1.1);
    Engine::Vector3 cam = level->GetCameraManager()->GetCamera()->GetTransform()->Position();
    EXPECT_NEAR((cam - kGameplayPose).Magnitude(), 0, 1e-3);
}

// With toys worth 10 against nothing the timeout fails the level. With 10 against 12 it raises the
// dilemma instead and leaves the level open on the gameplay panel. Both checks straddle the end at
// about 59 s: 58.5 s gives no event and 59.5 s gives exactly one.
TEST(TradingLevelCases, TimeoutFailsWithASideEmptyAndAsksForTheDilemmaWithBothFilled) {
    struct Case {
        int playerPrice, botPrice;
        bool expectFail;
    };
    for (const Case& c : {Case{10, 0, true}, Case{10, 12, false}}) {
        FlowScene scene;
        scene.Build({.config = FlowScene::Levels({"P0"}, {})});
        Level* lv = scene.CurrentLevel();
        Counters k;
        k.Watch(*lv);
        scene.manager->StartGame();
        scene.AddToy(true, c.playerPrice);
        // A price of 0 stands for no toy at all, which leaves the bot's side empty.
        if (c.botPrice) scene.AddToy(false, c.botPrice);
        EXPECT_TRUE(lv->GetLevelTimer()->IsTimerStarted());
        scene.world.RunSeconds(58.5);
        EXPECT_EQ(k.fail + k.dilemma, 0);
        scene.world.RunSeconds(1);
        EXPECT_EQ(k.fail, c.expectFail ? 1 : 0);
        EXPECT_EQ(k.dilemma, c.expectFail ? 0 : 1);
        EXPECT_EQ(lv->IsLevelInDelemaMode(), !c.expectFail);
        EXPECT_EQ(lv->IsCompleted(), c.expectFail);
        EXPECT_EQ(scene.ShownPanel(),
                  c.expectFail ? UIPanelType::LEVEL_FAILED_PANEL : UIPanelType::GAMEPLAY_PANEL);
        // The timer is off after either outcome, so the dilemma itself has no countdown.
        EXPECT_FALSE(lv->GetLevelTimer()->IsTimerStarted());
    }
}

TEST_F(TradingLevel, DilemmaEndsByThePlayersAcceptClosingTheDeal) {
    Start();
    s.AddToy(true, 10);
    s.AddToy(false, 12);
    // The bot accepts before the time runs out. Its acceptance still counts during the dilemma,
    // which is why the player's press alone closes the deal.
    exchange->OnBotPressButton(ButtonType::Accept);
    s.world.RunSeconds(60);
    ASSERT_EQ(n.dilemma, 1);
    exchange->OnPlayerPressButton(ButtonType::Accept);
    EXPECT_TRUE(exchange->IsExchangeDone());
    level->WinLevel();  // as the final sequence does when it ends
    EXPECT_EQ(n.win, 1);
    EXPECT_EQ(s.ShownPanel(), UIPanelType::LEVEL_COMPLETE_PANEL);
}

// Both sides hold a toy here, so a countdown would have ended in a dilemma within the 70 s; none
// must have started.
TEST(TradingLevelCases, CountdownNeverStartsWithoutTimerOrDuringTheTutorial) {
    struct Case {
        int tutorial;
        bool useTimer;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        FlowScene scene;
        scene.Build({.config = FlowScene::Levels({"P0"}, {}), .tutorial = c.tutorial});
        Level* lv = scene.CurrentLevel();
        lv->SetUseTimer(c.useTimer);
        Counters k;
        k.Watch(*lv);
        scene.manager->StartGame();
        // The flag doubles as the expected count: 1 raises the event once, 0 not at all.
        EXPECT_EQ(k.tutorial, c.tutorial);
        scene.AddToy(true, 10);
        scene.AddToy(false, 10);
        scene.world.RunSeconds(70);
        EXPECT_FALSE(lv->GetLevelTimer()->IsTimerStarted());
        EXPECT_EQ(k.dilemma + k.fail, 0);
    }
}

// After a first ending, a second call must leave the counters, the level index and the reported
// events as they were.
TEST(TradingLevelCases, WinAndFailEachHappenAtMostOnce) {
    struct Case {
        const char* name;
        void (*end)(Level&);
        int win, fail;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"win twice",
         [](Level& l) {
             l.WinLevel();
             l.WinLevel();
         },
         1,
         0,
         {"start", "win"}},
        {"fail twice",
         [](Level& l) {
             l.FailLevel(false);
             l.FailLevel(false);
         },
         0,
         1,
         {"start", "fail"}},
        {"fail then leave",
         [](Level& l) {
             l.FailLevel(false);
             // The argument true marks leaving the level, which is reported as "leave" when it
             // comes first. After a fail it adds no event.
             l.FailLevel(true);
         },
         0,
         1,
         {"start", "fail"}},
    };
    for (const Case& c : cases) {
        FlowScene scene;
        scene.Build({.config = FlowScene::Levels({"P0", "P1"}, {})});
        Level* lv = scene.CurrentLevel();
        Counters k;
        k.Watch(*lv);
        scene.manager->StartGame();
        c.end(*lv);
        EXPECT_EQ(k.win, c.win) << c.name;
        EXPECT_EQ(k.fail, c.fail) << c.name;
        EXPECT_EQ(k.completed, 1) << c.name;
        // A second step would give index 2 and skip P1.
        EXPECT_EQ(scene.manager->CurrentLevelID(), 1) << c.name << ": the index moves once";
        EXPECT_EQ(scene.events->Kinds(), c.events) << c.name;
    }
}

TEST_F(TradingLevel, WinEmptiesTheTableListsEvenWhenAlreadyHandledAndKeepsTheValues) {
    Start();
    s.AddToy(true, 10);
    s.AddToy(false, 25);
    level->WinLevel();
    EXPECT_TRUE(exchange->PlayerItemsOnTable().empty());
    // Puts a toy on the table of a level that is already won, so the next WinLevel has something
    // to clear although it no longer counts as a win.
    s.AddToy(false, 5);
    level->WinLevel();
    EXPECT_TRUE(exchange->BotItemsOnTable().empty());
    EXPECT_EQ(n.win, 1);
    // Clearing the lists keeps the sums: the bot's 25 + 5 less the player's 10 gives 20.
    EXPECT_EQ(exchange->GetProfit(), 20);
}

TEST(TradingLevelCases, EndingTheTutorialClearsTheFlagWhateverTheOutcome) {
    struct Case {
        const char* name;
        void (*end)(Level&);
    };
    const Case cases[] = {
        {"win", [](Level& l) { l.WinLevel(); }},
        {"fail", [](Level& l) { l.FailLevel(false); }},
        {"leave", [](Level& l) { l.FailLevel(true); }},
        {"cancel behind an ad", [](Level& l) { l.FailLevelBehindInterstitial("PLAYER_TRADE_FAIL"); }},
    };
    for (const Case& c : cases) {
        FlowScene scene;
        // A tutorial value of -1 leaves the flag out of the store, unlike 0 and 1, which write it.
        scene.Build({.config = FlowScene::Levels({"P0", "P1"}, {}), .tutorial = -1});
        EXPECT_EQ(Level::IsTutorialNeeded(), 1) << "missing flag reads as tutorial";
        scene.manager->StartGame();
        c.end(*scene.CurrentLevel());
        EXPECT_EQ(Level::IsTutorialNeeded(), 0) << c.name;
        EXPECT_FALSE(scene.prefs->IsDirty()) << c.name << ": flushed";
        // The next level starts without the tutorial.
        int tutorial = 0;
        // Subscribed after the first level has ended, so the count covers the next level alone.
        auto sub = Level::OnTutorialNeeded().Subscribe([&] { ++tutorial; });
        scene.manager->CreateLevelAndStart();
        EXPECT_EQ(tutorial, 0) << c.name;
    }
}

// No frame runs between the call and the checks: without an ad the fail goes through inside the
// call.
TEST_F(TradingLevel, AdGatedFailEndsTheLevelAtOnceWhenNoAdIsShown) {
    Start();
    s.AddToy(true, 10);
    level->FailLevelBehindInterstitial("BOT_TRADE_FAIL");
    EXPECT_EQ(n.fail, 1);
    EXPECT_EQ(s.ShownPanel(), UIPanelType::LEVEL_FAILED_PANEL);
    EXPECT_TRUE(exchange->PlayerItemsOnTable().empty());
}

TEST_F(TradingLevel, FailReportsTheTimeSpentAndRemovesTheToysOnTheTable) {
    Start();
    TestToy* mine = s.AddToy(true, 10);
    TestToy* theirs = s.AddToy(false, 12);
    // A Ref reads as null once its object is destroyed, while the raw pointers above would dangle
    // after the frame below.
    Engine::Ref<TestToy> mineRef(mine), theirsRef(theirs);
    s.world.RunSeconds(12.5);
    exchange->OnPlayerPressButton(ButtonType::Cancel);  // the player's Cancel, as the button does
    level->FailLevelBehindInterstitial("PLAYER_TRADE_FAIL");
    ASSERT_EQ(s.events->Kinds(), (std::vector<std::string>{"start", "fail"}));
    // The 12.5 s are reported as whole seconds with the fraction dropped.
    EXPECT_EQ(s.events->calls[1].params.TimeSeconds, 12);
    // The toys are destroyed at the end of a frame, so the Refs turn null only after this one.
    s.world.RunFrames(1);
    EXPECT_FALSE(mineRef) << "the player's toy left the table";
    EXPECT_FALSE(theirsRef);
}

TEST_F(TradingLevel, GoingHomeLeavesTheLevelAndTheMenuCreatesTheNextOne) {
    Start();
    // Enters the level through the menu, and the wait lets the camera arrive before the way back
    // begins.
    s.menu->GoTo_TradingGame([] {});
    s.world.RunSeconds(1.1);
    s.AddToy(true, 10);
    Engine::Ref<Level> left(level);
    int goneHome = 0;
    auto sub = GameManager::OnGoHomeClicked().Subscribe([&] { ++goneHome; });

    // Going home ends a running level as left. It raises the level's fail event, but the report
    // says "leave" and no result panel is shown. The table, the cameras and the panel change
    // within the call, while the new level and the main menu panel follow later.
    s.manager->GoHome();
    EXPECT_EQ(goneHome, 1);
    EXPECT_EQ(n.fail, 1);
    EXPECT_EQ(s.events->Kinds(), (std::vector<std::string>{"start", "leave"}));
    EXPECT_TRUE(exchange->PlayerItemsOnTable().empty());
    EXPECT_FALSE(level->Camera()->ActiveSelf());
    EXPECT_TRUE(s.menuCamera->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.ShownPanel(), UIPanelType::UNKNOWN);

    // The old level is replaced during this wait, after the camera's way back to the menu.
    s.world.RunSeconds(1.1);
    EXPECT_FALSE(left) << "replaced by the next level";
    ASSERT_NE(s.CurrentLevel(), nullptr);
    EXPECT_EQ(s.CurrentTemplate(), "P1");
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::UNKNOWN);
    EXPECT_EQ(s.ShownPanel(), UIPanelType::MAIN_MENU_PANEL);
    EXPECT_FALSE(s.CurrentLevel()->Camera()->ActiveSelf()) << "the new level's camera stays off in the menu";
}

// A level that is already won has its outcome, so going home adds neither a fail nor a "leave".
TEST_F(TradingLevel, GoingHomeAfterAWinFailsNothing) {
    Start();
    level->WinLevel();
    s.manager->GoHome();
    EXPECT_EQ(n.fail, 0);
    EXPECT_EQ(s.events->Kinds(), (std::vector<std::string>{"start", "win"}));
}

// Initialize logs the missing stage and leaves the current stage null; StartLevel then returns
// without raising the started event.
TEST(LevelStages, ALevelWithoutStagesCannotStart) {
    TestSupport::LogCapture log;
    TestSupport::TestWorld world;
    auto* level = world.CreateGameObject("Bare")->AddComponent<Level>();
    level->Initialize(LevelConfig{"Bare"});
    EXPECT_TRUE(log.Contains("no stage"));
    EXPECT_EQ(level->CurrentStage(), nullptr);
    int started = 0;
    level->OnLevelStarted().SubscribeForever([&](BaseLevel&) { ++started; });
    level->StartLevel();
    EXPECT_EQ(started, 0);
}

// Follows two stages through a fail, a restart and both completions. Completing A starts B without
// a further call, and completing B raises the level's complete event.
TEST(LevelStages, CompletedStagesMoveOnAndTheLastCompletesTheLevel) {
    FlowScene s;
    s.world.RegisterTemplate("TwoStages", [](Engine::World& w) {
        Engine::GameObject* root = w.CreateGameObject("TwoStages");
        auto* level = root->AddComponent<BaseLevel>();
        auto* a = w.CreateGameObject("A", root->GetTransform())->AddComponent<LevelStage>();
        auto* b = w.CreateGameObject("B", root->GetTransform())->AddComponent<LevelStage>();
        // The order of this list is the order of play.
        level->SetStages({a, b});
        return root;
    });
    GameConfig config;
    config.BaseLevels.Levels.push_back(LevelConfig{"TwoStages"});
    // The test registers its own template, so the scene's levels are left out, and the menu is not
    // needed.
    s.Build({.config = config, .withMenu = false, .registerLevels = false});
    BaseLevel* level = s.manager->CurrentLevel();
    int levelCompleted = 0;
    auto sub = BaseGameManager::OnLevelComplete().Subscribe([&](BaseLevel&) { ++levelCompleted; });
    s.manager->StartGame();
    LevelStage* first = level->CurrentStage();
    first->FailStage();
    EXPECT_TRUE(first->IsFailed());
    first->CompleteStage();  // a failed stage does not complete
    EXPECT_EQ(level->CurrentStage(), first);

    // Initializing and starting the stage again lifts the fail, so the completion that was ignored
    // above now counts.
    level->Stages()[0]->Initialize(level);
    level->Stages()[0]->StartStage();
    level->Stages()[0]->CompleteStage();
    ASSERT_EQ(level->CurrentStage(), level->Stages()[1].Get());
    EXPECT_TRUE(level->CurrentStage()->IsStarted());
    level->CurrentStage()->CompleteStage();
    EXPECT_EQ(levelCompleted, 1);
    EXPECT_FALSE(level->HasMoreStages());
}
