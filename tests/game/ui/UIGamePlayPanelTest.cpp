/*
 * Plays whole levels in a built scene and checks what the gameplay panel shows at each point: bot
 * emojis, countdown, time-out cover, tutorial objects, the try-toys button and the rate-us popup.
 * GameplayScene builds the world, Start brings up a level with the panel, and the tests then add
 * toys, press buttons or let time pass. Much of the state, such as stored preferences, feature
 * modes and the finish callback, is static, so it has to be set before Start. Several tests go on
 * to a second level to check that nothing of the first is left on the panel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameplayScene.h"
#include "game/toys/PopitTryGame.h"
#include "game/trading/Final.h"
#include "game/ui/ReviewGate.h"
#include "game/ui/TutorialRoot.h"
#include "game/ui/UITradingTutorialPanel.h"
#include "game/ui/UITryToysButton.h"
#include "game/flow/GameFeatures.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using namespace GameplayTest;

namespace {

// Takes the midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230). The
// component must sit on an object with a RectTransform, since the cast result is used without a
// check.
Engine::Vector2 ScreenCentre(Engine::Component* c) {
    auto* rect = dynamic_cast<Engine::RectTransform*>(c->GetTransform());
    auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// True when each object's visibility equals expected. A mixed list fails for both values, and so
// does an empty one, so a panel that lost its list cannot pass unnoticed.
bool AllVisible(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool expected) {
    for (auto& ref : objects)
        if (GameplayScene::Visible(ref.Get()) != expected) return false;
    return !objects.empty();
}

}  // namespace

// Presses and checks are two time-sorted lists that the loop merges into one timeline, so both
// must be written in ascending order of time.
TEST(UIGamePlayPanel, EachBotReactionReplacesTheEmojiShownBefore) {
    struct Press {
        double at;
        ButtonType type;
    };
    struct Check {
        double at;
        bool add, accept;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<Check> checks;
    };
    // In the first case the second Plus comes at 0.6 s. At 1.3 s the emoji is still up, 0.7 s
    // after that press, and at 1.7 s, 1.1 s after it, it is gone. Had the first press kept its own
    // end time, the emoji would already be off at 1.3 s.
    const Case cases[] = {
        {"a second Plus restarts the full display time",
         {{0, ButtonType::Plus}, {0.6, ButtonType::Plus}},
         {{0.3, true, false}, {1.3, true, false}, {1.7, false, false}}},
        {"Accept hides the add emoji at once",
         {{0, ButtonType::Plus}, {0.5, ButtonType::Accept}},
         {{0.5, false, true}, {1.3, false, true}, {1.6, false, false}}},
        {"Cancel and None show nothing",
         {{0, ButtonType::Cancel}, {0.1, ButtonType::None}},
         {{0.2, false, false}}},
    };
    for (const Case& c : cases) {
        GameplayScene s;
        s.Start();
        ASSERT_EQ(s.ShownPanel(), UIPanelType::GAMEPLAY_PANEL);
        double now = 0;
        // Moves time forward only. For a time already reached it runs no frame, so a check at the
        // same moment as a press sees the press's immediate effect.
        auto runTo = [&](double t) {
            if (t > now) s.world.RunSeconds(t - now);
            now = std::max(now, t);
        };
        size_t p = 0, k = 0;
        while (p < c.presses.size() || k < c.checks.size()) {
            // On equal times the press goes first: Accept at 0.5 s is pressed before the check at
            // 0.5 s. The size tests come first so that neither list is read past its end.
            if (p < c.presses.size() && (k == c.checks.size() || c.presses[p].at <= c.checks[k].at)) {
                runTo(c.presses[p].at);
                const ButtonType type = c.presses[p++].type;
                // The bot's own Cancel would also fail the level: its notification is raised alone.
                if (type == ButtonType::Plus || type == ButtonType::Accept)
                    s.Bot()->PressButton(type);
                else
                    s.Bot()->OnBotPressButton().Invoke(type);
            } else {
                const Check& check = c.checks[k++];
                runTo(check.at);
                EXPECT_EQ(GameplayScene::Visible(s.panel->AddEmojiImage()), check.add)
                    << c.name << " at " << check.at;
                EXPECT_EQ(GameplayScene::Visible(s.panel->AcceptEmojiImage()), check.accept)
                    << c.name << " at " << check.at;
                // A routine left over from an earlier press could hide the newer emoji too soon.
                EXPECT_LE(s.panel->RunningRoutineCount(), 1) << c.name << ": one emoji routine at a time";
            }
        }
    }
}

TEST(UIGamePlayPanel, TheBotsPressesReachThePanelOnlyWhileItShows) {
    GameplayScene s;
    s.Start();
    // Hides the panel while the level goes on, so the bot can still press.
    s.ui.Controller->ShowPanelByType(UIPanelType::UNKNOWN);
    s.Bot()->PressButton(ButtonType::Plus);
    EXPECT_FALSE(s.panel->IsEmojiRunning());
    // Reads the image's own flag, since under a hidden panel the image would not be visible
    // whatever its flag says.
    EXPECT_FALSE(s.panel->AddEmojiImage()->GetGameObject()->ActiveSelf());
}

TEST(UIGamePlayPanel, TheCountdownShowsTheConfiguredTimeThenTheWholeSecondsLeft) {
    GameplayScene s(GameplayScene::Options{.levelTimer = 10});
    s.Start();
    UiTimer* timer = s.panel->Timer();
    ASSERT_TRUE(GameplayScene::Visible(timer));
    EXPECT_EQ(timer->CurrentTimerText()->GetText(), ":10") << "before the first toy";
    s.world.RunSeconds(2);
    EXPECT_EQ(timer->CurrentTimerText()->GetText(), ":10") << "the countdown waits for a toy";

    // False puts the toy on the bot's side, which does not start the countdown.
    s.AddToy(false, 50);
    s.AddToy(true, 50);  // the first toy on the player's side starts the countdown
    ASSERT_TRUE(s.CurrentLevel()->GetLevelTimer()->IsTimerStarted());
    // 10 - 3.5 leaves 6.5 s, shown as 7, and 3 s later 3.5 s are shown as 4: a second that has
    // begun counts as whole. Stopping at half seconds keeps a frame of error from changing the
    // text.
    s.world.RunSeconds(3.5);
    EXPECT_EQ(timer->CurrentTimerText()->GetText(), ":7");
    s.world.RunSeconds(3);
    EXPECT_EQ(timer->CurrentTimerText()->GetText(), ":4");
}

TEST(UIGamePlayPanel, ALevelWithoutCountdownHidesTheDisplayUntilATimedLevelShows) {
    // The flags apply to the levels in turn: the first has no countdown, the second has one.
    GameplayScene s(GameplayScene::Options{.levelTimer = 5, .levelsUseTimer = {false, true}});
    s.Start();
    EXPECT_FALSE(s.panel->Timer()->GetGameObject()->ActiveSelf());
    s.AddToy(false, 50);
    s.AddToy(true, 50);
    // Longer than the 5 s timer, with toys on both sides, which would put a timed level into the
    // dilemma.
    s.world.RunSeconds(8);
    EXPECT_FALSE(s.panel->Timer()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(s.CurrentLevel()->IsLevelInDelemaMode());

    // The first level has to be ended before the manager makes the next one.
    s.CurrentLevel()->FailLevel();
    s.manager->CreateLevelAndStart();
    s.world.RunFrames(1);
    // Confirms that the second level really is the timed one before its display is judged.
    ASSERT_TRUE(s.CurrentLevel()->UseTimer());
    EXPECT_TRUE(GameplayScene::Visible(s.panel->Timer())) << "the next timed level shows its countdown";
    EXPECT_EQ(s.panel->Timer()->CurrentTimerText()->GetText(), ":5");
}

// The cover belongs to the dilemma, which needs toys on both sides when time runs out. With only
// the player's toy on the table the level fails instead and the cover stays off.
TEST(UIGamePlayPanel, TimeUpShowsTheCoverOnlyInTheDilemma) {
    struct Case {
        const char* name;
        bool botToy;
        bool cover;
        UIPanelType shown;
    };
    const Case cases[] = {
        {"both sides on the table: the player decides", true, true, UIPanelType::GAMEPLAY_PANEL},
        {"the bot's side empty: the level fails", false, false, UIPanelType::LEVEL_FAILED_PANEL},
    };
    for (const Case& c : cases) {
        GameplayScene s(GameplayScene::Options{.levelTimer = 5, .levelsUseTimer = {true, true}});
        s.Start();
        Engine::GameObject* cover = s.panel->TimeOutDilame();
        ASSERT_NE(cover, nullptr);
        EXPECT_FALSE(cover->ActiveSelf()) << c.name;
        // The bot's toy goes down first, because the player's toy on the next line starts the
        // countdown.
        if (c.botToy) s.AddToy(false, 50);
        s.AddToy(true, 40);
        s.world.RunSeconds(3);
        EXPECT_FALSE(cover->ActiveSelf()) << c.name << ": not before time is up";
        // 3 + 2 s reach the 5 s of the timer, counted from the player's toy.
        s.world.RunSeconds(2);
        EXPECT_EQ(GameplayScene::Visible(cover), c.cover) << c.name;
        EXPECT_EQ(s.CurrentLevel()->IsLevelInDelemaMode(), c.cover) << c.name;
        EXPECT_EQ(s.ShownPanel(), c.shown) << c.name;
        // In the other case the level has already failed, so there is no cover to clear.
        if (!c.cover) continue;

        // The next level starts without the cover.
        s.CurrentLevel()->FailLevel();
        s.manager->CreateLevelAndStart();
        s.world.RunFrames(1);
        EXPECT_EQ(s.ShownPanel(), UIPanelType::GAMEPLAY_PANEL);
        EXPECT_FALSE(cover->ActiveSelf()) << c.name;
    }
}

// Runs once with the tutorial needed and once without. The listed objects and the overlay must be
// in opposite states, while the inventory shows in both.
TEST(UIGamePlayPanel, TutorialObjectsAreHiddenWhileTheTradingTutorialRuns) {
    for (int tutorial : {1, 0}) {
        GameplayScene s(GameplayScene::Options{.tutorial = tutorial});
        GameFeatures::SetTryToysMode(true);  // the try-toys button is one of the tutorial's objects
        s.Start();
        const bool running = tutorial > 0;
        EXPECT_TRUE(AllVisible(s.panel->DisableonTutorial(), !running)) << tutorial;
        EXPECT_TRUE(GameplayScene::Visible(s.panel->Inventory())) << "the strip stays for the drag";
        auto* overlay = s.world.FindObjectOfType<TutorialRoot>(true);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(GameplayScene::Visible(overlay->TradingGameTutorial()), running) << tutorial;
        EXPECT_FALSE(GameplayScene::Visible(overlay->ToysTryGameTutorial()));
        if (!running) continue;

        auto* hint = overlay->TradingGameTutorial()->GetComponent<UITradingTutorialPanel>();
        EXPECT_TRUE(GameplayScene::Visible(hint->FingerRoot()));
        // Called directly in place of a drag; this alone must hide the finger.
        s.CurrentLevel()->OnPlayerAddedObjectToTable();  // a toy left the strip
        EXPECT_FALSE(GameplayScene::Visible(hint->FingerRoot()));

        // Winning the tutorial ends it; the objects come back for the levels after it.
        s.CurrentLevel()->WinLevel();
        EXPECT_EQ(Level::IsTutorialNeeded(), 0);
        // Checks the objects' own flags and not their visibility, because after a win the gameplay
        // panel need not be the one on screen.
        for (auto& ref : s.panel->DisableonTutorial()) EXPECT_TRUE(ref->ActiveSelf());
    }
}

TEST(UIGamePlayPanel, TheTryToysButtonLeavesTheTradeAndTheModeHidesTheTradingObjects) {
    // Fixed before the interface is built, because the taps below are aimed at screen coordinates.
    Engine::Application::SetScreenSize(1080, 1920);
    GameplayScene s(GameplayScene::Options{.levelsUseTimer = {true, true}});
    GameFeatures::SetTryToysMode(true);
    // The play area the mode opens on (it shows the gameplay panel).
    auto* play = s.world.CreateGameObject("PopitTryGame")->AddComponent<PopitTryGame>();
    play->SetSpawnPoint(s.world.CreateGameObject("SpawnPoint")->GetTransform());
    // The manager needs the play area before the button is tapped, since the tap switches to this
    // mode.
    s.manager->SetToyTryGame(play);
    s.Start();
    Level* trade = s.CurrentLevel();
    s.AddToy(true, 30);
    Level::OnTutorialNeeded().Invoke();  // an overlay is open
    auto* overlay = s.world.FindObjectOfType<TutorialRoot>(true);
    ASSERT_TRUE(GameplayScene::Visible(overlay->TradingGameTutorial()));
    // The baseline for the later check: the objects must be visible now for their hiding to mean
    // anything.
    ASSERT_TRUE(AllVisible(s.panel->DisabledInToysMode(), true));
    int clicked = 0;
    auto sub = UITryToysButton::OnTryToysClicked().Subscribe([&] { ++clicked; });

    auto* button = s.panel->TryToysButton()->GetComponent<Engine::Button>();
    // A tap on the screen, not a direct call of the handler, also shows that the button can be
    // reached while the overlay is open.
    s.world.Tap(ScreenCentre(button));
    EXPECT_EQ(clicked, 1);
    // Leaving through the button ends the trade as a handled failure, so the level does not stay
    // open behind the toys.
    EXPECT_TRUE(trade->IsLevelFailHandled()) << "the running trade is left";
    EXPECT_TRUE(trade->IsCompleted());
    EXPECT_FALSE(GameplayScene::Visible(overlay->TradingGameTutorial()));
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::TRYTOYS);
    EXPECT_EQ(s.ShownPanel(), UIPanelType::GAMEPLAY_PANEL);
    // False here asks for each object in the list to be hidden, not just some of them.
    EXPECT_TRUE(AllVisible(s.panel->DisabledInToysMode(), false));
    EXPECT_TRUE(GameplayScene::Visible(s.panel->Inventory()));
    ASSERT_NE(s.panel->HomeButton(), nullptr);
    EXPECT_TRUE(GameplayScene::Visible(s.panel->HomeButton())) << "the way home from the toys";

    // Home (its button), then the next trade: everything is back, the home button gone.
    s.world.Tap(ScreenCentre(s.panel->HomeButton()->GetComponent<Engine::Button>()));
    // Gives the return time to finish before the mode and the panel are read. The mode is UNKNOWN
    // in the menu and becomes TRADING only with the next Start.
    s.world.RunSeconds(1.5);
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::UNKNOWN);
    EXPECT_EQ(s.ShownPanel(), UIPanelType::MAIN_MENU_PANEL);
    s.Start();
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::TRADING);
    EXPECT_TRUE(AllVisible(s.panel->DisabledInToysMode(), true));
    EXPECT_FALSE(GameplayScene::Visible(s.panel->HomeButton())) << "a trade is left through its result panels";
}

TEST(UIGamePlayPanel, TheClosingDealHidesTheStripAndTheTryToysButtonAndHidingRestoresTheEarlierCallback) {
    GameplayScene s;
    int earlier = 0;
    // Has to be set before Start: the panel keeps the callback it finds when it shows, calls it
    // from its own, and puts it back when it hides.
    Level::SetOnGameFinished([&] { ++earlier; });
    s.Start();
    ASSERT_TRUE(GameplayScene::Visible(s.panel->Inventory()));
    Final::OnPrepareToFinal().Invoke();
    EXPECT_FALSE(GameplayScene::Visible(s.panel->TryToysButton()));
    // Runs the finish callback, which now does two things: the earlier counter goes up and the
    // strip is hidden.
    s.CurrentLevel()->ActivateFinalStage();
    EXPECT_EQ(earlier, 1) << "the callback set before the panel still runs";
    EXPECT_FALSE(s.panel->Inventory()->GetGameObject()->ActiveSelf());

    s.ui.Controller->ShowPanelByType(UIPanelType::UNKNOWN);
    // Switched on by hand, so that a panel still listening would show itself by hiding the strip
    // again.
    s.panel->Inventory()->GetGameObject()->SetActive(true);
    // Makes sure the restored callback is not empty before it is called.
    ASSERT_TRUE(Level::OnGameFinished());
    Level::OnGameFinished()();
    EXPECT_EQ(earlier, 2);
    EXPECT_TRUE(s.panel->Inventory()->GetGameObject()->ActiveSelf()) << "the hidden panel no longer listens";
    // The panel has already given the callback back. A second hide must not overwrite it with an
    // empty one, so the counter still goes up to 3.
    s.panel->OnHide();  // a second hide changes nothing
    Level::OnGameFinished()();
    EXPECT_EQ(earlier, 3);
}

namespace {

// A rate-us popup that shows and hides when told.
class FakeReviewPopup : public IReviewPopup {
public:
    int shows = 0;
    bool visible = false;

    // Goes through SetVisible, so a callback set beforehand hears of the opening as well as of the
    // closing.
    void Show() override {
        ++shows;
        SetVisible(true);
    }
    // Replaces the previous callback; an empty one removes it.
    void SetVisibilityCallback(VisibilityCallback callback) override { _callback = std::move(callback); }
    // The callback runs only on a real change, so setting the same state twice reports once. The
    // default voted = false stands for the close button.
    void SetVisible(bool value, bool voted = false) {
        if (value == visible) return;
        visible = value;
        // Works on a copy because the callback may clear _callback while it runs, as the panel's
        // does, and that would destroy the function being executed. An empty callback skips the
        // call.
        if (VisibilityCallback copy = _callback) copy(value, voted);
    }
    bool HasCallback() const { return static_cast<bool>(_callback); }

private:
    VisibilityCallback _callback;
};

}  // namespace

// The popup is decided on when the panel shows, so each case stores its preferences and gate
// answers before Start. While the popup is up the player's three buttons are off, and they come
// back when it closes, whichever way that happens.
TEST(UIGamePlayPanel, TheRateUsPopupShowsWhenDueAndThePlayersButtonsWaitForIt) {
    struct Case {
        const char* name;
        int displayTarget;  // 0: not stored (-1)
        int voted;
        int countDown;  // 0: not stored (-500)
        bool reviewAvailable, adsAllow, popup;
        bool shows;
        bool votes;  // how the popup goes: a vote, or the close button
    };
    // The first row meets every condition. Most later rows change one thing: target level 2 is not
    // reached by the first level, a countdown of -3 has no shows left, and a countdown that was
    // never stored blocks the popup, whereas a target level that was never stored does not.
    const Case cases[] = {
        {"due, the player votes", 1, 0, 4, true, true, true, true, true},
        {"due, the player closes it", 1, 0, 4, true, true, true, true, false},
        {"no target level stored yet", 0, 0, 4, true, true, true, true, false},
        {"before the target level", 2, 0, 4, true, true, true, false, false},
        {"already voted", 1, 1, 4, true, true, true, false, false},
        {"no review ticket", 1, 0, 4, false, true, true, false, false},
        {"no shows left", 1, 0, -3, true, true, true, false, false},
        {"countdown not stored yet", 1, 0, 0, true, true, true, false, false},
        {"the ads manager says not now", 1, 0, 4, true, false, true, false, false},
        {"no popup in the scene", 1, 0, 4, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        GameplayScene s;
        // A zero in the table leaves the key unset, so the panel meets its own default instead of
        // a stored 0.
        if (c.displayTarget)
            Engine::PlayerPrefs::SetInt(UIGamePlayPanel::kDisplayTargetLevelKey, c.displayTarget);
        if (c.voted) Engine::PlayerPrefs::SetInt(UIGamePlayPanel::kRateUsVotedKey, c.voted);
        if (c.countDown) Engine::PlayerPrefs::SetInt(UIGamePlayPanel::kRateUsCountDownKey, c.countDown);
        // Copied into locals and captured by value, since the gate keeps the functions and may
        // hold them longer than this pass of the loop. Both are set again for each case, so no
        // answer carries over.
        const bool available = c.reviewAvailable, allow = c.adsAllow;
        ReviewGate::SetReviewAvailable([available] { return available; });
        ReviewGate::SetCanShowReview([allow] { return allow; });
        FakeReviewPopup* popup = nullptr;
        if (c.popup) {
            popup = s.world.CreateGameObject("ReviewPopup")->AddComponent<FakeReviewPopup>();
            s.panel->SetReviewPopup(popup);
        } else {
            s.panel->SetReviewPopup(nullptr);  // the built interface brings one
        }
        s.Start();
        Player* player = s.GetPlayer();
        // True only if all three buttons match. One button out of step makes it false for both on
        // and off.
        auto buttonsOn = [&](bool on) {
            return player->PlusButton()->IsActive() == on && player->AcceptButton()->IsActive() == on &&
                   player->CancelButton()->IsActive() == on;
        };
        // Without a popup object the count reads as zero, so the last case goes through the same
        // check.
        EXPECT_EQ(popup ? popup->shows : 0, c.shows ? 1 : 0) << c.name;
        EXPECT_TRUE(buttonsOn(!c.shows)) << c.name;
        // The remaining steps need an open popup, and in the cases skipped here popup may be null.
        if (!c.shows) continue;

        // Time alone must not bring the buttons back; only the popup's closing does.
        s.world.RunSeconds(5);
        EXPECT_TRUE(buttonsOn(false)) << c.name << ": off while the popup is up";
        popup->SetVisible(false, c.votes);
        EXPECT_TRUE(buttonsOn(true)) << c.name;
        EXPECT_FALSE(popup->HasCallback()) << c.name << ": the panel's callback removed itself";
    }
}

namespace {

// Without the try-toys mode in the game the trade's TOYS button never shows: not when the panel
// shows, nor when the tutorial's objects come back after its trade.
TEST(UIGamePlayPanel, TheTryToysButtonStaysHiddenWhileTheModeIsNotInTheGame) {
    // Covers both ways the button could come on: with the panel itself, and with the objects the
    // tutorial hides and later restores.
    for (int tutorial : {0, 1}) {
        GameplayScene s(GameplayScene::Options{.tutorial = tutorial});
        // Set before Start, because the panel looks at the mode when it shows.
        GameFeatures::SetTryToysMode(false);
        s.Start();
        EXPECT_FALSE(GameplayScene::Visible(s.panel->TryToysButton())) << tutorial;
        // Called by hand to repeat the update: it must not switch the button on along with the
        // other tutorial objects.
        s.panel->UpdateTutorialObjects();
        EXPECT_FALSE(GameplayScene::Visible(s.panel->TryToysButton())) << tutorial;
        EXPECT_TRUE(GameplayScene::Visible(s.panel->Inventory())) << "the rest of the panel is there";
    }
}

}  // namespace
