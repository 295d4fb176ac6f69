/*
 * Builds a small but complete game scene in a test world, so that flow tests can drive the
 * manager, the menu and the levels without real content. A test makes a FlowScene, calls Build
 * once with its options, runs at least a frame and then reads the current level, panel or camera.
 * The constructor puts in-memory preferences, a fixed clock and recording analytics in place
 * before Build creates components that may use them. Level templates are registered by name, and
 * the game configuration refers to them by the same names. The pointers the scene exposes belong
 * to objects of its world and end with it.
 */
#pragma once

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UiFadePanel.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/Orvix.h"
#include "support/TestWorld.h"

namespace FlowTest {

using namespace Game;

// A toy on the table, as far as the exchange and the level care.
class TestToy : public Engine::Component {};

// Poses of the level camera used by the test level template.
inline const Engine::Vector3 kMenuPose{0, 5, -10};
// The three poses lie more than 6 units apart, so a camera halfway between two of them is clearly
// away from both.
inline const Engine::Vector3 kGameplayPose{0, 3, -4};
inline const Engine::Vector3 kFinalPose{0, 8, 0};

// Registers a level template: the level with one stage, the exchange, the countdown, the
// camera manager with its three poses, the level camera, its light and one win particle.
inline void RegisterTestLevel(Engine::World& world, const std::string& name, bool useTimer = true) {
    // The factory runs later, when a level is instantiated, so it holds its own copies of name and
    // useTimer. References to the parameters would dangle by then.
    world.RegisterTemplate(name, [name, useTimer](Engine::World& w) {
        Engine::GameObject* root = w.CreateGameObject(name);
        auto* level = root->AddComponent<Level>();
        auto* stage = root->AddComponent<LevelStage>();
        auto* exchange = root->AddComponent<ExchangeController>();
        auto* timer = root->AddComponent<LevelTimer>();
        auto* cameras = root->AddComponent<CameraManager>();
        Engine::Transform* rt = root->GetTransform();
        Engine::GameObject* cam = w.CreateGameObject("LevelCamera", rt);
        auto* camera = cam->AddComponent<Engine::Camera>();
        Engine::GameObject* light = w.CreateGameObject("LevelLight", rt);
        Engine::GameObject* particles = w.CreateGameObject("WinParticles", rt);
        auto pose = [&](const char* n, Engine::Vector3 p) {
            Engine::GameObject* go = w.CreateGameObject(n, rt);
            // The position is local to the level root, so it equals the constant in world space
            // only while the root stands unrotated at the origin.
            go->GetTransform()->SetLocalPosition(p);
            return go->GetTransform();
        };
        // The links are set by hand once the components and child objects exist; a new part of the
        // level needs its setter call here as well.
        cameras->SetCamera(camera);
        cameras->SetMenuCamPos(pose("MenuPos", kMenuPose));
        cameras->SetGameplayCamPos(pose("GameplayPos", kGameplayPose));
        cameras->SetFinalCamPos(pose("FinalPos", kFinalPose));
        level->SetStages({stage});
        level->SetExchangeController(exchange);
        level->SetLevelTimer(timer);
        level->SetCameraManager(cameras);
        level->SetCamera(cam);
        level->SetLight(light);
        level->SetParticleSystems({particles});
        level->SetUseTimer(useTimer);
        return root;
    });
}

// Records the game events the level sends through CommonEvents.
class RecordingGameEvents final : public OrvixSDK::Module::Analytics::IGameEventsAnalyticsService {
public:
    using Params = OrvixSDK::Module::Analytics::LevelAnalyticsParams;
    using StageParams = OrvixSDK::Module::Analytics::StageAnalyticsParams;
    using Custom = OrvixSDK::Module::Analytics::CustomParameters;
    struct Call {
        std::string kind;  // "start", "win", "fail", "leave"
        Params params;
    };
    // Kept in order of arrival, so tests can check the sequence as well as the content.
    std::vector<Call> calls;

    // Only start, completion and leave are recorded. The other notifications are dropped, so an
    // empty list does not prove that nothing else was sent.
    void NotifyGameReady(const Custom&) override {}
    void NotifyLevelStart(const Params& p, const Custom&) override { calls.push_back({"start", p}); }
    void NotifyLevelContinue(const Params&, const Custom&) override {}
    // One notification covers both endings: completed true is stored as "win", false as "fail".
    void NotifyLevelCompleted(const Params& p, bool completed, const Custom&) override {
        calls.push_back({completed ? "win" : "fail", p});
    }
    void NotifyLevelLeave(const Params& p, const Custom&) override { calls.push_back({"leave", p}); }
    void NotifyLevelPrefail(const Params&, const Custom&) override {}
    void NotifyStageStart(const StageParams&, const Custom&) override {}
    void NotifyStageFinish(const StageParams&, const Custom&) override {}
    void NotifyStagePrefail(const StageParams&, const Custom&) override {}
    void NotifyStageContinue(const StageParams&, const Custom&) override {}
    void SendScreenShow(std::string_view, std::optional<int>, const Custom&) override {}
    void SendScreenAction(std::string_view, std::string_view, std::optional<int>, const Custom&) override {}
    // The getters give fixed answers and do not follow the recorded calls: after a "start" this
    // still returns false.
    bool IsLevelStarted() const override { return false; }
    bool IsStageStarted() const override { return false; }
    std::optional<int> CachedLevelNumber() const override { return std::nullopt; }
    const std::string& CachedLevelId() const override { return _empty; }
    std::optional<int> CachedStageNumber() const override { return std::nullopt; }
    std::optional<int> CachedStageCount() const override { return std::nullopt; }
    int LastNotifiedLevelCompleteValue() const override { return 0; }
    bool IsLegacyEventSystemEnabled() const override { return false; }
    OrvixSDK::SdkEvent<>& OnAnyEventSent() override { return _sent; }

