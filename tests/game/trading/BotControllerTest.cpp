/*
 * Checks how the trading bot judges, places toys and presses buttons, and how the player's presses
 * drive it. Table builds a whole level from code-made templates, then each test puts toys on the
 * exchange, presses buttons and steps the world's clock. Results are read from the exchange, from
 * the button states and from two counters fed by events: the bot's presses and the level fails.
 * The order matters: the level is built first, the threshold is set next, and only after Start
 * does the bot answer toys. Delays are tested by stopping the clock just before and just after the
 * moment something is due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/FlowScene.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/HandsController.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"
#include "game/trading/TestTable.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"

using namespace FlowTest;

namespace {

// A catalogue toy: its trading price and whether a new player is given it (and so has owned it).
struct ToyDef {
    // Also the stem of the item config name and of the template name, so it must be unique within
    // one catalogue.
    std::string name;
    // A price of 0 means unpriced: the bot then draws a price for the toy from its configured
    // range.
    int32_t price;
    bool owned = true;
};

struct TableOptions {
    std::vector<ToyDef> toys;
    int tutorial = 0;
    float expected = 0;  // the bot's threshold, set after the draw
    BotSettings bot{};   // the bot's tuning in the game configuration
};

// Lies 2 units from kPlace in x, well beyond the half unit by which a placed toy may miss its
// spot, so a toy that was never carried is noticed.
const Engine::Vector3 kSpawn{2, 1.3f, 1};
const Engine::Vector3 kPlace{0, 1.3f, 0.5f};
// Differs from the default scale of 1, so a test can tell that a placed toy really got its table
// scale.
constexpr float kTableScale = 0.6f;

// A trading table with both traders: the level with its exchange and countdown, the player and
// the bot with three buttons and a pair of hands each, the bot's shelf and drop points, and one
// toy template per catalogue toy.
struct Table {
    FlowScene s;
    Level* level = nullptr;
    ExchangeController* exchange = nullptr;
    BotController* bot = nullptr;
    Player* player = nullptr;
    ButtonForPress *playerCancel = nullptr, *playerPlus = nullptr, *playerAccept = nullptr;
    // In catalogue order and shared with the shop, so a test can check by identity which toy the
    // bot offers or has placed.
    std::vector<std::shared_ptr<ShopItemConfig>> toys;
    // Collects every press event, None included, although None leaves the exchange's last press as
    // it was. A toy added by the bot leaves no entry.
    std::vector<ButtonType> botPresses;
    // A count and not a flag, so that a level failing twice would show up.
    int failed = 0;

    explicit Table(const TableOptions& o) {
        Engine::LayerMask::SetLayerName(10, "PlayerItem");
        Engine::LayerMask::SetLayerName(11, "BotItem");
        GameShopConfig shop;
        shop.ShopPages.emplace_back();
        for (const ToyDef& def : o.toys) {
            auto toy = std::make_shared<ShopItemConfig>();
            toy->Name = def.name;
            toy->Price = 100;  // coins
            toy->IsFree = def.owned;
            auto config = std::make_shared<PopItItemConfig>();
            config->Name = def.name + "_Item";
            config->TemplateName = def.name + "_Table";
            config->InGamePrice = def.price;
            toy->ItemConfigName = config->Name;
            toy->ItemConfig = config;
            shop.ShopPages[0].ShopItemNames.push_back(def.name);
            shop.ShopPages[0].ShopItems.push_back(toy);
            toys.push_back(toy);
            s.world.RegisterTemplate(config->TemplateName, [](Engine::World& w) {
                Engine::GameObject* go = w.CreateGameObject("Toy");
                go->AddComponent<Item>()->SetScaleOnTable(kTableScale);
                return go;
            });
        }
        // Registered before Build, under the same name as the level list below uses;
        // registerLevels is false because the template is supplied here.
        s.world.RegisterTemplate("BotTable", [](Engine::World& w) { return BuildLevel(w); });
        GameConfig config = FlowScene::Levels({"BotTable"}, {});
        config.BotSettings = o.bot;
        s.Build({.config = config,
                 .tutorial = o.tutorial,
                 .registerLevels = false,
                 .shop = shop});
        level = s.CurrentLevel();
        exchange = level->GetExchangeController();
        bot = level->GetBotController();
        player = level->GetPlayer();
        playerCancel = player->CancelButton();
        playerPlus = player->PlusButton();
        playerAccept = player->AcceptButton();
        // Replaces the threshold drawn while the level was built, so a test's outcome does not
        // hang on chance. A later Init draws a new one and loses this value.
        bot->SetExpectedMinRelativelyProfit(o.expected);
        // Both handlers capture this, so a Table must stay where it was constructed and must not
        // be copied or moved.
        bot->OnBotPressButton().SubscribeForever([this](ButtonType t) { botPresses.push_back(t); });
        level->OnLevelFail().SubscribeForever([this] { ++failed; });
        s.world.RunFrames(1);
    }

    // Kept apart from the constructor so that a test can inspect the bot or fill the table while
    // the bot does not yet answer.
    void Start() {
        s.manager->StartGame();
        s.world.RunFrames(1);
    }
    // A touch on one of the player's buttons, then time for both hands to finish.
    void Press(ButtonForPress* button) {
        button->PressButton();
        // In the tutorial this wait also covers the one second the bot takes before it adds its
        // next toy.
        s.world.RunSeconds(1.5);
    }
    // The order is plus, accept, cancel, which is not the order the members are declared in; the
    // expected vectors in the tests rely on it.
    std::vector<bool> ActiveStates() const {
        return {playerPlus->IsActive(), playerAccept->IsActive(), playerCancel->IsActive()};
    }
    std::vector<bool> ScalingStates() const {
        return {playerPlus->IsScaling(), playerAccept->IsScaling(), playerCancel->IsScaling()};
    }

    // Runs inside Build, when the template is instantiated, so it has only the world to work with
    // and cannot use Table's members. All the level's parts sit on one root and are wired together
    // once they exist.
    static Engine::GameObject* BuildLevel(Engine::World& w) {
        Engine::GameObject* root = w.CreateGameObject("BotTable");
        Engine::Transform* rt = root->GetTransform();
        auto* level = root->AddComponent<Level>();
        auto* stage = root->AddComponent<LevelStage>();
        auto* exchange = root->AddComponent<ExchangeController>();
        auto* timer = root->AddComponent<LevelTimer>();
        auto* player = root->AddComponent<Player>();
        auto* bot = root->AddComponent<BotController>();
        TradingTests::AddTestTraders(w, rt, player, bot);
        Engine::GameObject* spawn = w.CreateGameObject("Spawn", rt);
        spawn->GetTransform()->SetPosition(kSpawn);
        Engine::GameObject* place = w.CreateGameObject("Place", rt);
        place->GetTransform()->SetPosition(kPlace);
        // Placed toys stay children of this transform even after the hand has carried them to the
        // table, so compare world positions, not local ones.
        bot->SetItemSpawnPos(spawn->GetTransform());
        bot->SetItemPlaceByHandPos(place->GetTransform());
        // Upper end of the random opening delay, whose lower end is the 0.3 s of the default
        // tuning; in the tutorial the opening toy takes this full second.
        bot->SetDelayBeforePlaceItem(1.0f);
        level->SetStages({stage});
        level->SetExchangeController(exchange);
        level->SetLevelTimer(timer);
        level->SetBotController(bot);
        return root;
    }
};

}  // namespace

// ---- judgement ----

TEST(BotPriceWindow, AllowanceIsAShareOfThePriceRoundedHalfToEven) {
    struct Case {
        int32_t price;
        float threshold;
        int32_t allowance;
        float passesAt;  // the lowest limit that still passes
    };
    // The allowance is price * threshold / 100, rounded, and the lowest passing limit is the price
    // less that allowance: 30 at 25 gives 7.5, rounded to 8, so 22 still passes.
    const Case cases[] = {
        {100, 20, 20, 80},  // the worked example: 100 may be offered against 80
        {50, 5, 2, 48},     // 2.5 rounds down to the even 2
        {150, 5, 8, 142},   // 7.5 rounds up to the even 8
        {10, 25, 2, 8},     // 2.5 again
        {30, 25, 8, 22},    // 7.5 again
        {99, 20, 20, 79},   // 19.8
        {100, 0, 0, 100},   // no allowance
        {0, 20, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BotController::PriceAllowance(c.price, c.threshold), c.allowance)
            << c.price << " at " << c.threshold;
        EXPECT_TRUE(BotController::IsInPriceWindow(c.price, c.passesAt, c.threshold)) << c.price;
        // The next float below the limit must fail, which pins the window as inclusive at its
        // edge. Stepping towards -1 goes downwards for every row, even the one whose limit is 0.
        EXPECT_FALSE(BotController::IsInPriceWindow(c.price, std::nextafter(c.passesAt, -1.0f), c.threshold))
            << c.price;
    }
}

// Relative profit is (player - bot) / bot, and the bot is satisfied when it is at least the
// threshold: 10 against 20 gives -0.5, which meets -0.5 but not -0.4. With an empty bot side the
// division gives infinity or, for 0 / 0, NaN, and NaN fails every comparison, even against -3.
TEST(BotJudgement, RelativeProfitWithEmptySidesFollowsIeeeAndDecidesSatisfaction) {
    struct Case {
        int32_t player, bot;
        float expected;
        bool satisfied;
    };
    const Case cases[] = {
        {0, 0, -3, false},                              // NaN: never
        {10, 0, 0.5f, true},                            // +inf: always
        {0, 10, -1, true},                              // -1 at a threshold of -1: any offer with a bot value
        {0, 10, -0.99f, false}, {10, 20, -0.5f, true},  // exactly the threshold
        {10, 20, -0.4f, false}, {30, 20, 0.5f, true},
    };
    for (const Case& c : cases) {
        Table t({.toys = {}, .expected = c.expected});  // not started: the bot does not answer the toys
        // A zero in the table means no toy at all on that side, not a toy priced 0.
        if (c.player) t.s.AddToy(true, c.player);
        if (c.bot) t.s.AddToy(false, c.bot);
        const float profit = t.exchange->GetBotRelativetyProfit();
        if (c.player == 0 && c.bot == 0) {
            EXPECT_TRUE(std::isnan(profit));
        }
        if (c.player > 0 && c.bot == 0) {
            EXPECT_TRUE(std::isinf(profit) && profit > 0);
        }
        EXPECT_EQ(t.bot->IsSatisfied(), c.satisfied) << c.player << " vs " << c.bot << " at " << c.expected;
    }
}

TEST(BotInit, ThresholdIsDrawnInTheConfiguredRangeAndUnpricedToysKeepOneDrawnPrice) {
    Table t({.toys = {{"Priced", 70}, {"Unpriced", 0}, {"Other", 0, false}}});
    // The constructor has put the option's 0 over the first draw, so Init must run again before
    // there is a drawn value to check.
    t.bot->Init(t.level);  // a fresh draw with the default range
    const float drawn = t.bot->ExpectedMinRelativelyProfit();
    EXPECT_GE(drawn, -3.0f);
    EXPECT_LE(drawn, 0.5f);

    const auto& offers = t.bot->CurrentInventory();
    // The never-owned toy is in the inventory too; ownership matters only when the bot picks a toy
    // to place.
    ASSERT_EQ(offers.size(), 3u);
    for (size_t i = 0; i < offers.size(); ++i) {
        EXPECT_EQ(offers[i].ShopItem, t.toys[i]) << "the shop's order";
        EXPECT_EQ(offers[i].NumberOfItems, 100);
        EXPECT_EQ(offers[i].TemplateName, t.toys[i]->Name + "_Table");
    }
    EXPECT_EQ(offers[0].Price(), 70);
    const int32_t price = offers[1].Price();
    EXPECT_GE(price, 10);
    EXPECT_LE(price, 199);
    // The drawn price must survive a second Init. A redraw from 10 to 199 would seldom hit the
    // same number.
    t.bot->Init(t.level);  // the next level of the process
    EXPECT_EQ(t.bot->CurrentInventory()[1].Price(), price);
}

// ---- the opening move and placing ----

TEST(BotPlacing, OpeningToyArrivesAfterTheDelayCountedThenCarriedToTheTable) {
    // Both toys cost 30, so only ownership can decide which one is placed.
    Table t({.toys = {{"Cheap", 30}, {"NeverOwned", 30, false}}});
    t.Start();
    t.s.AddToy(true, 20);
    // The move is marked as done at once, while its toy is still waiting for the delay.
    EXPECT_TRUE(t.bot->IsInitialTurnDone());
    t.s.world.RunSeconds(0.28);
    EXPECT_EQ(t.exchange->CurrentBotValue(), 0) << "the opening delay is at least 0.3 s";
    // Brings the clock to 1.03 s, just past the longest opening delay of 1 s.
    t.s.world.RunSeconds(0.75);
    ASSERT_EQ(t.exchange->BotItemsOnTable().size(), 1u);
    // The value counts as soon as the toy is on the exchange, before the hand has brought it to
    // its place.
    EXPECT_EQ(t.exchange->CurrentBotValue(), 30);
    auto* toy = dynamic_cast<Item*>(t.exchange->BotItemsOnTable()[0].Get());
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->ShopItemConfig(), t.toys[0]) << "only toys the player has owned are offered";
    EXPECT_FALSE(toy->IsPlayerItem());
    EXPECT_FLOAT_EQ(toy->GetTransform()->LocalScale().x, kTableScale);
    t.s.world.RunSeconds(1);
    EXPECT_EQ(toy->GetTransform()->Parent(), t.bot->ItemSpawnPos());
    const Engine::Vector3 at = toy->GetTransform()->Position();
    // The toy lands at a random spot up to half a unit from kPlace in x and z; the small extra
    // absorbs float rounding.
    EXPECT_LE(std::abs(at.x - kPlace.x), 0.5f + 1e-4f);
    EXPECT_LE(std::abs(at.z - kPlace.z), 0.5f + 1e-4f);
    EXPECT_TRUE(t.botPresses.empty()) << "the opening move presses nothing";
}

TEST(BotPlacing, TheConfiguredTuningPacesAndPricesTheBot) {
    BotSettings tuning;
    tuning.MinOpeningDelay = 1.5f;
    tuning.MinRandomPrice = 77;
    // Equal ends leave one possible draw, so the price can be checked exactly.
    tuning.MaxRandomPrice = 77;
    Table t({.toys = {{"Cheap", 30}, {"Unpriced", 0}}, .bot = tuning});
    // Replaces the 1 s set by BuildLevel, which would lie below the configured minimum of 1.5 s.
    // It must come before the player's first toy, which starts the opening delay.
    t.bot->SetDelayBeforePlaceItem(2.0f);
    EXPECT_EQ(t.bot->CurrentInventory()[1].Price(), 77) << "an unpriced toy draws from the configured range";
    t.Start();
    t.s.AddToy(true, 20);
    t.s.world.RunSeconds(1.45);
    EXPECT_EQ(t.exchange->CurrentBotValue(), 0) << "the opening delay is at least the configured 1.5 s";
    // Now at 2.1 s, just past the upper end of 2 s.
    t.s.world.RunSeconds(0.65);
    EXPECT_EQ(t.exchange->BotItemsOnTable().size(), 1u) << "and at most the bot's own 2 s";
}

TEST(BotPlacing, SwitchingTheBotOffDropsAToyStillWaitingForItsDelay) {
    Table t({.toys = {{"Cheap", 30}}});
    t.Start();
    t.s.AddToy(true, 20);
    t.bot->DisableBotPlayLogic();
    // Twice the longest opening delay, so a toy that was still pending would have arrived by now.
    t.s.world.RunSeconds(2);
    EXPECT_EQ(t.exchange->CurrentBotValue(), 0);
    EXPECT_TRUE(t.exchange->BotItemsOnTable().empty());
    t.s.AddToy(true, 20);
    t.s.world.RunSeconds(2);
    EXPECT_TRUE(t.botPresses.empty()) << "an inactive bot does not answer";
}

TEST(BotPlacing, EveryLaterToyOfThePlayerIsAnsweredWithAcceptWhenSatisfiedElsePlus) {
    struct Case {
        float expected;
        ButtonType answer;
    };
    // The final 20 against 20 is a profit of 0: short of 0.5, so Plus, but exactly enough for a
    // threshold of 0, so Accept.
    for (const Case& c : {Case{0.5f, ButtonType::Plus}, Case{0, ButtonType::Accept}}) {
        Table t({.toys = {{"A", 40}}, .expected = c.expected});
        t.Start();
        // The bot's side is filled first so that the player's first toy does not make the bot
        // place one of its own, which would change the sums.
        t.s.AddToy(false, 20);
        t.s.AddToy(true, 10);  // the opening move: both sides have value, no answer
        EXPECT_TRUE(t.botPresses.empty());
        t.s.AddToy(true, 10);  // 20 against 20
        // No frame has run since the toy was added: the answer is given within the call itself.
        EXPECT_EQ(t.botPresses, std::vector<ButtonType>{c.answer}) << c.expected;
        EXPECT_EQ(t.exchange->LastBotPressButton(), c.answer);
        EXPECT_EQ(t.exchange->CurrentBotValue(), 20) << "no toy is added";
    }
}

// ---- presses ----

TEST(BotPresses, TheDecisionIsRecordedAtOnceEvenWhenTheHandIsStillBusy) {
    Table t({.toys = {{"Cheap", 30}}});
    t.Start();
    t.bot->PressButton(ButtonType::Plus);
    EXPECT_EQ(t.exchange->LastBotPressButton(), ButtonType::Plus);
    EXPECT_TRUE(t.bot->HandController()->IsHandInMove());
    // Short enough that the hand is still moving when the second press comes.
    t.s.world.RunSeconds(0.1);
    t.bot->PressButton(ButtonType::Accept);  // its animation is dropped
    EXPECT_EQ(t.exchange->LastBotPressButton(), ButtonType::Accept);
    // The event is still raised for None, hence the third entry below, but the exchange keeps
    // Accept.
    t.bot->PressButton(ButtonType::None);
    EXPECT_EQ(t.exchange->LastBotPressButton(), ButtonType::Accept) << "None presses nothing";
    EXPECT_EQ(t.botPresses,
              (std::vector<ButtonType>{ButtonType::Plus, ButtonType::Accept, ButtonType::None}));
}

TEST(BotReactions, AnswersToThePlayersPlusAndAccept) {
    struct Case {
        const char* name;
        std::vector<ToyDef> toys;
        float expected;
        int32_t player, bot;
        // False means that the player presses Plus instead.
        bool pressAccept;
        std::vector<ButtonType> botPresses;
        // Read after Press has let 1.5 s pass, so a toy added in answer is already counted.
        int32_t botValueAfter;
        bool dealClosed, failed;
    };
    // Each row has 10 against 20, a profit of -0.5, so a threshold of 0.5 leaves the bot
    // unsatisfied and -3 satisfies it. In the second row the toy of 40 has an allowance of 8, and
    // 32 is within the limit of 50, so the bot's side grows from 20 to 60; placing the never-owned
    // toy would have given 40.
    const Case cases[] = {
        {"plus, unsatisfied: asks for more",
         {{"A", 40}},
         0.5f,
         10,
         20,
         false,
         {ButtonType::Plus},
         20,
         false,
         false},
        // limit max(2 * 10, 50) = 50; the never-owned toy is cheaper but never offered
        {"plus, satisfied: adds a toy",
         {{"A", 40}, {"B", 20, false}},
         -3,
         10,
         20,
         false,
         {},
         60,
         false,
         false},
        // the toy of 70 has an allowance of 14: 56 > 50
        {"plus, satisfied, nothing fits: cancels",
         {{"A", 70}},
         -3,
         10,
         20,
         false,
         {ButtonType::Cancel},
         20,
         false,
         true},
        {"accept, satisfied: the deal closes",
         {{"A", 40}},
         -3,
         10,
         20,
         true,
         {ButtonType::Accept},
         20,
         true,
         false},
        {"accept, unsatisfied: asks for more",
         {{"A", 40}},
         0.5f,
         10,
         20,
         true,
         {ButtonType::Plus},
         20,
         false,
         false},
    };
    for (const Case& c : cases) {
        Table t({.toys = c.toys, .expected = c.expected});
        t.Start();
        t.s.AddToy(false, c.bot);
        t.s.AddToy(true, c.player);  // both sides have value: the opening move only marks itself
        t.Press(c.pressAccept ? t.playerAccept : t.playerPlus);
        EXPECT_EQ(t.botPresses, c.botPresses) << c.name;
        EXPECT_EQ(t.exchange->CurrentBotValue(), c.botValueAfter) << c.name;
        EXPECT_EQ(t.exchange->IsExchangeDone(), c.dealClosed) << c.name;
        EXPECT_EQ(t.failed, c.failed ? 1 : 0) << c.name;
        if (!c.failed) {
            EXPECT_EQ(t.exchange->LastPlayerPressButton(),
                      c.pressAccept ? ButtonType::Accept : ButtonType::Plus)
                << c.name;
        }
    }
}

TEST(BotReactions, TwoPlusPressesWithAnEmptySideGetOneAnswerThenACancel) {
    Table t({.toys = {{"A", 40}}, .expected = -3});
    t.Start();
    t.Press(t.playerPlus);
    EXPECT_EQ(t.botPresses, std::vector<ButtonType>{ButtonType::Plus})
        << "nothing to judge: NaN asks for more";
    // Still no bet from the player, which is why the second Plus makes the bot cancel instead of
    // asking again.
    EXPECT_FALSE(t.bot->HasPlayerBet());
    EXPECT_EQ(t.failed, 0);
    t.Press(t.playerPlus);
    EXPECT_EQ(t.botPresses, (std::vector<ButtonType>{ButtonType::Plus, ButtonType::Cancel}));
    EXPECT_EQ(t.exchange->LastBotPressButton(), ButtonType::Cancel);
    EXPECT_EQ(t.failed, 1) << "the fail runs at once while no ad is shown";
    EXPECT_EQ(t.s.ShownPanel(), UIPanelType::LEVEL_FAILED_PANEL);
    EXPECT_EQ(t.ActiveStates(), (std::vector<bool>{false, false, false}));
}

TEST(BotReactions, AThresholdOfMinusOneAcceptsAnEmptyOfferAgainstAFilledBotSide) {
    // The bot's 40 against nothing gives (0 - 40) / 40 = -1, exactly the threshold, so the bot
    // accepts.
    Table t({.toys = {{"A", 40}}, .expected = -1});
    t.Start();
    t.s.AddToy(false, 40);
    t.Press(t.playerAccept);
    EXPECT_TRUE(t.exchange->IsExchangeDone());
    EXPECT_FALSE(t.bot->IsBotActive()) << "the closed deal switches the bot off";
}

// ---- the player ----

TEST(PlayerPresses, AcceptAfterTheBotsPlusClosesTheDealOnceTheBotNowAccepts) {
    Table t({.toys = {{"A", 40}}, .expected = 0.5f});
    t.Start();
    t.s.AddToy(false, 20);
    t.s.AddToy(true, 20);
    t.Press(t.playerAccept);
    // Even sides give a profit of 0, below 0.5. The deal stays open after this refusal, and the
    // player may press again.
    ASSERT_EQ(t.exchange->LastBotPressButton(), ButtonType::Plus);
    EXPECT_FALSE(t.exchange->IsExchangeDone());
    t.bot->SetExpectedMinRelativelyProfit(0);  // now even is good enough
    t.Press(t.playerAccept);
    EXPECT_TRUE(t.exchange->IsExchangeDone());
    EXPECT_EQ(t.ActiveStates(), (std::vector<bool>{false, false, false}));
    t.Press(t.playerAccept);  // inactive now: nothing more
    // Two entries after three presses show that the last one never reached the bot.
    EXPECT_EQ(t.botPresses, (std::vector<ButtonType>{ButtonType::Plus, ButtonType::Accept}));
}

TEST(PlayerPresses, ADroppedPressWhileTheHandIsBusyIsLostEntirely) {
    Table t({.toys = {{"A", 40}}, .expected = 0.5f});
    t.Start();
    t.s.AddToy(false, 20);
    t.s.AddToy(true, 20);
    t.playerPlus->PressButton();
    // The hand has only just set off, so the next press finds it busy.
    t.s.world.RunSeconds(0.05);
    t.playerAccept->PressButton();  // the hand is on its way to Plus
    t.s.world.RunSeconds(1.5);
    EXPECT_EQ(t.exchange->LastPlayerPressButton(), ButtonType::Plus);
    // The unsatisfied bot would answer a queued Accept with Plus as well, so a second entry here
    // would mean the press was kept for later.
    EXPECT_EQ(t.botPresses, std::vector<ButtonType>{ButtonType::Plus});
}

TEST(PlayerPresses, CancelFailsTheLevelAndSwitchesTheBotOffInAndOutOfTheTutorial) {
    for (int tutorial : {0, 1}) {
        Table t({.toys = {{"A", 40}}, .tutorial = tutorial});
        t.Start();
        // The tutorial starts with all three buttons inactive, and a press on an inactive button
        // does nothing, so Cancel has to be enabled by hand.
        if (tutorial) t.player->SetButtonsActive(false, true, true);  // as after the bot's second placement
        t.Press(t.playerCancel);
        EXPECT_EQ(t.exchange->LastPlayerPressButton(), ButtonType::Cancel) << tutorial;
        EXPECT_FALSE(t.bot->IsBotActive()) << tutorial;
        EXPECT_EQ(t.failed, 1) << tutorial;
        EXPECT_EQ(t.s.ShownPanel(), UIPanelType::LEVEL_FAILED_PANEL) << tutorial;
        EXPECT_EQ(Level::IsTutorialNeeded(), 0) << "a failed tutorial counts as done";
        EXPECT_TRUE(t.botPresses.empty()) << tutorial;
    }
}

TEST(PlayerPresses, CollectingTakesTheBotsToysOnlyWhenThereAreAny) {
    Table t({.toys = {{"A", 40}}});
    t.Start();
    HandsController* hands = t.player->HandController();
    const Engine::Vector3 rest = hands->LeftHand()->GetTransform()->Position();
    t.player->CollectItems();
    t.s.world.RunSeconds(0.3);
    // With nothing to collect the left hand must not even set off; a reach would have moved it
    // from its rest position by now.
    EXPECT_NEAR((hands->LeftHand()->GetTransform()->Position() - rest).Magnitude(), 0, 1e-4f);
    // Puts a toy on the bot's side without any move by the player, so the second collection has
    // something to take.
    t.bot->PlaceRandomItem(0, 1000);
    t.s.world.RunSeconds(1);
    ASSERT_EQ(t.exchange->BotItemsOnTable().size(), 1u);
    auto* toy = dynamic_cast<Item*>(t.exchange->BotItemsOnTable()[0].Get());
    t.player->CollectItems();
    t.s.world.RunSeconds(1);
    EXPECT_TRUE(toy->IsCollected());
}

// ---- the tutorial ----

TEST(BotTutorial, ButtonsFollowTheBotsPlacementsAndTheBotNeverSpeaks) {
    // The high threshold would make an ordinary bot refuse every offer below; only the tutorial
    // lets it through.
    Table t({.toys = {{"A", 40}}, .tutorial = 1, .expected = 0.5f});
    t.Start();
    EXPECT_EQ(t.ActiveStates(), (std::vector<bool>{false, false, false}));
    t.s.AddToy(true, 20);  // the opening toy comes one second later
    t.s.world.RunSeconds(0.9);
    EXPECT_EQ(t.bot->TutorialStep(), 0);
    // The clock goes from 0.9 s to 1.1 s, either side of the tutorial's fixed delay of one second.
    t.s.world.RunSeconds(0.2);
    EXPECT_EQ(t.bot->TutorialStep(), 1);
    EXPECT_EQ(t.exchange->CurrentBotValue(), 40);
    EXPECT_EQ(t.ActiveStates(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(t.ScalingStates(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(t.level->GetLevelTimer()->IsTimerStarted()) << "no countdown in the tutorial";

    t.Press(t.playerPlus);  // the bot answers with another toy after a second, never with a judgement
    // The same catalogue toy is placed a second time: 40 + 40.
    EXPECT_EQ(t.exchange->CurrentBotValue(), 80);
    EXPECT_EQ(t.ActiveStates(), (std::vector<bool>{false, true, true}));
    // Plus keeps its scaling state although it is no longer active, so the two states must be
    // checked separately.
    EXPECT_EQ(t.ScalingStates(), (std::vector<bool>{true, true, true}));

    t.Press(t.playerAccept);  // unsatisfied by its threshold, the tutorial bot still accepts
    // The player's 20 against 80 is a profit of -0.75, far below 0.5.
    EXPECT_TRUE(t.exchange->IsExchangeDone());
    // The tutorial bot's consent closes the deal without raising a press event.
    EXPECT_TRUE(t.botPresses.empty());
}
