/*
 * Plays levels to a win or a loss on the real interface tree and checks what the result panels
 * show, pay and start next. A win sets the prize from the two sides of the table; the player then
 * continues, or multiplies the prize through a rewarded video. Both ways run a coin burst: the
 * first coin to land credits the prize, and the end of the burst brings the next level. Much of
 * the checking is therefore about time, with balances and level counts compared against snapshots
 * taken just before a press. The fake ads manager lets a test decide when, or whether, a video
 * pays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../flow/FlowScene.h"
#include "game/ads/IAdsManager.h"
#include "game/flow/GameFeatures.h"
#include "game/foundation/StringEx.h"
#include "game/trading/VibrationController.h"
#include "game/ui/Localization.h"
#include "game/ui/UIRootBuilder.h"

using namespace Game;

namespace {

// Counts rewarded requests; pays only when told to.
struct FakeAds final : IAdsManager {
    // Tests flip this in mid-panel to see the multiply button follow it from frame to frame.
    bool available = true;
    int requests = 0;
    // Holds the success callback of the latest request, so a second request replaces the first. It
    // is empty until ShowRewarded has run.
    std::function<void()> pay;
    bool IsCanShowRewarded(std::string_view placement) const override {
        return available && placement == "MULTIPLY_BUTTON";
    }
    // Nothing is paid here, and the third callback is dropped. A video closed without reward
    // therefore looks like silence to the panel, which is left to recover when focus returns.
    void ShowRewarded(std::string_view, std::function<void()> onSuccess, std::function<void()>) override {
        ++requests;
        pay = std::move(onSuccess);
    }
    // Closes at once, so that a flow waiting for an interstitial goes on without a delay.
    void ShowInterstitial(std::string_view, std::function<void()> onClosed) override {
        if (onClosed) onClosed();
    }
};

// The game's root with the real interface tree, a manager with test levels, and a won level
// on the level-complete panel (after Win).
struct ResultScene {
    TestSupport::TestWorld world;
    TestSupport::LogCapture logs;
    UIRootObjects ui;
    GameManager* manager = nullptr;
    PlayerProfileSystem* profile = nullptr;
    // Running totals since the scene was built, including levels created during setup. Tests
    // compare them with an earlier reading, not with fixed numbers.
    int created = 0, started = 0;
    // Declared after the counters, so the subscriptions are destroyed before the integers their
    // handlers write to.
    Engine::Subscription createdSub, startedSub;

    // systemsBuilt: the try-toys mode and rewarded videos count as part of the game, so that
    // the buttons that open them show and can be driven.
    explicit ResultScene(GameConfig config = Config(), int tutorial = 0, bool systemsBuilt = true) {
        // Both switches are written on every construction, so a choice made by an earlier scene
        // does not carry over.
        GameFeatures::SetTryToysMode(systemsBuilt);
        GameFeatures::SetRewardedVideos(systemsBuilt);
        world.UseMemoryPrefs();
        Level::SetIsTutorialNeeded(tutorial);
        // The templates are registered before the manager exists, because it creates levels by
        // template name.
        for (auto& l : config.BaseLevels.Levels) FlowTest::RegisterTestLevel(world, l.LevelTemplate);
        // Subscribed before the manager is added, so that a level it creates on waking is counted
        // too.
        createdSub = BaseGameManager::OnLevelCreated().Subscribe([this](BaseLevel&) { ++created; });
        startedSub = BaseGameManager::OnLevelStart().Subscribe([this](BaseLevel&) { ++started; });
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        profile = root->AddComponent<PlayerProfileSystem>();
        // The panels' own texts, in English.
        LocalizationConfig texts;
        // There is no "continue" key in this table; the test that needs that text brings its own.
        texts.SupportedLanguages = {SystemLanguage::English};
        for (auto [key, text] : {std::pair{"amazing", "AMAZING!"}, {"good_trade", "GOOD\nTRADE!"},
                                 {"no_thanks_button", "NO, THANKS"}, {"get", "GET"}})
            texts.LocalizationStrings.push_back({key, {{SystemLanguage::English, text}}});
        root->AddComponent<Localization>()->SetConfig(texts);
        Engine::GameObject* levels = world.CreateGameObject("Levels", root->GetTransform());
        ui = BuildUIRoot(world, root->GetTransform());
        root->AddComponent<VibrationController>();
        manager = root->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);
        manager->SetGameConfig(config);
        manager->SetLevelContainer(levels->GetTransform());
        manager->SetUIController(ui.Controller.Get());
    }

    static GameConfig Config() {
        GameConfig c = FlowTest::FlowScene::Levels({"L1", "L2", "L3"}, {});
        // The floor under the prizes in these tests: the bot's surplus is added to it and a loss
        // takes nothing away. 0 against 30 gives 120 + 30 = 150, 40 against 100 gives 180, and 80
        // against 30 stays at 120.
        c.MinLevelReward = 120;
        // The delay tests look at 1.4 s and 1.6 s, on either side of this value.
        c.AdsConfig.NoThanksDelay = 1.5f;
        return c;
    }

    // Null when there is no current level or it is not a Level. Callers use the result unchecked,
    // so a level has to exist by then.
    Level* CurrentLevel() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    UILevelCompletePanel& Panel() { return *ui.Results.LevelComplete.Get(); }

    // Starts the current level, puts toys of these prices on the table and wins it.
    void Win(int playerValue, int botValue) {
        // The level has to be started, and given a frame, before its exchange controller is used
        // below.
        manager->StartGame();
        world.RunFrames(1);
        auto toy = [&](const char* name) {
            return world.CreateGameObject(name)->AddComponent<FlowTest::TestToy>();
        };
        ExchangeController* exchange = CurrentLevel()->GetExchangeController();
        // A price of 0 leaves that side without a toy, so Win(0, 0) wins with an empty table.
        if (playerValue) exchange->AddItemOnPlayerSide(*toy("PlayerToy"), playerValue);
        if (botValue) exchange->AddItemOnBotSide(*toy("BotToy"), botValue);
        CurrentLevel()->WinLevel();
        world.RunFrames(1);
    }
    // Asks for both the controller's current panel and an active root, so a panel that is current
    // but switched off does not count. With no current panel the answer is false.
    bool Shown(UIPanelType type) const {
        UIPanel* p = ui.Controller->CurrentPanel();
        return p && p->PanelType() == type && p->Root()->GetGameObject()->ActiveSelf();
    }
};

// Looks at the object's own flag and ignores its parents. A null component counts as off.
bool On(Engine::Component* c) {
    return c && c->GetGameObject()->ActiveSelf();
}

}  // namespace

TEST(UILevelCompletePanel, HeadlinePictureAndPrizeFollowTheTrade) {
    struct Case {
        int player, bot;
        bool good;
        int prize;
    } cases[] = {
        {30, 80, true, 120 + 50},  // the bot's side is worth more: the profit is added
        {80, 30, false, 120},
        {50, 50, false, 120},
        {0, 0, false, 120},
    };
    for (const Case& c : cases) {
        ResultScene s;
        s.Win(c.player, c.bot);
        UILevelCompletePanel& panel = s.Panel();
        ASSERT_TRUE(s.Shown(UIPanelType::LEVEL_COMPLETE_PANEL));
        EXPECT_TRUE(panel.IsVisible());
        EXPECT_EQ(panel.CurrentPrize(), c.prize) << c.player << " vs " << c.bot;
        // An equal trade is not a good one: 50 against 50 gets the same headline, colour and
        // picture as a loss.
        EXPECT_EQ(panel.Header()->GetText(), c.good ? "AMAZING!" : "GOOD\nTRADE!");
        EXPECT_EQ(panel.Header()->Color(), c.good ? panel.ExelentTradeColor() : panel.BadTradeColor());
        EXPECT_EQ(panel.EmodjiImage()->Sprite(), c.good ? panel.ExelentEmodji() : panel.BadTradeEmoji());
        EXPECT_EQ(panel.ProfitView()->Value()->GetText(), "+" + StringEx::KiloFormat(c.prize));
        // The arrow starts in the middle, over the 3.
        EXPECT_EQ(panel.MultiplierResultView()->ValueLong(), 3 * c.prize);
        // The button stays visible but cannot be pressed, so a missing ads manager does not change
        // the layout.
        EXPECT_FALSE(s.ui.Results.MultiplyButton->Interactable())
            << "no rewarded video without an ads manager";
        EXPECT_TRUE(On(s.ui.Results.MultiplyButton));
        EXPECT_TRUE(On(s.ui.Results.CompleteTryToysButton));
    }
}

TEST(UILevelCompletePanel, TheDeclineButtonAppearsAfterTheDelayUnlessMultiplyWasPressed) {
    for (bool pressMultiply : {false, true}) {
        FakeAds ads;
        ResultScene s;
        // The instance is kept as a pointer to a local object, so it has to be cleared before the
        // loop body ends.
        IAdsManager::SetInstance(&ads);
        s.Win(10, 20);
        Engine::Button* decline = s.ui.Results.NoThanksButton.Get();
        EXPECT_FALSE(On(decline));
        s.world.RunSeconds(0.5);
        // Pressed at 0.5 s, while the 1.5 s delay is still running, so the press has to cancel an
        // appearance that is already scheduled.
        if (pressMultiply) s.Panel().G_Multiply();
        s.world.RunSeconds(0.9);  // 1.4 s after the show
        EXPECT_FALSE(On(decline));
        s.world.RunSeconds(0.2);  // 1.6 s
        EXPECT_EQ(On(decline), !pressMultiply);
        // Two more seconds rule out a late appearance after a press, and a button that goes away
        // again without one.
        s.world.RunSeconds(2);
        EXPECT_EQ(On(decline), !pressMultiply);
        IAdsManager::SetInstance(nullptr);
    }
}

// With a prize of 150 and the arrow on 2, the video pays 300 as soon as its callback runs. The
// first coin then adds the plain 150, which makes 450 in all.
TEST(UILevelCompletePanel, AMultiplyVideoPaysThePrizeTimesTheArrowAtOnceAndThePrizeAtTheFirstCoin) {
    FakeAds ads;
    ResultScene s;
    IAdsManager::SetInstance(&ads);
    s.Win(0, 30);  // prize 150
    UILevelCompletePanel& panel = s.Panel();
    ASSERT_EQ(panel.CurrentPrize(), 150);
    // Availability is read again each frame while the panel is up, so one frame is enough for the
    // button to follow it both ways.
    ads.available = false;
    s.world.RunFrames(1);
    EXPECT_FALSE(s.ui.Results.MultiplyButton->Interactable());
    ads.available = true;
    s.world.RunFrames(1);
    EXPECT_TRUE(s.ui.Results.MultiplyButton->Interactable());

    // Stop the arrow over a 2, as a player would.
    for (int i = 0; i < 600 && s.ui.Results.Multiplier->Value() != 2; ++i) s.world.RunFrames(1);
    // The search above gives up after 600 frames, so this stops the test if the arrow never
    // reached 2. The amounts below depend on it.
    ASSERT_EQ(s.ui.Results.Multiplier->Value(), 2);
    EXPECT_EQ(panel.MultiplierResultView()->ValueLong(), 300);
    const int coins = s.profile->SoftCurrency();
    panel.G_Multiply();
    panel.G_Multiply();
    EXPECT_EQ(ads.requests, 1) << "the second press sends no request";
    EXPECT_TRUE(panel.IsRewardedClicked());
    EXPECT_FALSE(On(s.ui.Results.MultiplyButton));
    EXPECT_FALSE(On(s.ui.Results.CompleteTryToysButton));
    s.world.RunSeconds(1);
    EXPECT_EQ(s.ui.Results.Multiplier->Value(), 2) << "the arrow stopped";
    EXPECT_EQ(s.profile->SoftCurrency(), coins) << "nothing before the video pays";

    // Calling an empty std::function would throw, so the test stops here if the press never handed
    // over a callback.
    ASSERT_TRUE(ads.pay);
    const int createdBefore = s.created;
    ads.pay();
    EXPECT_TRUE(panel.IsRewardedViewed());
    EXPECT_EQ(s.profile->SoftCurrency(), coins + 300);
    bool firstLanded = false;
    // Stops on the first frame in which the balance leaves coins + 300, so the checks below see
    // the moment the coin lands, before the burst has ended.
    for (int i = 0; i < 60 && !firstLanded; ++i) {
        s.world.RunFrames(1);
        firstLanded = s.profile->SoftCurrency() != coins + 300;
    }
    EXPECT_EQ(s.profile->SoftCurrency(), coins + 450) << "the prize again with the first coin";
    EXPECT_EQ(s.created, createdBefore) << "the next level waits for the burst";
    s.world.RunSeconds(2);
    EXPECT_EQ(s.profile->SoftCurrency(), coins + 450);
    EXPECT_EQ(s.created, createdBefore + 1);
    EXPECT_EQ(s.manager->CurrentLevelID(), 1);
    EXPECT_TRUE(s.Shown(UIPanelType::GAMEPLAY_PANEL)) << "the next level started";
    IAdsManager::SetInstance(nullptr);
}

TEST(UILevelCompletePanel, ContinueCreditsThePrizeWhenTheFirstCoinLandsThenStartsTheNextLevel) {
    // The tutorial flag must not change the payout or cause the next level to be started twice.
    for (int tutorial : {0, 1}) {
        ResultScene s(ResultScene::Config(), tutorial);
        s.Win(20, 60);  // prize 160
        const int coins = s.profile->SoftCurrency();
        const int startedBefore = s.started;
        s.Panel().G_continue();
        EXPECT_FALSE(On(s.ui.Results.MultiplyButton));
        EXPECT_FALSE(On(s.ui.Results.NoThanksButton));
        EXPECT_FALSE(On(s.ui.Results.CompleteTryToysButton));
        EXPECT_TRUE(s.ui.Results.Effects->IsBurstRunning());
        // Coin 0 lands 0.33 to 0.5 s after the start. The two readings, at 0.3 s and 0.6 s, fall
        // on either side of that window.
        s.world.RunSeconds(0.3);
        EXPECT_EQ(s.profile->SoftCurrency(), coins) << "not before coin 0 lands";
        s.world.RunSeconds(0.3);
        EXPECT_EQ(s.profile->SoftCurrency(), coins + 160);
        // By now 2.1 s have passed, enough for the whole burst. The later coins are for show and
        // must add nothing.
        s.world.RunSeconds(1.5);
        EXPECT_EQ(s.profile->SoftCurrency(), coins + 160);
        EXPECT_EQ(s.started, startedBefore + 1) << "tutorial flag " << tutorial;
        EXPECT_EQ(s.manager->CurrentLevelID(), 1);
        EXPECT_FALSE(s.Panel().IsVisible());
    }
}

TEST(UILevelCompletePanel, HidingThePanelDuringTheBurstStopsItAndNoLevelFollows) {
    struct Case {
        // 0.2 s is before the first landing, so the prize is lost; 0.6 s is after it, so the 140
        // is kept although the rest of the burst is cut off.
        double hideAfter;
        int paid;  // the prize arrives with coin 0, 0.33 to 0.5 s after the start
    } cases[] = {{0.2, 0}, {0.6, 140}};
    for (const Case& c : cases) {
        ResultScene s;
        s.Win(0, 20);  // prize 140
        const int coins = s.profile->SoftCurrency();
        const int createdBefore = s.created;
        s.Panel().G_continue();
        s.world.RunSeconds(c.hideAfter);
        UIController::ShowPanel(UIPanelType::UNKNOWN);
        EXPECT_FALSE(s.ui.Results.Effects->IsBurstRunning());
        for (auto& coin : s.ui.Results.Effects->Coins()) EXPECT_FALSE(coin->ActiveSelf());
        // Longer than a full burst, so a payout or completion that survived the hide would have
        // shown itself by the end.
        s.world.RunSeconds(3);
        EXPECT_EQ(s.profile->SoftCurrency(), coins + c.paid) << c.hideAfter;
        EXPECT_EQ(s.created, createdBefore) << "the completion never ran";
    }
}

TEST(UILevelCompletePanel, FocusBringsTheButtonsBackAfterAnUnpaidVideoButNeverDuringAPayout) {
    FakeAds ads;
    ResultScene s;
    IAdsManager::SetInstance(&ads);
    s.Win(0, 0);
    UILevelCompletePanel& panel = s.Panel();

    // A video closed without reward: the focus brings the buttons and a new request back.
    panel.G_Multiply();
    s.world.SendApplicationFocus(false);
    s.world.SendApplicationFocus(true);
    EXPECT_TRUE(On(s.ui.Results.MultiplyButton));
    // The decline button returns at once, although its 1.5 s delay has not run out.
    EXPECT_TRUE(On(s.ui.Results.NoThanksButton));
    EXPECT_TRUE(On(s.ui.Results.CompleteTryToysButton));
    // This flag blocks a second press, so it has to be reset for the next G_Multiply to send
    // request number 2.
    EXPECT_FALSE(panel.IsRewardedClicked());
    panel.G_Multiply();
    EXPECT_EQ(ads.requests, 2);

    // Continue, then focus during the burst: the buttons stay off and pressing again pays nothing.
    s.world.SendApplicationFocus(true);
    const int coins = s.profile->SoftCurrency();
    panel.G_continue();
    s.world.SendApplicationFocus(false);
    s.world.SendApplicationFocus(true);
    EXPECT_FALSE(On(s.ui.Results.MultiplyButton));
    EXPECT_FALSE(On(s.ui.Results.NoThanksButton));
    s.world.RunSeconds(0.6);
    // The prize has landed by now but the burst is still running. A second continue here must
    // neither pay again nor queue another level change.
    panel.G_continue();
    panel.G_Multiply();
    EXPECT_EQ(ads.requests, 2);
    // This is the callback of the second request, sent before the player chose to continue.
    // Continuing settles the win, so it must add nothing to the 120.
    ads.pay();  // a late reward of the earlier request
    s.world.RunSeconds(2);
    EXPECT_EQ(s.profile->SoftCurrency(), coins + 120) << "paid once";
    EXPECT_EQ(s.manager->CurrentLevelID(), 1);
    // L2 is the second of three levels, so moving on twice would show L3 here.
    EXPECT_EQ(s.CurrentLevel()->LevelConfig().LevelTemplate, "L2") << "one level on, not two";
    IAdsManager::SetInstance(nullptr);
}

TEST(UILevelCompletePanel, SilentGetMoneyCreditsThePrizeWithoutEffectOrLevelChange) {
    ResultScene s;
    s.Win(40, 100);  // prize 180
    const int coins = s.profile->SoftCurrency();
    const int createdBefore = s.created;
    s.Panel().G_SilentGetMoney();
    // Checked with no frame in between: the credit is immediate and does not wait for a coin.
    EXPECT_EQ(s.profile->SoftCurrency(), coins + 180);
    EXPECT_FALSE(s.ui.Results.Effects->IsBurstRunning());
    s.world.RunSeconds(2);
    EXPECT_EQ(s.created, createdBefore);
    EXPECT_TRUE(s.Shown(UIPanelType::LEVEL_COMPLETE_PANEL));
}

// Both buttons move on from the failed level and create the next one, so the id goes from 0 to 1
// either way. Whether that level is also started is what separates them.
TEST(UILevelFailedPanel, HomeCreatesTheLevelForTheMenuAndContinueStartsIt) {
    for (bool home : {true, false}) {
        ResultScene s;
        s.manager->StartGame();
        s.world.RunFrames(1);
        s.CurrentLevel()->FailLevel();
        ASSERT_TRUE(s.Shown(UIPanelType::LEVEL_FAILED_PANEL));
        const int createdBefore = s.created, startedBefore = s.started;
        if (home)
            s.ui.Results.LevelFailed->G_MainMenu();
        else
            s.ui.Results.LevelFailed->G_Continue();
        EXPECT_EQ(s.created, createdBefore + 1);
        EXPECT_EQ(s.manager->CurrentLevelID(), 1);
        EXPECT_EQ(s.started, startedBefore + (home ? 0 : 1));
        EXPECT_TRUE(s.Shown(home ? UIPanelType::MAIN_MENU_PANEL : UIPanelType::GAMEPLAY_PANEL));
    }
}

TEST(UIMainMenuPanel, TheTryToysButtonWaitsForTheTradingTutorial) {
    for (int tutorial : {1, 0}) {
        ResultScene s(ResultScene::Config(), tutorial);
        ASSERT_TRUE(s.Shown(UIPanelType::MAIN_MENU_PANEL));
        EXPECT_EQ(On(s.ui.Results.MenuTryToysButton), tutorial == 0) << tutorial;
        // Flips the flag while the menu is showing. The button is decided when the panel is shown,
        // so the menu has to be shown again to pick up the change.
        Level::SetIsTutorialNeeded(1 - tutorial);
        UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);  // refreshes the shown panel
        EXPECT_EQ(On(s.ui.Results.MenuTryToysButton), tutorial == 1);
    }
}

namespace {

// While the try-toys mode, rewarded videos and home upgrades are not in the game, the buttons
// that would open them stay hidden through every way the panels switch them on (show, the
// focus after a video, the menu's refresh); one switch per system brings them back.
TEST(GameFeatures, ButtonsOfSystemsNotInTheGameStayHiddenUntilTheirSwitchIsOn) {
    for (bool built : {false, true}) {
        FakeAds ads;
        ResultScene s(ResultScene::Config(), 0, built);
        // The scene's constructor does not set this switch and the menu is already up by now,
        // hence the refresh that follows.
        GameFeatures::SetHomeCustomization(built);
        IAdsManager::SetInstance(&ads);
        UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);  // refreshes the menu shown at creation
        auto* texts = s.world.CreateGameObject("Localization")->AddComponent<Localization>();
        LocalizationConfig table;
        table.SupportedLanguages = {SystemLanguage::English};
        // The text the way-on button needs when there is no video to decline, which the scene's
        // own table lacks.
        table.LocalizationStrings = {{"continue", {{SystemLanguage::English, "CONTINUE"}}}};
        texts->SetConfig(table);
        texts->Init();
        auto* menu = dynamic_cast<UIMainMenuPanel*>(s.ui.Controller->CurrentPanel());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(On(s.ui.Results.MenuTryToysButton), built) << built;
        ASSERT_NE(menu->RoomUpgradeButton(), nullptr) << "the upgrade button is the panel's to switch";
        EXPECT_EQ(menu->RoomUpgradeButton()->ActiveSelf(), built) << built;

        s.Win(0, 0);
        ASSERT_TRUE(s.Shown(UIPanelType::LEVEL_COMPLETE_PANEL));
        EXPECT_EQ(On(s.ui.Results.MultiplyButton), built) << built;
        EXPECT_EQ(On(s.ui.Results.Multiplier), built) << "the arrow goes with the video";
        EXPECT_EQ(On(s.ui.Results.CompleteTryToysButton), built) << built;
        // Losing and regaining focus is what coming back from a video looks like. That path
        // switches buttons on again, so it has to respect the switches too.
        s.world.SendApplicationFocus(false);
        s.world.SendApplicationFocus(true);
        EXPECT_EQ(On(s.ui.Results.MultiplyButton), built) << "focus restores only what is in the game";
        EXPECT_EQ(On(s.ui.Results.CompleteTryToysButton), built) << built;
        // The way on is there either way.
        s.world.RunSeconds(1.6);
        EXPECT_TRUE(On(s.ui.Results.NoThanksButton)) << built;
        // With nothing to decline, the way on says so.
        const auto* label = s.ui.Results.NoThanksButton->GetComponentInChildren<Engine::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), built ? "NO, THANKS" : "CONTINUE") << built;
        IAdsManager::SetInstance(nullptr);
    }
}

}  // namespace