    // Reduces the calls to their kinds for easy comparison: a start followed by a completion with
    // false gives {"start", "fail"}.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.kind);
        return out;
    }

private:
    // Exists because CachedLevelId returns a reference, which needs a string that outlives the
    // call.
    std::string _empty;
    OrvixSDK::SdkEvent<> _sent;
};

struct SceneOptions {
    GameConfig config;
    bool withMenu = true;
    bool withUI = true;
    int tutorial = 0;                                   // the stored tutorial flag; < 0 leaves it unset
    bool registerLevels = true;                         // register the test level under every configured name
    std::optional<GameShopConfig> shop = std::nullopt;  // a shop set on the manager, when given
};

// The game's root as boot creates it: profile, UI with one panel per type, main-menu scene
// with its camera, the level container and the game manager, plus recording analytics.
class FlowScene {
public:
    // Declared first and so destroyed last, after the members below that point into it.
    TestSupport::TestWorld world;
    Engine::MemoryPrefsStore* prefs = nullptr;
    // Shared with the service locator, so a test reads the very recorder that the game code
    // reports to.
    std::shared_ptr<RecordingGameEvents> events = std::make_shared<RecordingGameEvents>();
    std::shared_ptr<OrvixSDK::Module::Analytics::AnalyticsGlobalParametersRegistry> globals =
        std::make_shared<OrvixSDK::Module::Analytics::AnalyticsGlobalParametersRegistry>();
    GameManager* manager = nullptr;
    PlayerProfileSystem* profile = nullptr;
    ShopController* shop = nullptr;
    // The menu, its camera and the three poses stay null when the scene is built without a menu.
    MainMenuSceneController* menu = nullptr;
    Engine::Camera* menuCamera = nullptr;
    Engine::Transform* home = nullptr;
    Engine::Transform* table = nullptr;
    Engine::Transform* shelf = nullptr;

    // The default seed is fixed, so runs repeat the same way; a test can pass another to vary the
    // random choices.
    explicit FlowScene(uint32_t seed = 12345) : world(seed) {
        // Must come before Build, which stores the tutorial flag and creates the profile.
        prefs = world.UseMemoryPrefs();
        // Pins the time, so that code reading this clock starts from the same moment in every run.
        Engine::Clock::Set(Engine::Clock::FromUtc(2026, 5, 4, 18, 5));
        auto& locator = OrvixSDK::Orvix::ServiceLocator();
        // Bound under the interface types, because that is how a service is looked up; binding
        // under the recorder's own type would leave those look-ups without it.
        locator.Bind<OrvixSDK::Module::Analytics::IGameEventsAnalyticsService>(events);
        locator.Bind<OrvixSDK::Module::Analytics::IAnalyticsGlobalParametersRegistry>(globals);
    }

    // Keeps the order of the names: Levels({"P0", "P1"}, {}) gives two base levels, P0 first, and
    // an empty loop list.
    static GameConfig Levels(std::vector<std::string> base, std::vector<std::string> loop) {
        GameConfig c;
        for (auto& n : base) c.BaseLevels.Levels.push_back(LevelConfig{n});
        for (auto& n : loop) c.LoopLevels.Levels.push_back(LevelConfig{n});
        return c;
    }

    // Covers both lists and, when set, the debug level. A name that appears in more than one place
    // is registered once for each.
    void RegisterLevels(const GameConfig& c) {
        for (auto& l : c.BaseLevels.Levels) RegisterTestLevel(world, l.LevelTemplate);
        for (auto& l : c.LoopLevels.Levels) RegisterTestLevel(world, l.LevelTemplate);
        if (c.DebugLevel.IsSet()) RegisterTestLevel(world, c.DebugLevel.LevelTemplate);
    }

