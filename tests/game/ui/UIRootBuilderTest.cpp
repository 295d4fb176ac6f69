/*
 * Builds the complete UI root in a test world and checks it from outside: which panels are
 * registered, whether taps at a button's place on screen work, and what the inventory strip holds
 * and how large it is drawn. BuildUIRoot makes the objects, the controller's Initialize has to run
 * before panels are requested, and the static ShowPanel then brings one up. A frame is run after
 * showing and before tapping or measuring. The screen size outlives a world, so tests that change
 * it set 1080 x 1920 again.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "game/flow/GameManager.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/flow/GameFeatures.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/TestWorld.h"

using namespace Game;
using TestSupport::TestWorld;

namespace {

// Centre of an element on screen (overlay canvases place world units on screen pixels).
Engine::Vector2 ScreenCentre(Engine::Component* c) {
    // The cast gives null for anything without a RectTransform, and the result is used unchecked,
    // so pass only UI elements. Averaging opposite corners gives the centre whatever the pivot is.
    auto* rect = dynamic_cast<Engine::RectTransform*>(c->GetTransform());
    auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace

TEST(UIRootBuilder, BuildsOneRegisteredPanelPerType) {
    TestWorld w;
    UIRootObjects ui = BuildUIRoot(w, nullptr);
    // Registers the panels with the controller and hides them; the lookups below depend on it.
    ui.Controller->Initialize();

    std::set<Engine::GameObject*> objects;
    for (UIPanelType type : kAllUIPanelTypes) {
        UIPanel* panel = ui.Controller->GetPanel(type);
        // UNKNOWN is in the list of types but stands for no panel, so the lookup has to give null.
        // This is also why one is subtracted from the count of objects below.
        if (type == UIPanelType::UNKNOWN) {
            EXPECT_EQ(panel, nullptr);
            continue;
        }
        ASSERT_NE(panel, nullptr) << ToString(type);
        EXPECT_EQ(panel->PanelType(), type);
        EXPECT_EQ(ui.Panels.at(type).Get(), panel);
        ASSERT_NE(panel->Root(), nullptr);
        EXPECT_FALSE(panel->Root()->GetGameObject()->ActiveSelf()) << "hidden at registration";
        EXPECT_NE(panel->Root()->GetComponent<Engine::Image>(), nullptr) << "background";
        EXPECT_EQ(panel->Root()->AnchorMin(), Engine::Vector2(0, 0));
        EXPECT_EQ(panel->Root()->AnchorMax(), Engine::Vector2(1, 1));
        // A set keeps one entry per object, so two types sharing an object would make the final
        // count too small.
        objects.insert(panel->GetGameObject());
    }
    EXPECT_EQ(objects.size(), std::size(kAllUIPanelTypes) - 1) << "one object per type";
    EXPECT_NE(dynamic_cast<UIMainMenuPanel*>(ui.Controller->GetPanel(UIPanelType::MAIN_MENU_PANEL)), nullptr);
    EXPECT_EQ(ui.Controller->FadePanel(), ui.FadePanel.Get());
    EXPECT_FALSE(ui.LoadAdsPanel->ActiveSelf());

    auto* scaler = ui.Canvas->GetComponent<Engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->UiScaleMode(), Engine::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->ReferenceResolution(), Engine::Vector2(1080, 1920));
    EXPECT_EQ(ui.Canvas->GetComponent<Engine::Canvas>()->RenderMode(),
              Engine::RenderMode::ScreenSpaceOverlay);
}

TEST(UIRootBuilder, MenuButtonsAnswerTapsOnScreen) {
    // The second size is two thirds of the first in both directions, so screen pixels no longer
    // equal canvas units and a tap only lands if the scaling is taken into account.
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{720, 1280}}) {
        Engine::Application::SetScreenSize(width, height);
        TestWorld w;
        GameFeatures::SetHomeCustomization(true);  // the upgrade button shows with its system
        UIRootObjects ui = BuildUIRoot(w, nullptr);
        ui.Controller->Initialize();
        UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
        w.RunFrames(1);
        EXPECT_TRUE(ui.MainMenu->IsVisible());

        // The tap goes in as a screen position, not as a direct call on the button, so the button
        // has to be visible, in place and reachable by touch.
        w.Tap(ScreenCentre(ui.RoomUpgradeButton));
        ASSERT_NE(ui.Controller->CurrentPanel(), nullptr);
        EXPECT_EQ(ui.Controller->CurrentPanel()->PanelType(), UIPanelType::ROOM_UPGRADE_PANEL) << width;
        EXPECT_FALSE(ui.MainMenu->IsVisible());
    }
    Engine::Application::SetScreenSize(1080, 1920);
}

TEST(UIRootBuilder, TapOnStartFliesTheMenuCameraToTheTable) {
    Engine::Application::SetScreenSize(1080, 1920);
    TestWorld w;
    TestSupport::LogCapture logs;  // the manager has no levels configured here
    UIRootObjects ui = BuildUIRoot(w, nullptr);
    Engine::Camera* camera = nullptr;
    Engine::GameObject* light = nullptr;
    Engine::Transform* table = nullptr;
    {
        Engine::World::BuildScope scope(w);
        camera = w.CreateGameObject("MenuCamera")->AddComponent<Engine::Camera>();
        light = w.CreateGameObject("SceneLight");
        table = w.CreateGameObject("TableTarget")->GetTransform();
        // About 11 units from the origin, so the camera has a real distance to cover and can't
        // pass the final check by standing still.
        table->SetPosition({0, 5, -10});
        Engine::GameObject* menuGo = w.CreateGameObject("MainMenuScene");
        auto* menu = menuGo->AddComponent<MainMenuSceneController>();
        menu->SetMainMenuCamera(camera);
        menu->SetSceneLight(light);
        menu->SetTradingGameCameraTarget(table);
        // The menu object itself marks where the camera starts.
        menu->SetInitialCameraPosition(menuGo->GetTransform());
        auto* manager = w.CreateGameObject("GameManager")->AddComponent<GameManager>();
        // The manager initialises the controller when it wakes, so it needs this reference before
        // the build scope closes. That is why this test never calls Initialize itself.
        manager->SetUIController(ui.Controller);
        manager->SetMainMenuSceneController(menu);
    }
    // The manager initialised the controller when it woke.
    ASSERT_EQ(UIController::Instance(), ui.Controller.Get());
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
    w.RunFrames(1);

    w.Tap(ScreenCentre(ui.StartButton));
    // Checked straight after the tap with no frame run, so the menu has to disappear at once while
    // the light stays on for the flight.
    EXPECT_FALSE(ui.MainMenu->IsVisible()) << "no panel while the camera flies";
    EXPECT_FALSE(ui.MainMenu->Root()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(light->ActiveSelf());
    // Long enough for the flight to finish. The light going off shows that the arrival step ran,
    // not just that the camera got close.
    w.RunSeconds(1.1);
    EXPECT_LT(Engine::Vector3::Distance(camera->GetTransform()->Position(), table->Position()), 0.01f);
    EXPECT_FALSE(light->ActiveSelf()) << "the menu camera and light go off on arrival";
}

TEST(UIRootBuilder, TheGameplayPanelCarriesTheInventoryStripFilledWhenItShows) {
    TestWorld w;
    w.UseMemoryPrefs();
    UIRootObjects ui = BuildUIRoot(w, nullptr);
    ui.Controller->Initialize();
    ASSERT_NE(ui.Inventory.Get(), nullptr);
    UIPanel* gameplay = ui.Panels.at(UIPanelType::GAMEPLAY_PANEL).Get();
    bool underGameplay = false;
    // Climbs from the strip through all its ancestors, since it may sit several levels below the
    // panel's root.
    for (Engine::Transform* t = ui.Inventory->GetTransform(); t; t = t->Parent())
        underGameplay = underGameplay || t == gameplay->Root();
    EXPECT_TRUE(underGameplay);
    auto* strip = dynamic_cast<Engine::RectTransform*>(ui.Inventory->GetTransform());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->AnchorMin(), Engine::Vector2(0, 0));
    // Both anchors have y 0 while x runs from 0 to 1: the width follows the parent, and the height
    // doesn't.
    EXPECT_EQ(strip->AnchorMax(), Engine::Vector2(1, 0)) << "along the bottom";
    ASSERT_EQ(ui.Inventory->Tabs().size(), 4u);
    for (const auto& tab : ui.Inventory->Tabs()) {
        auto* scroll = tab.Root->GetComponent<Engine::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->Horizontal());
        ASSERT_NE(scroll->Content(), nullptr);
        EXPECT_NE(scroll->Content()->GetComponent<Engine::HorizontalLayoutGroup>(), nullptr);
    }

    // A shop in the scene: showing the panel lists its toys, each slot with its parts.
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = "Bubbles";
    toy->Price = 40;
    auto config = std::make_shared<PopItItemConfig>();
    config->Name = "Bubbles_Item";
    // The shop entry and the item it sells are separate configs. The type is set on the item, and
    // the slot is later expected under the root for that type.
    config->ItemType = ItemSortType::POPIT;
    toy->ItemConfig = config;
    {
        // The shop is made after the UI and is never handed to the strip, so the strip has to find
        // it by itself when the panel shows.
        Engine::World::BuildScope scope(w);
        auto* profile = w.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
        auto* shop = w.CreateGameObject("Shop")->AddComponent<ShopController>();
        GameShopConfig shopConfig;
        ShopPageSettings page;
        page.ShopItems = {toy};
        shopConfig.ShopPages = {page};
        shop->SetShopConfig(shopConfig);
        shop->Initialize(profile);
    }
    // Still empty although the shop is ready: the list is filled by showing the panel, not by
    // setting up the shop.
    EXPECT_TRUE(ui.Inventory->ListItems().empty());
    UIController::ShowPanel(UIPanelType::GAMEPLAY_PANEL);
    w.RunFrames(1);
    ASSERT_EQ(ui.Inventory->ListItems().size(), 1u);
    UIPlayerInventoryListItem* slot = ui.Inventory->ListItems().front().Get();
    EXPECT_EQ(slot->ShopItem()->Name, "Bubbles");
    // The parent shows that the toy was sorted under its own type and not merely added to the
    // list.
    EXPECT_EQ(slot->GetTransform()->Parent(), ui.Inventory->PopItsRoot());
    EXPECT_NE(slot->Icon(), nullptr);
    // The profile in this test has been given no toys, so the slot shows a count of zero.
    EXPECT_EQ(slot->ItemsAmountValue()->GetText(), "0");
    EXPECT_EQ(slot->PurchaseButtons().size(), 2u);
    EXPECT_TRUE(slot->CashRoot()->ActiveSelf());
}

TEST(UIRootBuilder, TheStripIsDrawnLargerInALandscapeWindowAndStillSpansIt) {
    // The strip's screen rectangle, and a tab button's height on screen, per window shape.
    struct Seen {
        Engine::Rect strip;
        float tabHeight;
    };
    auto measure = [](int width, int height) {
        // The size has to be set before the UI is built. Everything measured is returned as plain
        // numbers, because the world and its objects are gone when the lambda ends.
        Engine::Application::SetScreenSize(width, height);
        TestWorld w;
        w.UseMemoryPrefs();
        UIRootObjects ui = BuildUIRoot(w, nullptr);
        ui.Controller->Initialize();
        UIController::ShowPanel(UIPanelType::GAMEPLAY_PANEL);
        w.RunFrames(2);
        auto corners = dynamic_cast<Engine::RectTransform*>(ui.Inventory->GetTransform())->GetWorldCorners();
        auto tab = dynamic_cast<Engine::RectTransform*>(ui.Inventory->Tabs().front().TabSection->GetTransform())
                       ->GetWorldCorners();
        return Seen{{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y},
                    tab[2].y - tab[0].y};
    };
    const Seen phone = measure(540, 960);
    const Seen wide = measure(1280, 720);
    // Restored before the checks, so a failing one can't leave later tests with the landscape
    // size.
    Engine::Application::SetScreenSize(1080, 1920);
    for (const auto& [seen, width, height] : {std::tuple{phone, 540.0f, 960.0f}, std::tuple{wide, 1280.0f, 720.0f}}) {
        SCOPED_TRACE(width);
        EXPECT_NEAR(seen.strip.x, 0, 0.5f) << "from the left edge";
        EXPECT_NEAR(seen.strip.width, width, 0.5f) << "to the right edge";
        // The reserve is in canvas units, and the canvas fits both windows by height, so height
        // over reference height turns it into pixels: a factor of 0.5 for the phone and 0.375 for
        // the wide window.
        EXPECT_NEAR(seen.strip.y, kBannerReserve * height / kUIReferenceResolution.y, 0.5f) << "on the banner's room";
    }
    // The canvas fits the landscape window by its height (720 of 1920 against 960 of 1920): the
    // strip is scaled up to make up part of the difference, so its tabs and cards read.
    const float canvasRatio = (720.0f / 1920.0f) / (960.0f / 1920.0f);
    // The ratio is 0.375 / 0.5 = 0.75, so without the extra scale the tabs would be a quarter
    // smaller in the wide window.
    EXPECT_NEAR(wide.tabHeight / phone.tabHeight, canvasRatio * kInventoryStripLandscapeScale, 0.01f);
    // The check above follows the constant and would still hold if it were 1. This one demands a
    // gain of more than a tenth.
    EXPECT_GT(wide.tabHeight, phone.tabHeight * canvasRatio * 1.1f) << "larger than the canvas alone draws it";
}
