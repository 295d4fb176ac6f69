/*
 * Assembles a playable trading scene for the interface tests: memory-backed prefs, a config, level
 * templates, the built interface and a game manager joined to them. The constructor only wires
 * things up; Start then begins the game and runs one frame. Bot, GetPlayer, Exchange and AddToy
 * reach through the manager's current level, so they need a level to be running. Levels are made
 * from templates registered by name, and the config refers to them by those same names.
 */
#pragma once

#include <string>
#include <vector>

#include "../trading/TestTable.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "game/trading/BotController.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/Player.h"
#include "game/ui/UIGamePlayPanel.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

namespace GameplayTest {

using namespace Game;

// A toy on the table, as far as the exchange cares.
class TestToy : public Engine::Component {};

// The game's interface as the scene builds it, a game manager and trading levels with an
// exchange, a countdown, the bot and the player with their table buttons.
class GameplayScene {
public:
    TestSupport::TestWorld world;
    UIRootObjects ui;
    GameManager* manager = nullptr;
    UIGamePlayPanel* panel = nullptr;

    // Tests change just the fields they care about; the defaults give one timed level with the
    // tutorial flag at 0.
    struct Options {
        int tutorial = 0;     // the stored trading tutorial flag
        int levelTimer = 10;  // configured countdown seconds
        int maxProfitBarValue = 200;
        std::vector<bool> levelsUseTimer{true};  // one level per entry, in order
    };

    GameplayScene() : GameplayScene(Options{}) {}
    explicit GameplayScene(const Options& o) {
        // Memory prefs go in before the tutorial flag is stored, so that the flag lands in this
        // world's own store.
        world.UseMemoryPrefs();
        Level::SetIsTutorialNeeded(o.tutorial);
        GameConfig config;
        config.LevelTimer = o.levelTimer;
        config.MaxProfitBarValue = o.maxProfitBarValue;
        // The name joins the template to its config entry: two entries give "Level0" and "Level1".
        // An empty list leaves the game without levels.
        for (size_t i = 0; i < o.levelsUseTimer.size(); ++i) {
            const std::string name = "Level" + std::to_string(i);
            RegisterLevel(name, o.levelsUseTimer[i]);
            config.BaseLevels.Levels.push_back(LevelConfig{name});
        }
        // The scope stays open to the end of the constructor, so the manager gets its config,
        // container and controller within it.
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        ui = BuildUIRoot(world, root->GetTransform());
        Engine::GameObject* levels = world.CreateGameObject("Levels", root->GetTransform());
        manager = root->AddComponent<GameManager>();
        manager->SetGameConfig(config);
        manager->SetLevelContainer(levels->GetTransform());
        manager->SetUIController(ui.Controller.Get());
        // The cast leaves the pointer null if the panel built under this type is of another class.
        panel = dynamic_cast<UIGamePlayPanel*>(ui.Panels.at(UIPanelType::GAMEPLAY_PANEL).Get());
    }

    // Null when there is no current level or it is not a Level; the three getters below
    // dereference the result without a check.
    Level* CurrentLevel() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    BotController* Bot() const { return CurrentLevel()->GetBotController(); }
    Player* GetPlayer() const { return CurrentLevel()->GetPlayer(); }
    ExchangeController* Exchange() const { return CurrentLevel()->GetExchangeController(); }

    // Starts the current level (the gameplay panel shows) and runs a frame.
    void Start() {
        manager->StartGame();
        world.RunFrames(1);
    }

    // A current panel whose root is switched off counts as not shown and gives UNKNOWN. Only the
    // root's own flag is read, not its parents'.
    UIPanelType ShownPanel() const {
        UIPanel* p = ui.Controller->CurrentPanel();
        return p && p->Root()->GetGameObject()->ActiveSelf() ? p->PanelType() : UIPanelType::UNKNOWN;
    }

    // The price is handed to the exchange with the toy; the toy itself does not hold it. Needs a
    // current level.
    TestToy* AddToy(bool playerSide, int price) {
        auto* toy = world.CreateGameObject(playerSide ? "PlayerToy" : "BotToy")->AddComponent<TestToy>();
        if (playerSide)
            Exchange()->AddItemOnPlayerSide(*toy, price);
        else
            Exchange()->AddItemOnBotSide(*toy, price);
        return toy;
    }

    // Shown in the hierarchy (the object and all its parents on).
    static bool Visible(const Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
    static bool Visible(const Engine::GameObject* go) { return go && go->ActiveInHierarchy(); }

private:
    void RegisterLevel(const std::string& name, bool useTimer) {
        // The name and the flag are captured by value because the template runs later, when these
        // parameters are gone.
        world.RegisterTemplate(name, [name, useTimer](Engine::World& w) {
            Engine::GameObject* root = w.CreateGameObject(name);
            auto* level = root->AddComponent<Level>();
            auto* stage = root->AddComponent<LevelStage>();
            auto* exchange = root->AddComponent<ExchangeController>();
            auto* timer = root->AddComponent<LevelTimer>();
            auto* player = root->AddComponent<Player>();
            auto* bot = root->AddComponent<BotController>();
            TradingTests::AddTestTraders(w, root->GetTransform(), player, bot);
            level->SetStages({stage});
            level->SetExchangeController(exchange);
            level->SetLevelTimer(timer);
            level->SetBotController(bot);
            level->SetUseTimer(useTimer);
            return root;
        });
    }
};

}  // namespace GameplayTest
