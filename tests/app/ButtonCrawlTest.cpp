#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/toys/PopitTryGame.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/trading/Player.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanelType.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/PointerEventData.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

// The button crawler plays the shipped game through the real pointer, as a player who presses
// everything would: at every stop it looks at the panel on top, presses each visible,
// interactable button it has not pressed yet, and between those it trades (the tutorial trade
// is won, later ones are cancelled) and takes the least-used way on. After every press it
// checks that the game settles on a panel with a button to press, that the camera shows the
// table (and, on the main menu, the room from the menu camera's home pose), and that a press
// outside the inventory strip changed what is on screen. A journey ends back on the main menu;
// a fresh launch repeats the crawl until a whole journey finds no new button.

namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using Game::UIPanelType;

constexpr double kStableSeconds = 1.5;   // what is on screen must hold still this long
constexpr double kSettleTimeout = 20.0;  // longest wait for a panel with a button
constexpr int kPressesPerJourney = 120;
constexpr int kJourneys = 10;  // the try-toys mode adds a screen of its own
constexpr double kLateButtonSeconds = 4.0;  // longest reveal delay of a panel's buttons

std::string PathOf(const GameObject& go) {
    std::string path = go.Name();
    for (Engine::Transform* t = go.GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

bool IsUnder(const GameObject& go, const GameObject& ancestor) {
    for (Engine::Transform* t = go.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == &ancestor) return true;
    return false;
}

// The panel the player sees: the controller's current panel while its root is on.
Game::UIPanel* TopPanel() {
    Game::UIController* ui = Game::UIController::Instance();
    Game::UIPanel* panel = ui ? ui->CurrentPanel() : nullptr;
    if (!panel || !panel->Root() || !panel->Root()->GetGameObject()->ActiveInHierarchy()) return nullptr;
    return panel;
}

struct Target {
    std::string key;  // path below the panel's object: the same button in every level and launch
    std::string path;
    Vector2 at;
    bool inStrip = false;
};

// Visible interactable buttons of the panel: on, interactable, on screen, and the first thing a
// tap at their centre meets (nothing covers them).
std::vector<Target> Buttons(Game::UIPanel& panel) {
    std::vector<Target> out;
    Engine::EventSystem* events = Engine::EventSystem::Current();
    if (!events) return out;
    const std::string panelPath = PathOf(*panel.GetGameObject());
    for (Engine::Selectable* button : panel.Root()->GetGameObject()->GetComponentsInChildren<Engine::Selectable>()) {
        GameObject* go = button->GetGameObject();
        if (!go->ActiveInHierarchy() || !button->IsInteractable()) continue;
        std::optional<Vector2> at = Platform::ScriptPlayer::ScreenPointOf(*go);
        if (!at || at->x < 0 || at->y < 0 || at->x > static_cast<float>(Engine::Application::ScreenWidth()) ||
            at->y > static_cast<float>(Engine::Application::ScreenHeight()))
            continue;
        Engine::PointerEventData data;
        data.position = *at;
        std::vector<Engine::RaycastResult> hits;
        events->RaycastAll(data, hits);
        if (hits.empty() || !hits.front().gameObject || !IsUnder(*hits.front().gameObject.Get(), *go)) continue;
        Target t;
        t.path = PathOf(*go);
        t.key = t.path.substr(panelPath.size());
        t.at = *at;
        t.inStrip = t.path.find("/InventoryStrip/") != std::string::npos;
        out.push_back(std::move(t));
    }
    return out;
}

Game::Level* CurrentLevel() {
    Game::BaseGameManager* manager = Game::BaseGameManager::Instance();
    return manager ? dynamic_cast<Game::Level*>(manager->CurrentLevel()) : nullptr;
}

// On the gameplay panel of a running trade the way on is the table itself (its buttons and
// the drag from the strip), not a button of the panel.
bool TradeRunning(const Game::UIPanel& panel) {
    Game::Level* level = CurrentLevel();
    Game::GameManager* manager = Game::GameManager::Instance();
    return panel.PanelType() == UIPanelType::GAMEPLAY_PANEL && level && !level->IsCompleted() &&
           level->GetGameObject()->ActiveInHierarchy() && manager &&
           manager->CurrentGameMode() == Game::GameModeType::TRADING;
}

// What the player sees, coarsely: the panel, its buttons (when asked) and where the active
// camera stands.
std::string Signature(bool withButtons = true) {
    std::string s;
    Game::UIPanel* panel = TopPanel();
    s += panel ? Game::ToString(panel->PanelType()) : "none";
    if (panel && withButtons)
        for (const Target& t : Buttons(*panel)) s += "|" + t.key;
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        const Vector3 p = camera->GetTransform()->Position();
        s += "|" + camera->GetGameObject()->Name() + ":" + std::to_string(std::lround(p.x * 20)) + "," +
             std::to_string(std::lround(p.y * 20)) + "," + std::to_string(std::lround(p.z * 20));
    } else {
        s += "|no camera";
    }
    return s;
}

// Empty when the camera shows what the panel needs; otherwise what is wrong.
std::string CameraProblem() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return "no active camera: the screen is black";
    Game::GameManager* game = Game::GameManager::Instance();
    if (game && game->CurrentGameMode() == Game::GameModeType::TRYTOYS) {
        // The toys mode looks at its play spot, not at the table.
        Game::PopitTryGame* play = game->ToyTryGame();
        Engine::Transform* spot = play ? play->SpawnPoint() : nullptr;
        if (!spot) return "the try-toys mode has no play spot";
        const Vector3 v = camera->WorldToViewportPoint(spot->Position());
        if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
            return "the camera '" + camera->GetGameObject()->Name() + "' does not look at the toys";
        return {};
    }
    Game::Level* level = CurrentLevel();
    Engine::Transform* table = level ? level->GetTransform()->Find("Table") : nullptr;
    if (!table || !table->GetGameObject()->ActiveInHierarchy()) return "no table in the scene";
    const Vector3 v = camera->WorldToViewportPoint(table->Position());
    if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
        return "the camera '" + camera->GetGameObject()->Name() + "' does not look at the table";
    Game::UIPanel* panel = TopPanel();
    if (panel && panel->PanelType() == UIPanelType::MAIN_MENU_PANEL) {
        Game::GameManager* manager = Game::GameManager::Instance();
        Game::MainMenuSceneController* menu = manager ? manager->MainMenuSceneController() : nullptr;
        if (!menu || camera != menu->MainMenuCamera()) return "the main menu is not seen through the menu camera";
        const Vector3 d = camera->GetTransform()->Position() - menu->InitialCameraPosition()->Position();
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.05f)
            return "the menu camera is not at its home pose";
    }
    return {};
}

