/*
 * Checks the game's shipped content by building it in a simulated world and inspecting or playing
 * the result. The fixture points the asset loader at the content folder and registers layers and
 * templates, so each test can instantiate objects by template name. From there the tests move from
 * structure to behaviour: level templates and their wiring, the root object with its first level,
 * a toy falling under physics, then the bot's answer and a full deal. Tests that need a running
 * game start the SDK, instantiate the root, run two frames and only then read the current level.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/GameSession.h"
#include "content/scenes/MainScene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/foundation/ContentAssets.h"
#include "game/foundation/GameConfig.h"
#include "game/meta/ShopController.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/Final.h"
#include "game/trading/HandsController.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"
#include "game/trading/VibrationController.h"
#include "game/ui/UIController.h"
#include "support/TestWorld.h"

namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences stay in memory, so a test neither reads a saved profile from disk nor leaves
        // one behind for the next test.
        world.UseMemoryPrefs();
        // The asset root is a static setting and has to be in place before a test calls
        // GameConfig::Load or instantiates a template.
        Game::ContentAssets::SetRootDirectory((Content::ContentDirectory() / "assets").string());
        Content::RegisterLayers();
        Content::RegisterTemplates(world);
    }
    TestSupport::TestWorld world;
    // Declared after world, so it is constructed later and destroyed earlier; messages from
    // world's own constructor are not part of what the tests check.
    TestSupport::LogCapture log;
};

TEST_F(ContentTest, EveryConfiguredLevelHasItsTemplateWithTheTableParts) {
    Game::GameConfig config = Game::GameConfig::Load();
    std::vector<std::string> names;
    for (auto& l : config.BaseLevels.Levels) names.push_back(l.LevelTemplate);
    for (auto& l : config.LoopLevels.Levels) names.push_back(l.LevelTemplate);
    // Minimum sizes keep the loop below from passing on an empty or cut-down config. A template
    // listed more than once is simply built and checked again.
    ASSERT_GE(config.BaseLevels.Levels.size(), 4u);
    ASSERT_GE(config.LoopLevels.Levels.size(), 3u);
    for (const std::string& name : names) {
        Engine::GameObject* level = world.Instantiate(name);
        // An ASSERT leaves the whole test at the first template that cannot be built, while the
        // EXPECT checks carry on and print the template name, so one run can report several broken
        // levels.
        ASSERT_NE(level, nullptr) << name;
        EXPECT_NE(level->GetComponent<Game::Level>(), nullptr) << name;
        auto buttons = level->GetComponentsInChildren<Game::ButtonForPress>(true);
        int player = 0;
        for (auto* b : buttons) {
            // Six buttons in total with three flagged as the player's leaves exactly three for the
            // bot.
            player += b->IsPlayerButton() ? 1 : 0;
            EXPECT_EQ(b->GetGameObject()->Layer(), Content::Layers::Button) << name;
            EXPECT_NE(b->HandPosOnPress(), nullptr) << name;
        }
        EXPECT_EQ(buttons.size(), 6u) << name;
        EXPECT_EQ(player, 3) << name;
        EXPECT_EQ(level->GetComponentsInChildren<Game::HandsController>(true).size(), 2u) << name;
        // Both traders sit on the level root with their own buttons and hands.
        auto* bot = level->GetComponent<Game::BotController>();
        auto* trader = level->GetComponent<Game::Player>();
        ASSERT_TRUE(bot && trader) << name;
        EXPECT_EQ(level->GetComponent<Game::Level>()->GetBotController(), bot) << name;
        // Null is tested before the flag, so a button that was never wired fails the check instead
        // of crashing. The two loops together catch a button assigned to the wrong trader.
        for (Game::ButtonForPress* b : {bot->CancelButton(), bot->PlusButton(), bot->AcceptButton()})
            EXPECT_TRUE(b && !b->IsPlayerButton()) << name;
        for (Game::ButtonForPress* b : {trader->CancelButton(), trader->PlusButton(), trader->AcceptButton()})
            EXPECT_TRUE(b && b->IsPlayerButton()) << name;
        EXPECT_TRUE(bot->HandController() && trader->HandController() &&
                    bot->HandController() != trader->HandController())
            << name;
        EXPECT_TRUE(bot->ItemSpawnPos() && bot->ItemPlaceByHandPos()) << name;
        EXPECT_EQ(level->GetTransform()->Find("Table")->GetGameObject()->Layer(), Content::Layers::Table);
        EXPECT_EQ(level->GetTransform()->Find("TouchPlane")->GetGameObject()->Layer(),
                  Content::Layers::TouchPlane);
        // Removes the level before the next one is built, so two tables never share the world.
        world.DestroyImmediate(level);
    }
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

TEST_F(ContentTest, TheRootCarriesTheManagerAndItsSystemsAndTheFirstLevelShowsItsButtonsActive) {
    ASSERT_TRUE(world.StartSdk());
    Engine::GameObject* root = world.Instantiate(Content::kRootTemplate);
    ASSERT_NE(root, nullptr);
    auto* manager = root->GetComponent<Game::GameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(root->GetComponent<Game::VibrationController>(), nullptr);
    EXPECT_NE(root->GetComponent<Game::ShopController>(), nullptr);
    // The UI instance and the current level are read only after these frames, and both are
    // asserted before use.
    world.RunFrames(2);
    ASSERT_NE(Game::UIController::Instance(), nullptr);
    Game::BaseLevel* level = manager->CurrentLevel();
    ASSERT_NE(level, nullptr);
    for (auto* b : level->GetGameObject()->GetComponentsInChildren<Game::ButtonForPress>())
        EXPECT_TRUE(b->IsActive()) << b->Name();
}

}  // namespace

namespace {

TEST_F(ContentTest, AToyDroppedOverATableLandsOnTheClothInsideThePlacementZone) {
    Engine::GameObject* level = world.Instantiate("Level_1");
    Engine::GameObject* toyGo = world.Instantiate("Toy_AvocadoPopIt");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(toyGo, nullptr);
    auto* toy = toyGo->GetComponent<Game::Item>();
    ASSERT_NE(toy, nullptr);
    toy->Init();
    // Placed while still kinematic, so the fall begins from this height of 2.0 once physics takes
    // over on the next line.
    toyGo->GetTransform()->SetPosition({0.2f, 2.0f, -0.3f});
    toy->SetIsKinematic(false);
    world.RunSeconds(2.0);
    EXPECT_TRUE(toy->IsInTableZone());
    EXPECT_TRUE(toy->IsParticleSystemPlayed()) << "the landing effect played on the cloth";
    float y = toyGo->GetTransform()->Position().y;
    // The two bounds form a window: a toy that fell through ends below 0.9, and one still hanging
    // near its start of 2.0 stays above 1.4.
    EXPECT_GT(y, 0.9f) << "rests on the table, not through it";
    EXPECT_LT(y, 1.4f);
}

// A toy the player put on the table, as far as the exchange cares.
class OfferedToy : public Engine::Component {};

TEST_F(ContentTest, TheBotAnswersTheFirstToyWithOneOfItsShippedToysOnItsSideOfTheTable) {
    // This is static state, so it is set before the root builds its level; the bot then plays its
    // normal trade instead of the tutorial one.
    Game::Level::SetIsTutorialNeeded(0);
    ASSERT_TRUE(world.StartSdk());
    Engine::GameObject* root = world.Instantiate(Content::kRootTemplate);
    ASSERT_NE(root, nullptr);
    auto* manager = root->GetComponent<Game::GameManager>();
    world.RunFrames(2);
    auto* level = dynamic_cast<Game::Level*>(manager->CurrentLevel());
    ASSERT_NE(level, nullptr);
    manager->StartGame();
    Game::ExchangeController* exchange = level->GetExchangeController();
    Engine::GameObject* offered = world.CreateGameObject("PlayerToy");
    // The exchange is handed the value, 500, separately from the component, so a bare component
    // can stand for the toy without a price, a mesh or physics of its own.
    exchange->AddItemOnPlayerSide(*offered->AddComponent<OfferedToy>(), 500);
    world.RunSeconds(2);
    ASSERT_EQ(exchange->BotItemsOnTable().size(), 1u);
    auto* toy = dynamic_cast<Game::Item*>(exchange->BotItemsOnTable()[0].Get());
    ASSERT_NE(toy, nullptr);
    EXPECT_GT(toy->Price(), 0);
    // With a single bot toy on the table the running total must equal that toy's price; a toy
    // counted twice would show double.
    EXPECT_EQ(exchange->CurrentBotValue(), toy->Price());
    EXPECT_EQ(toy->GetTransform()->Parent(), level->GetBotController()->ItemSpawnPos());
    EXPECT_EQ(toy->GetGameObject()->Layer(), Content::Layers::BotItem);
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

TEST_F(ContentTest, AClosedDealOnAShippedLevelPlaysTheShowAndWinsWithTheBotsToyInTheCollection) {
    Game::Level::SetIsTutorialNeeded(0);
    ASSERT_TRUE(world.StartSdk());
    Engine::GameObject* root = world.Instantiate(Content::kRootTemplate);
    ASSERT_NE(root, nullptr);
    auto* manager = root->GetComponent<Game::GameManager>();
    world.RunFrames(2);
    auto* level = dynamic_cast<Game::Level*>(manager->CurrentLevel());
    ASSERT_NE(level, nullptr);
    Game::Final* final = level->GetFinal();
    ASSERT_TRUE(final && final->ItemRotationPoint());
    EXPECT_EQ(final->GetLevel(), level);
    manager->StartGame();
    Game::ExchangeController* exchange = level->GetExchangeController();
    Engine::GameObject* offered = world.CreateGameObject("PlayerToy");
    exchange->AddItemOnPlayerSide(*offered->AddComponent<OfferedToy>(), 500);
    world.RunSeconds(2);
    ASSERT_EQ(exchange->BotItemsOnTable().size(), 1u);
    auto* toy = dynamic_cast<Game::Item*>(exchange->BotItemsOnTable()[0].Get());
    ASSERT_TRUE(toy && toy->ShopItemConfig());
    // Copied into a string of its own, so the later lookup does not depend on the toy surviving
    // the deal.
    const std::string name = toy->ShopItemConfig()->Name;
    auto* shop = root->GetComponent<Game::ShopController>();
    const int32_t before = shop->OwnedCount(name);
    // Both sides must accept. No frame runs between these calls and the next checks, so the show
    // has to start and the toy has to be credited within the second call, not when the show ends.
    exchange->OnBotPressButton(Game::ButtonType::Accept);
    exchange->OnPlayerPressButton(Game::ButtonType::Accept);
    ASSERT_TRUE(final->IsStarted());
    EXPECT_EQ(shop->OwnedCount(name), before + 1);
    // Brackets the length of the show: the win is still pending after 1.9 s and handled by 2.1 s,
    // so it must fall at about two seconds.
    world.RunSeconds(1.9);
    EXPECT_FALSE(level->IsLevelWinHandled());
    world.RunSeconds(0.2);
    EXPECT_TRUE(level->IsLevelWinHandled());
    for (auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
}

}  // namespace
