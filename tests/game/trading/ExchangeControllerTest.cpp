/*
 * Checks when a deal closes, how the exchange adds up the toys' values, and what prize follows
 * from the profit. The deal tests run scripted steps on a Table, a started level whose exchange
 * receives button presses and toys, and count how often the finish callback runs. The profit tests
 * use a bare exchange component without a level, so only the values passed in matter. LevelPrize
 * is tested as a plain function, including the ends of its integer range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../flow/FlowScene.h"

using namespace FlowTest;

namespace {

// One move of a scripted deal; Table::Do turns it into a press or a new toy, so that a case can be
// written as a list of steps.
enum class Step { PlayerAccept, BotAccept, PlayerPlus, BotPlus, PlayerToy, BotToy, PlayerCancel };

struct Table {
    FlowScene s;
    Level* level = nullptr;
    ExchangeController* exchange = nullptr;
    int finished = 0;

    Table() {
        s.Build({.config = FlowScene::Levels({"P0"}, {})});
        level = s.CurrentLevel();
        exchange = level->GetExchangeController();
        // The callback is set through a static function and captures this, so a Table has to stay
        // where it was built. It is in place before StartGame, and each new Table sets its own.
        Level::SetOnGameFinished([this] { ++finished; });
        s.manager->StartGame();
    }
    void Do(Step step) {
        switch (step) {
            case Step::PlayerAccept:
                exchange->OnPlayerPressButton(ButtonType::Accept);
                break;
            case Step::BotAccept:
                exchange->OnBotPressButton(ButtonType::Accept);
                break;
            case Step::PlayerPlus:
                exchange->OnPlayerPressButton(ButtonType::Plus);
                break;
            case Step::BotPlus:
                exchange->OnBotPressButton(ButtonType::Plus);
                break;
            case Step::PlayerToy:
                s.AddToy(true, 10);
                break;
            case Step::BotToy:
                s.AddToy(false, 15);
                break;
            case Step::PlayerCancel:
                exchange->OnPlayerPressButton(ButtonType::Cancel);
                break;
        }
    }
};

}  // namespace

TEST(Exchange, DealClosesOnlyWhenBothLastPressedAccept) {
    using S = Step;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool closed;
    };
    // In the third row the second player toy wipes the bot's accept, so the player's accept stands
    // alone and the deal stays open. In the row ending with BotPlus, the first two presses have
    // already closed the deal, so the late plus cannot reopen it.
    const Case cases[] = {
        {"bot then player", {S::PlayerToy, S::BotToy, S::BotAccept, S::PlayerAccept}, true},
        {"player then bot", {S::PlayerToy, S::BotToy, S::PlayerAccept, S::BotAccept}, true},
        {"a new toy clears the bot's accept",
         {S::PlayerToy, S::BotAccept, S::PlayerToy, S::PlayerAccept},
         false},
        {"both accept again after the toy",
         {S::BotAccept, S::PlayerToy, S::PlayerAccept, S::BotAccept},
         true},
        {"bot toys do not clear presses", {S::BotAccept, S::BotToy, S::PlayerAccept}, true},
        {"a later plus replaces the accept", {S::BotAccept, S::PlayerAccept, S::BotPlus}, true},
        {"plus is not accept", {S::BotAccept, S::PlayerPlus}, false},
        {"accept alone", {S::PlayerAccept}, false},
    };
    for (const Case& c : cases) {
        Table t;
        for (Step step : c.steps) t.Do(step);
        EXPECT_EQ(t.exchange->IsExchangeDone(), c.closed) << c.name;
        EXPECT_EQ(t.finished, c.closed ? 1 : 0) << c.name << ": the final stage starts once";
    }
}

TEST(Exchange, PressesAfterTheDealChangeNothingAndTheCountdownStops) {
    Table t;
    t.Do(Step::PlayerToy);
    t.Do(Step::BotToy);
    // Checked before the accepts, so that the stopped timer further down is known to be an effect
    // of the deal.
    ASSERT_TRUE(t.level->GetLevelTimer()->IsTimerStarted());
    t.Do(Step::BotAccept);
    t.Do(Step::PlayerAccept);
    ASSERT_TRUE(t.exchange->IsExchangeDone());
    EXPECT_FALSE(t.level->GetLevelTimer()->IsTimerStarted());
    t.Do(Step::PlayerCancel);
    t.Do(Step::BotPlus);
    EXPECT_EQ(t.exchange->LastPlayerPressButton(), ButtonType::Accept);
    EXPECT_EQ(t.exchange->LastBotPressButton(), ButtonType::Accept);
    EXPECT_EQ(t.finished, 1);
    t.s.world.RunSeconds(70);
    EXPECT_FALSE(t.level->IsCompleted()) << "no timeout after the deal";
}

TEST(Exchange, ValuesListsAndPlayerValueEvent) {
    Table t;
    std::vector<int32_t> seen;
    auto sub = t.exchange->OnPlayerValueChange().Subscribe([&](int32_t v) { seen.push_back(v); });
    EXPECT_EQ(t.exchange->LastPlayerPressButton(), ButtonType::Cancel) << "Cancel until first set";
    TestToy* toy = t.s.AddToy(true, 10);
    // The event carries the running total and not the added amount: 10 after the first call, 20
    // after this one. The bot's 15 never shows up in it.
    t.exchange->AddItemOnPlayerSide(*toy, 10);  // counted again: value grows, listed once
    t.s.AddToy(false, 15);
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(t.exchange->CurrentPlayerValue(), 20);
    EXPECT_EQ(t.exchange->PlayerItemsOnTable().size(), 1u);
    EXPECT_EQ(t.exchange->BotItemsOnTable().size(), 1u);
    // Adding a player toy resets the player's last press to None, which differs from the initial
    // Cancel.
    EXPECT_EQ(t.exchange->LastPlayerPressButton(), ButtonType::None);
}

// Profit is the bot's value minus the player's, and a trade is good only above zero. The relative
// figure is (player - bot) / bot: 30 against 20 gives 0.5, 10 against 40 gives -0.75, and 10
// against nothing gives infinity.
TEST(Exchange, ProfitAndRelativeProfit) {
    struct Case {
        int player, bot, profit;
        bool good;
        float relative;  // NaN checked separately
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{30, 20, -10, false, 0.5f}, Case{20, 20, 0, false, 0.0f},
                          Case{10, 40, 30, true, -0.75f}, Case{10, 0, -10, false, inf}}) {
        TestSupport::TestWorld world;
        auto* exchange = world.CreateGameObject("Exchange")->AddComponent<ExchangeController>();
        auto* toy = world.CreateGameObject("Toy")->AddComponent<TestToy>();
        exchange->Init(nullptr);
        // The same toy may stand on both sides here, because the totals come from the value
        // arguments.
        exchange->AddItemOnPlayerSide(*toy, c.player);
        if (c.bot) exchange->AddItemOnBotSide(*toy, c.bot);
        EXPECT_EQ(exchange->GetProfit(), c.profit);
        EXPECT_EQ(exchange->IsAGoodTrade(), c.good);
        EXPECT_FLOAT_EQ(exchange->GetBotRelativetyProfit(), c.relative);
    }
    // With nothing on either side the division is 0 / 0. NaN is unequal even to itself, so it
    // needs isnan instead of a row in the table.
    TestSupport::TestWorld world;
    auto* empty = world.CreateGameObject("Exchange")->AddComponent<ExchangeController>();
    EXPECT_TRUE(std::isnan(empty->GetBotRelativetyProfit()));
}

// The prize of a won level: the minimum reward, plus the profit of a good trade only.
TEST(LevelPrize, IsTheMinimumRewardPlusTheProfitOfAGoodTrade) {
    // The last two rows pass the ends of the 32-bit range: a huge profit stops at the maximum, and
    // the minimum plus -1 stays at the minimum instead of wrapping round.
    struct Case {
        int32_t minReward;
        bool good;
        int64_t profit;
        int32_t prize;
    } const cases[] = {
        {100, true, 40, 140},
        {100, false, 40, 100},   // not a good trade: the profit does not count
        {100, false, -30, 100},  // a loss never lowers the minimum
        {0, true, 0, 0},
        {100, true, std::numeric_limits<int64_t>::max() / 2, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::min(), true, -1, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelPrize(c.minReward, c.good, c.profit), c.prize) << c.minReward << " " << c.good << " " << c.profit;
    EXPECT_EQ(LevelPrize(100, nullptr), 100) << "no exchange: the minimum";
}