struct CrawlLog {
    std::map<std::string, int> presses;  // "PANEL key" -> times pressed, over every journey
    std::set<std::string> seen;
    std::vector<std::string> failures;
    std::vector<std::string> trail;  // this journey's steps, for the failure messages
    bool newThisJourney = false;
    bool wonTrade = false, failedTrade = false, backHome = false;

    void Fail(const std::string& why) {
        std::string msg = why + "\n  after:";
        for (const std::string& step : trail) msg += "\n    " + step;
        failures.push_back(std::move(msg));
    }
};

class ButtonCrawler final : public Engine::Component {
public:
    CrawlLog* log = nullptr;
    const TestSupport::TraceLines* trace = nullptr;
    bool done = false;
    void Begin() { StartRoutine(Crawl()); }

private:
    // Waits until a panel with a button holds still; false (and a failure) when none comes.
    Engine::Routine Settle(bool& ok) {
        ok = false;
        double waited = 0, still = 0;
        std::string last;
        while (waited < kSettleTimeout) {
            co_await Engine::NextFrame{};
            const double dt = Engine::Time::UnscaledDeltaTime();
            waited += dt;
            Game::UIPanel* panel = TopPanel();
            const bool hasButton = panel && (TradeRunning(*panel) || !Buttons(*panel).empty());
            const std::string now = Signature();
            still = (hasButton && now == last) ? still + dt : 0;
            last = now;
            if (still >= kStableSeconds) {
                ok = true;
                co_return;
            }
        }
        Game::UIPanel* panel = TopPanel();
        log->Fail("no panel with a visible, interactable button (on screen: " + last + ")" +
                  (panel ? "" : ", no panel at all"));
    }

