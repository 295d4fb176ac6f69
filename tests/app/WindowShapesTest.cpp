// The game laid out and played headless at portrait and landscape screen sizes: every button a
// player can press is on screen and on top where it is pressed, the table stays in view above
// the inventory strip, and the built-in player trades in landscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/flow/BaseGameManager.h"
#include "game/trading/RaycastObjectManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UIPanelType.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using nlohmann::json;

const std::string kUIRoot = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
const std::string kStart = kUIRoot + "MAIN_MENU_PANEL/Root/StartButton";

struct ScreenSize {
    int width, height;
};
constexpr std::array<ScreenSize, 8> kSizes{{{360, 640},
                                            {540, 960},
                                            {1080, 1920},
                                            {1080, 2400},
                                            {960, 540},
                                            {1280, 720},
                                            {1920, 1080},
                                            {1000, 1000}}};

// Sets the screen the headless run sees, and puts the default back afterwards.
struct ScreenScope {
    explicit ScreenScope(ScreenSize s) { Engine::Application::SetScreenSize(s.width, s.height); }
    ~ScreenScope() { Engine::Application::SetScreenSize(1080, 1920); }
};

struct Rect {
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void Add(Vector2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
};

Rect ScreenRectOf(const Engine::GameObject& go) {
    Rect r;
    for (const Vector3& c : Engine::UI::Rect(const_cast<Engine::GameObject*>(&go))->GetWorldCorners())
        r.Add({c.x, c.y});  // the game's canvas is an overlay: world units are pixels
    return r;
}

Engine::GameObject* Find(const std::string& path) {
    for (const auto& owned : Engine::World::Current().Objects()) {
        Engine::GameObject* go = owned.get();
        if (!go || go->GetTransform()->Parent()) continue;
        const std::string head = path.substr(0, path.find('/'));
        if (go->Name() != head) continue;
        if (head.size() == path.size()) return go;
        if (Engine::Transform* t = go->GetTransform()->Find(path.substr(head.size() + 1)))
            return t->GetGameObject();
    }
    return nullptr;
}

// Every button of the shown panels that a player could press: on the screen, and the first
// thing the interface's ray meets at its centre (no other element lies over it). Returns how
// many there were.
int ExpectButtonsPressable(const std::string& where) {
    Engine::Canvas::ForceUpdateCanvases();
    const float w = static_cast<float>(Engine::Application::ScreenWidth());
    const float h = static_cast<float>(Engine::Application::ScreenHeight());
    Engine::EventSystem* events = Engine::EventSystem::Current();
    EXPECT_NE(events, nullptr);
    if (!events) return 0;
    std::vector<Engine::Button*> buttons;
    Find("Boot/GameRoot/UI Canvas")->GetComponentsInChildren(buttons);
    int checked = 0;
    for (Engine::Button* button : buttons) {
        Engine::GameObject* go = button->GetGameObject();
        if (!go->ActiveInHierarchy() || !button->IsInteractable()) continue;
        ++checked;
        const Rect r = ScreenRectOf(*go);
        SCOPED_TRACE(where + ": " + go->Name());
        EXPECT_GE(r.min.x, -0.5f);
        EXPECT_GE(r.min.y, -0.5f);
        EXPECT_LE(r.max.x, w + 0.5f);
        EXPECT_LE(r.max.y, h + 0.5f);
        // Buttons inside a scroll view may be scrolled out of its window; those are not pressable.
        const Vector2 centre{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
        if (centre.x < 0 || centre.x > w || centre.y < 0 || centre.y > h) continue;
        Engine::PointerEventData data;
        data.position = centre;
        std::vector<Engine::RaycastResult> hits;
        events->RaycastAll(data, hits);
        Engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
        EXPECT_TRUE(top && top->GetTransform()->IsChildOf(go->GetTransform()))
            << "covered by " << (top ? top->Name() : std::string("nothing"));
    }
    return checked;
}

// The table top and the player's buttons, as the level camera projects them.
Rect TableOnScreen(Engine::GameObject& level) {
    Rect r;
    Engine::Camera* camera = Game::RaycastObjectManager::RayCamera();
    EXPECT_NE(camera, nullptr);
    if (!camera) return r;
    for (const char* name : {"Table", "PlayerCancelButton", "PlayerPlusButton", "PlayerAcceptButton"}) {
        Engine::Transform* t = level.GetTransform()->Find(name);
        auto* collider = t ? t->GetComponent<Engine::Collider>() : nullptr;
        EXPECT_NE(collider, nullptr) << name;
        if (!collider) continue;
        const Engine::Bounds b = collider->Bounds();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner = b.center + Vector3((i & 1 ? 1 : -1) * b.extents.x, (i & 2 ? 1 : -1) * b.extents.y,
                                                      (i & 4 ? 1 : -1) * b.extents.z);
            const Vector3 s = camera->WorldToScreenPoint(corner);
            EXPECT_GT(s.z, 0);
            r.Add({s.x, s.y});
        }
    }
    return r;
}

class WindowShapes : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(WindowShapes, ButtonsArePressableAndTheTableStaysAboveTheStrip) {
    const ScreenSize size = GetParam();
    ScreenScope screen(size);
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);

