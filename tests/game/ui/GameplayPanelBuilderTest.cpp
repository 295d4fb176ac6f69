/*
 * Builds the game's interface in a test world and checks it from outside: where its elements land
 * on the screen, what the bad trade panel shows and does, and how the level progress panel fills
 * in. The first two tests go through GameplayScene and find elements by hierarchy path; the last
 * wires a LevelProgressPanel by hand, without the interface root. Positions are read as world
 * corners and compared with the screen size, which is set before the scene is built. A frame has
 * to run between building and measuring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameplayScene.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/LevelProgressPanel.h"
#include "game/ui/UIRootBuilder.h"
#include "game/ui/UIBadTradePanel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

using namespace GameplayTest;

namespace {

constexpr const char* kGameplay = "UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL";
constexpr const char* kBadTrade = "UI Canvas/UIController/UIRoot/BAD_TRADE_PANEL";

// The paths begin at the canvas, so the search starts two parents above the controller, at the
// object that holds the canvas. A path that is not found, or an object without a RectTransform,
// gives null.
Engine::RectTransform* RectAt(GameplayScene& s, const std::string& path) {
    Engine::Transform* t =
        s.world.FindObjectOfType<UIController>()->GetTransform()->Parent()->Parent()->Find(path);
    return dynamic_cast<Engine::RectTransform*>(t);
}

// Corners 0 and 2 are diagonal opposites, lower left and upper right, so their average is the
// middle whatever the pivot.
Engine::Vector2 Centre(Engine::RectTransform* rect) {
    auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace

TEST(GameplayPanelBuilder, EveryElementSitsInsideTheScreenAtItsPath) {
    const char* paths[] = {
        "GAMEPLAY_PANEL/Root/TradeInfo/Timer",
        "GAMEPLAY_PANEL/Root/TradeInfo/ProfitBar",
        "GAMEPLAY_PANEL/Root/TradeInfo/ProfitBar/Arrow",
        "GAMEPLAY_PANEL/Root/AddEmoji",
        "GAMEPLAY_PANEL/Root/AcceptEmoji",
        "GAMEPLAY_PANEL/Root/TimeOutDilame",
        "GAMEPLAY_PANEL/Root/TryToysButton",
        "GAMEPLAY_PANEL/Root/LevelProgress",
        "GAMEPLAY_PANEL/TutorialRoot/TradingGameTutorial/FingerRoot",
        "BAD_TRADE_PANEL/Root/Window",
        "BAD_TRADE_PANEL/Root/Window/ContinueButton",
    };
    // Both sizes have the same 9:16 shape, so the second pass checks scaling, not another layout.
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{720, 1280}}) {
        Engine::Application::SetScreenSize(width, height);
        GameplayScene s;
        s.world.RunFrames(1);  // the canvas scaler fits the screen
        for (const char* path : paths) {
            // An assertion stops at a missing path, because the corner checks below dereference
            // the rect.
            Engine::RectTransform* rect = RectAt(s, std::string("UI Canvas/UIController/UIRoot/") + path);
            ASSERT_NE(rect, nullptr) << path;
            auto corners = rect->GetWorldCorners();
            EXPECT_GE(corners[0].x, 0) << path << " at " << width;
            EXPECT_GE(corners[0].y, 0) << path << " at " << width;
            EXPECT_LE(corners[2].x, width) << path << " at " << width;
            EXPECT_LE(corners[2].y, height) << path << " at " << width;
        }
        // The strip stays clear of the tutorial finger and of the emojis.
        const auto strip = RectAt(s, std::string(kGameplay) + "/Root/InventoryStrip")->GetWorldCorners();
        // Its bottom edge stands the banner's room above the screen's bottom edge.
        const float scale = static_cast<float>(height) / Game::kUIReferenceResolution.y;
        // The reserve is in reference units and is scaled by the smaller of the height and width
        // ratios, so the expected edge holds when the screen's shape differs from the reference.
        // Half a pixel is left for rounding.
        EXPECT_NEAR(strip[0].y, Game::kBannerReserve * std::min(scale, static_cast<float>(width) / Game::kUIReferenceResolution.x), 0.5)
            << "the strip sits just above the banner at " << width;
        for (const char* over : {"/TutorialRoot/TradingGameTutorial/FingerRoot", "/Root/AddEmoji"})
            EXPECT_GT(RectAt(s, std::string(kGameplay) + over)->GetWorldCorners()[0].y, strip[2].y) << over;
    }
    // The screen size outlives the scene, so it is put back for the tests that follow.
    Engine::Application::SetScreenSize(1080, 1920);
}

TEST(UIBadTradePanel, ShowsTheTradeProfitAndContinuesWithAFreshLevel) {
    Engine::Application::SetScreenSize(1080, 1920);
    GameplayScene s;
    s.Start();
    // The player gives 90 and receives 50, so the profit is 50 - 90 = -40, the text expected
    // below.
    s.AddToy(true, 90);
    s.AddToy(false, 50);
    // Only the address is compared later; the old level is not used after the tap.
    Level* before = s.CurrentLevel();
    s.ui.Controller->ShowPanelByType(UIPanelType::BAD_TRADE_PANEL);
    auto* panel = dynamic_cast<UIBadTradePanel*>(s.ui.Controller->CurrentPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ProfitCashView()->Value()->GetText(), "-40");
    EXPECT_FALSE(panel->ProfitCashView()->IsCounting()) << "shown at once";

    // The button's centre is read after a frame, when the panel has been laid out, and another
    // frame lets the tap take effect.
    s.world.RunFrames(1);
    s.world.Tap(Centre(RectAt(s, std::string(kBadTrade) + "/Root/Window/ContinueButton")));
    s.world.RunFrames(1);
    EXPECT_NE(s.CurrentLevel(), before) << "a new level instance";
    EXPECT_EQ(s.ShownPanel(), UIPanelType::GAMEPLAY_PANEL) << "and it started";
    EXPECT_TRUE(s.Bot()->IsBotActive());
}

TEST(LevelProgressPanel, ShowsTheProfilesLevelAndTheNextAndFillsItsBar) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    GameManager* manager = nullptr;
    PlayerProfileSystem* profile = nullptr;
    LevelProgressPanel* progress = nullptr;
    {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        profile = root->AddComponent<PlayerProfileSystem>();
        manager = root->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);
        Engine::GameObject* go = Engine::UI::CreateObject("LevelProgress");
        progress = go->AddComponent<LevelProgressPanel>();
        progress->SetFillImage(
            Engine::UI::CreateObject("Fill", go->GetTransform())->AddComponent<Engine::Image>());
        progress->SetCurrentLevelText(
            Engine::UI::CreateObject("Current", go->GetTransform())->AddComponent<Engine::Text>());
        progress->SetNextLevelText(
            Engine::UI::CreateObject("Next", go->GetTransform())->AddComponent<Engine::Text>());
    }
    ASSERT_NE(profile->PlayerProfile(), nullptr);
    // Init reads the level from the profile, so it is set first; the next level is 4 + 1 = 5.
    profile->PlayerProfile()->GameInfo.CurrentLevelID = 4;
    progress->Init();
    EXPECT_EQ(progress->CurrentLevelText()->GetText(), "4");
    EXPECT_EQ(progress->NextLevelText()->GetText(), "5");
    // The fill is held between 0 and 1: 0.25 passes through, 1.5 becomes 1 and -1 becomes 0.
    for (auto [value, fill] : {std::pair{0.25f, 0.25f}, std::pair{1.5f, 1.0f}, std::pair{-1.0f, 0.0f}}) {
        progress->SetImageFill(value);
        EXPECT_FLOAT_EQ(progress->FillImage()->FillAmount(), fill) << value;
    }
}