    Engine::Routine Tap(const GameObject& go) {
        if (auto at = Platform::ScriptPlayer::ScreenPointOf(go)) co_await Platform::ScriptPlayer::Press(*at, 0);
    }

    // The tutorial trade is won as a player is taught to; any later trade is cancelled.
    Engine::Routine Trade(Game::Level& level) {
        Game::Player* player = level.GetPlayer();
        if (!player) co_return;
        if (Game::Level::IsTutorialNeeded() > 0) {
            log->trail.push_back("GAMEPLAY_PANEL: win the tutorial trade");
            GameObject* toy = Platform::ScriptPlayer::FindByPath(
                "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip/SquishesRoot/"
                "Content/PeachSquish");
            if (!toy) co_return;
            if (auto at = Platform::ScriptPlayer::ScreenPointOf(*toy, Platform::ScriptPlayer::kFlickPivot))
                co_await Platform::ScriptPlayer::Flick(*at, 0.45f);
            co_await Engine::RealSeconds{4.0};
            co_await Tap(*player->PlusButton()->GetGameObject());
            co_await Engine::RealSeconds{4.0};
            co_await Tap(*player->AcceptButton()->GetGameObject());
            log->wonTrade = true;
        } else {
            log->trail.push_back("GAMEPLAY_PANEL: cancel the trade");
            co_await Tap(*player->CancelButton()->GetGameObject());
            log->failedTrade = true;
        }
    }

    Engine::Routine Crawl() {
        bool ok = false;
        co_await Engine::RealSeconds{1.0};
        co_await Settle(ok);
        bool leftMenu = false;
        for (int press = 0; ok && press < kPressesPerJourney; ++press) {
            if (const std::string problem = CameraProblem(); !problem.empty()) {
                log->Fail(problem);
                break;
            }
            Game::UIPanel* panel = TopPanel();
            const std::string type = Game::ToString(panel->PanelType());
            if (panel->PanelType() == UIPanelType::MAIN_MENU_PANEL && leftMenu) {
                log->backHome = true;
                break;  // the main menu is reachable again: the journey is over
            }
            std::vector<Target> buttons = Buttons(*panel);
            // A button not pressed before; else, on a trading level, the trade; else the least used.
            const Target* next = nullptr;
            // What a tab shows is pressed before another tab hides it.
            auto firstNew = [&] {
                next = nullptr;
                for (bool tabs : {false, true})
                    for (const Target& t : buttons)
                        if (!next && (t.key.find("/TabBar/") != std::string::npos) == tabs &&
                            !log->presses.count(type + " " + t.key))
                            next = &t;
            };
            firstNew();
            if (!next && !TradeRunning(*panel)) {
                // Some buttons come later (the level-complete panel's no-thanks): give them
                // their time before the known ones are pressed again.
                co_await Engine::RealSeconds{kLateButtonSeconds};
                if (TopPanel() != panel) continue;
                buttons = Buttons(*panel);
                firstNew();
            }
            for (const Target& t : buttons) log->seen.insert(type + " " + t.key);
            Game::Level* level = CurrentLevel();
            const bool trading = TradeRunning(*panel);
            // The tutorial trade comes first: the strip's tabs are explored in later trades, so
            // that the toy to flick is still on show.
            if (trading && (!next || Game::Level::IsTutorialNeeded() > 0)) {
                co_await Trade(*level);
                co_await Settle(ok);
                leftMenu = true;
                continue;
            }
            if (!next) {
                for (const Target& t : buttons) {
                    if (t.inStrip) continue;
                    if (!next || log->presses[type + " " + t.key] < log->presses[type + " " + next->key]) next = &t;
                }
            }
            if (!next) next = &buttons.front();
            const std::string key = type + " " + next->key;
            if (!log->presses.count(key)) log->newThisJourney = true;
            ++log->presses[key];
            log->trail.push_back(type + ": press " + next->key);
            const std::string before = Signature(false);
            const std::string pressedKey = next->key;
            const bool inStrip = next->inStrip;
            const size_t traced = trace->lines.size();
            co_await Platform::ScriptPlayer::Press(next->at, 0);
            if (panel->PanelType() == UIPanelType::MAIN_MENU_PANEL) leftMenu = true;
            co_await Settle(ok);
            // The inventory strip's slots are drag handles and shop buttons; a tap may rightly
            // change nothing on screen. Everything else must lead somewhere: another panel or
            // camera, the button itself gone, or something the game did (its trace).
            bool stillThere = false;
            if (Game::UIPanel* now = TopPanel())
                for (const Target& t : Buttons(*now)) stillThere = stillThere || t.key == pressedKey;
            if (ok && !inStrip && Signature(false) == before && stillThere && trace->lines.size() == traced)
                log->Fail(key + " did nothing");
            if (press + 1 == kPressesPerJourney) log->Fail("the main menu was not reached again");
        }
        done = true;
        Engine::Application::Quit();
    }
};