    // Call it once per scene. The stored flag and the templates come first, so they are ready
    // before any component exists. Parts the manager needs are then created ahead of it and handed
    // over through its setters.
    void Build(const SceneOptions& o) {
        // Zero, the default, is written as well, so tests start with the tutorial explicitly off;
        // only a negative value skips the write.
        if (o.tutorial >= 0) Level::SetIsTutorialNeeded(o.tutorial);
        if (o.registerLevels) RegisterLevels(o.config);
        // The scope lasts until Build returns, so creating the components and linking them both
        // fall inside it.
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        profile = root->AddComponent<PlayerProfileSystem>();
        Engine::GameObject* container = world.CreateGameObject("Levels", root->GetTransform());
        if (o.withUI) BuildUI();
        if (o.withMenu) BuildMenu();
        manager = root->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);
        manager->SetGameConfig(o.config);
        manager->SetLevelContainer(container->GetTransform());
        // Null when the scene has no UI, as is the menu controller passed next when there is no
        // menu.
        manager->SetUIController(_ui);
        manager->SetMainMenuSceneController(menu);
        if (o.shop) {
            shop = root->AddComponent<ShopController>();
            shop->SetShopConfig(*o.shop);
            manager->SetShopController(shop);
        }
    }

    // Null when no level is current, and also when the current one is not a Level. Build must have
    // run, since manager is used unchecked.
    Level* CurrentLevel() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    // Gives the template name the current level was made from, or an empty text when there is
    // none.
    std::string CurrentTemplate() const {
        return manager->CurrentLevel() ? manager->CurrentLevel()->LevelConfig().LevelTemplate : "";
    }
    // A current panel counts as shown only while its root object is active. No controller, no
    // panel, no root or a hidden root all give UNKNOWN.
    UIPanelType ShownPanel() const {
        UIPanel* p = UIController::Instance() ? UIController::Instance()->CurrentPanel() : nullptr;
        return p && p->Root() && p->Root()->GetGameObject()->ActiveSelf() ? p->PanelType()
                                                                          : UIPanelType::UNKNOWN;
    }
    // Puts a toy on a side of the table, as the drag code and the bot do.
    TestToy* AddToy(bool playerSide, int price) {
        // Needs a current level, whose exchange receives the toy. The object is created without a
        // parent, so it is not part of the level's hierarchy.
        Engine::GameObject* go = world.CreateGameObject(playerSide ? "PlayerToy" : "BotToy");
        auto* toy = go->AddComponent<TestToy>();
        ExchangeController* exchange = CurrentLevel()->GetExchangeController();
        if (playerSide)
            exchange->AddItemOnPlayerSide(*toy, price);
        else
            exchange->AddItemOnBotSide(*toy, price);
        return toy;
    }

private:
    UIController* _ui = nullptr;

    void BuildUI() {
        // Created with a RectTransform in place of the plain transform, which is what makes the
        // static_cast below valid. The panels and their roots follow the same rule.
        Engine::GameObject* uiGo = world.CreateGameObjectWith<Engine::RectTransform>("UI");
        _ui = uiGo->AddComponent<UIController>();
        _ui->SetUIRoot(static_cast<Engine::RectTransform*>(uiGo->GetTransform()));
        for (UIPanelType type : kAllUIPanelTypes) {
            // UNKNOWN gets no panel, because ShownPanel uses it to say that nothing is shown.
            if (type == UIPanelType::UNKNOWN) continue;
            Engine::GameObject* p =
                world.CreateGameObjectWith<Engine::RectTransform>(ToString(type), uiGo->GetTransform());
            auto* panel = p->AddComponent<UIPanel>();
            // The root is a child of its own, so hiding it leaves the panel's object active;
            // ShownPanel looks at this child.
            Engine::GameObject* r =
                world.CreateGameObjectWith<Engine::RectTransform>("Root", p->GetTransform());
            panel->SetRoot(static_cast<Engine::RectTransform*>(r->GetTransform()));
            panel->SetPanelType(type);
        }
    }

    void BuildMenu() {
        // Sets world position and rotation on an object without a parent, unlike the level's
        // poses, which hang under the level root.
        auto pose = [&](const char* n, Engine::Vector3 p, Engine::Vector3 euler) {
            Engine::GameObject* go = world.CreateGameObject(n);
            go->GetTransform()->SetPosition(p);
            go->GetTransform()->SetEulerAngles(euler);
            return go->GetTransform();
        };
        // Home lies about 15 units from the table and 24 from the shelf, and the shelf also faces
        // another way, so a trip that stops short or skips its turn is easy to tell.
        home = pose("Home", {0, 10, -20}, {20, 0, 0});
        table = pose("Table", {0, 4, -6}, {30, 0, 0});
        shelf = pose("Shelf", {10, 2, 0}, {0, 90, 0});
        Engine::GameObject* camGo = world.CreateGameObject("MenuCamera");
        menuCamera = camGo->AddComponent<Engine::Camera>();
        Engine::GameObject* light = world.CreateGameObject("SceneLight");
        Engine::GameObject* menuGo = world.CreateGameObject("MainMenuScene");
        menu = menuGo->AddComponent<MainMenuSceneController>();
        // Nothing here moves the camera itself: it gets its place from the controller, which is
        // given home as the starting pose.
        menu->SetInitialCameraPosition(home);
        menu->SetTradingGameCameraTarget(table);
        menu->SetFidgetToysCameraTarget(shelf);
        menu->SetMainMenuCamera(menuCamera);
        menu->SetSceneLight(light);
    }
};

}  // namespace FlowTest