    bool menuChecked = false, gameplayChecked = false;
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.knobs.push_back("ads.load_latency_ms=0");  // the start-up load answers at once
    session.dataDir = data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 10;
    session.script = std::vector<json>{{{"wait", 1.0}}, {{"tap", kStart}}, {{"wait", 4.0}}, {{"quit", true}}};
    session.onFrame = [&] {
        const double t = Engine::Time::TimeSinceStart();
        Game::UIController* ui = Game::UIController::Instance();
        Game::UIPanel* panel = ui ? ui->CurrentPanel() : nullptr;
        if (!menuChecked && t > 0.9 && panel && panel->PanelType() == Game::UIPanelType::MAIN_MENU_PANEL) {
            menuChecked = true;
            EXPECT_GT(ExpectButtonsPressable("main menu"), 0);
        }
        // The camera has reached the table a second after the start.
        if (!gameplayChecked && t > 4.0 && panel && panel->PanelType() == Game::UIPanelType::GAMEPLAY_PANEL) {
            gameplayChecked = true;
            ExpectButtonsPressable("gameplay");
            Engine::GameObject* level = Find("Boot/GameRoot/Levels/Level_1");
            Engine::GameObject* strip = Find(kUIRoot + "GAMEPLAY_PANEL/Root/InventoryStrip");
            ASSERT_NE(level, nullptr);
            ASSERT_NE(strip, nullptr);
            const Rect table = TableOnScreen(*level);
            const float stripTop = ScreenRectOf(*strip).max.y;
            EXPECT_GE(table.min.x, 0) << "the table's left edge is in view";
            EXPECT_LE(table.max.x, w) << "the table's right edge is in view";
            EXPECT_LE(table.max.y, h) << "the bot's edge is in view";
            EXPECT_GE(table.min.y, stripTop) << "the player's edge and buttons are above the strip";
            EXPECT_LE(stripTop, 0.3f * h) << "the strip leaves most of the screen to the table";
            // The first-run hint's arrow points at the player's half: between the strip and the
            // table's middle.
            Engine::GameObject* finger =
                Find(kUIRoot + "GAMEPLAY_PANEL/TutorialRoot/TradingGameTutorial/FingerRoot/Finger");
            ASSERT_NE(finger, nullptr);
            ASSERT_TRUE(finger->ActiveInHierarchy()) << "a fresh player sees the tutorial";
            const Rect arrow = ScreenRectOf(*finger);
            EXPECT_GE(arrow.min.y, stripTop);
            EXPECT_LE(arrow.max.y, (table.min.y + table.max.y) / 2);
            for (Game::UIPanelType type : {Game::UIPanelType::LEVEL_COMPLETE_PANEL,
                                           Game::UIPanelType::LEVEL_FAILED_PANEL,
                                           Game::UIPanelType::BAD_TRADE_PANEL,
                                           Game::UIPanelType::STAGE_FAILED_PANEL,
                                           Game::UIPanelType::ROOM_UPGRADE_PANEL}) {
                ui->ShowPanelByType(type);
                if (ui->CurrentPanel() && ui->CurrentPanel()->PanelType() == type)
                    ExpectButtonsPressable(Game::ToString(type));
            }
            ui->ShowPanelByType(Game::UIPanelType::GAMEPLAY_PANEL);
        }
    };
    Content::RunSession(std::move(session));
    EXPECT_TRUE(menuChecked);
    EXPECT_TRUE(gameplayChecked);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The built-in player, from a first run (the tutorial trade) to the end of the second level, in
// landscape: every toy it flicks out of the strip lands and counts, and both levels end.
class LandscapeAutoplay : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(LandscapeAutoplay, TradesTwoLevelsThroughThePointer) {
    ScreenScope screen(GetParam());
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TestSupport::TraceLines trace;
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 180;
    session.autoplay = true;
    session.autoplayLevels = 2;
    const Content::SessionResult result = Content::RunSession(std::move(session));

    const int won = static_cast<int>(trace.All({{"kind", "level"}, {"event", "won"}}).size());
    const int failed = static_cast<int>(trace.All({{"kind", "level"}, {"event", "failed"}}).size());
    EXPECT_EQ(won + failed, 2) << "both levels ended within three minutes";
    EXPECT_GE(won, 1) << "the tutorial trade is won";
    EXPECT_GE(trace.All({{"kind", "trade"}, {"event", "toy"}, {"side", "player"}}).size(), 2u);
    ASSERT_TRUE(result.autoplaySummary.has_value());
    for (auto& line : trace.lines) EXPECT_FALSE(line.contains("error")) << line.dump();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LandscapeAutoplay, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{960, 540}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