TEST(ButtonCrawl, EveryVisibleButtonLeadsToAPanelWithAWayOnAndBackToTheMenu) {
    TestSupport::LogCapture quiet;
    TestSupport::TraceLines trace;
    CrawlLog log;
    for (int journey = 0; journey < kJourneys; ++journey) {
        TestSupport::TempDir data;  // a fresh install: the tutorial trade comes first
        log.trail = {"launch " + std::to_string(journey + 1)};
        log.newThisJourney = false;
        log.backHome = false;
        Engine::Ref<ButtonCrawler> crawler;
        Content::SessionOptions session;
        session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
        session.knobs.push_back("ads.fill_rate.rewarded=0");  // the crawl presses the shop without videos
        session.dataDir = data.Path();
        session.seed = 11;
        session.maxFrames = 60 * 60 * 20;
        session.onFrame = [&] {
            if (crawler) return;
            Engine::World* world = Engine::World::CurrentOrNull();
            if (!world) return;
            GameObject* go = world->CreateGameObject("ButtonCrawler");
            world->DontDestroyOnLoad(go);
            auto* c = go->AddComponent<ButtonCrawler>();
            c->log = &log;
            c->trace = &trace;
            c->Begin();
            crawler = c;
        };
        const size_t failuresBefore = log.failures.size();
        Content::RunSession(std::move(session));
        if (log.failures.size() > failuresBefore) break;
        EXPECT_TRUE(log.backHome) << "journey " << journey + 1 << " did not come back to the main menu";
        // Done once a journey finds nothing new and both ends of a trade have been seen: the
        // menu's own new buttons (home, settings, toys) are pressed first, so the failed trade
        // and its panel may come only in a later journey.
        if (!log.newThisJourney && log.failedTrade && log.presses.count("LEVEL_FAILED_PANEL /Root/MainMenuButton"))
            break;
    }
    for (const std::string& failure : log.failures) ADD_FAILURE() << failure;
    // The crawl went through both ends of a trade and pressed every button it saw.
    EXPECT_TRUE(log.wonTrade);
    EXPECT_TRUE(log.failedTrade);
    if (log.failures.empty()) {
        for (const std::string& button : log.seen) EXPECT_TRUE(log.presses.count(button)) << button << " never pressed";
    }
    EXPECT_TRUE(log.presses.count("LEVEL_FAILED_PANEL /Root/MainMenuButton")) << "HOME on the failed panel";
}

}  // namespace

namespace {

// What the scene shows, as far as the menu is concerned: the camera that draws, where it stands,
// the lights that are on, and whether the current level's table is in the picture.
struct SceneView {
    std::string camera;
    Vector3 position;
    std::set<std::string> lights;
    bool tableInView = false;
    std::string panel;
};

SceneView Look() {
    SceneView v;
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        v.camera = camera->GetGameObject()->Name();
        v.position = camera->GetTransform()->Position();
    }
    for (const auto& go : Engine::World::CurrentOrNull()->Objects())
        if (go && !go->IsDestroying() && go->ActiveInHierarchy() && go->GetComponent<Engine::Light>())
            v.lights.insert(go->Name());
    v.tableInView = CameraProblem().empty();
    Game::UIPanel* panel = TopPanel();
    v.panel = panel ? Game::ToString(panel->PanelType()) : "none";
    return v;
}

// Starts the first trade, fails it, presses HOME through the pointer and plays again.
class HomeRun final : public Engine::Component {
public:
    SceneView fresh, afterHome, replay;
    Game::GameModeType modeAfterHome = Game::GameModeType::TRADING;
    int32_t levelAfterHome = -1;
    bool levelCameraOffAfterHome = false;
    void Begin() { StartRoutine(Run()); }

private:
    Engine::Routine Tap(const char* path) {
        if (GameObject* go = Platform::ScriptPlayer::FindByPath(path))
            if (auto at = Platform::ScriptPlayer::ScreenPointOf(*go)) co_await Platform::ScriptPlayer::Press(*at, 0);
    }
    Engine::Routine Run() {
        constexpr const char* kPanels = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
        co_await Engine::RealSeconds{1.0};
        fresh = Look();
        co_await Tap((std::string(kPanels) + "MAIN_MENU_PANEL/Root/StartButton").c_str());
        co_await Engine::RealSeconds{2.5};
        if (Game::Level* level = CurrentLevel()) level->FailLevel(false);
        co_await Engine::RealSeconds{0.5};
        co_await Tap((std::string(kPanels) + "LEVEL_FAILED_PANEL/Root/MainMenuButton").c_str());
        co_await Engine::RealSeconds{2.0};
        afterHome = Look();
        modeAfterHome = Game::GameManager::Instance()->CurrentGameMode();
        levelAfterHome = Game::GameManager::Instance()->CurrentLevelID();
        Game::Level* level = CurrentLevel();
        levelCameraOffAfterHome = level && level->Camera() && !level->Camera()->ActiveSelf();
        co_await Tap((std::string(kPanels) + "MAIN_MENU_PANEL/Root/StartButton").c_str());
        co_await Engine::RealSeconds{2.5};
        replay = Look();
        co_await Engine::NextFrame{};  // the test reads the results after this frame
        Engine::Application::Quit();
    }
};

TEST(ButtonCrawl, HomeFromTheFailedPanelShowsTheRoomAndTableAsAFreshStartAndPlaysOn) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    Engine::Ref<HomeRun> run;
    HomeRun* seen = nullptr;
    SceneView fresh, afterHome, replay;
    Game::GameModeType mode{};
    int32_t level = -1;
    bool levelCameraOff = false;
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = data.Path();
    session.seed = 5;
    session.maxFrames = 60 * 60;
    session.onFrame = [&] {
        if (!seen) {
            Engine::World* world = Engine::World::CurrentOrNull();
            GameObject* go = world->CreateGameObject("HomeRun");
            world->DontDestroyOnLoad(go);
            seen = go->AddComponent<HomeRun>();
            seen->Begin();
            run = seen;
        }
        // Read while the world lives; the last frame's values stay.
        if (HomeRun* r = run.Get()) {
            fresh = r->fresh, afterHome = r->afterHome, replay = r->replay;
            mode = r->modeAfterHome, level = r->levelAfterHome, levelCameraOff = r->levelCameraOffAfterHome;
        }
    };
    Content::RunSession(std::move(session));

    ASSERT_EQ(fresh.panel, "MAIN_MENU_PANEL");
    ASSERT_TRUE(fresh.tableInView) << "a fresh start shows the room and the table";
    EXPECT_EQ(afterHome.panel, "MAIN_MENU_PANEL");
    EXPECT_EQ(afterHome.camera, fresh.camera) << "the menu camera draws again";
    // Both at the home pose, give or take the menu camera's idle breathing (each its own phase).
    EXPECT_LT(Vector3::Distance(afterHome.position, fresh.position),
              2 * Game::MainMenuSceneController::kBreathLift + 0.01f)
        << "from its home pose";
    EXPECT_EQ(afterHome.lights, fresh.lights) << "the room light is on, the level's is off";
    EXPECT_TRUE(afterHome.tableInView);
    EXPECT_TRUE(levelCameraOff) << "the next level waits with its camera off";
    EXPECT_EQ(mode, Game::GameModeType::UNKNOWN);
    EXPECT_EQ(level, 1) << "a failed level counts: the next one is created";
    // PLAY from there reaches the table as the first time.
    EXPECT_EQ(replay.panel, "GAMEPLAY_PANEL");
    EXPECT_EQ(replay.camera, "LevelCamera");
    EXPECT_TRUE(replay.tableInView);
}

}  // namespace
