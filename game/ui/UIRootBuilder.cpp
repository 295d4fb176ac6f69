#include "game/ui/UIRootBuilder.h"

#include <iterator>
#include <string>

#include "game/trading/UIOnStartDrag.h"
#include "game/ui/GameplayPanelBuilder.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/UIBadTradePanel.h"
#include "game/ui/UIGameManager.h"
#include "game/ui/UIGamePlayPanel.h"
#include "game/ui/Localization.h"
#include "game/ui/UILayout.h"
#include "game/ui/UIStageCompletePanel.h"
#include "game/ui/UIStageFailedPanel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

using Engine::Color;
using Engine::GameObject;
using UILayout::AddButton;
using UILayout::AddImage;
using UILayout::AddLabel;
using UILayout::Element;
using UILayout::Fill;
using UILayout::Localize;

struct PanelLook {
    Color background;
    bool blocksTouches;
};

// Menu and gameplay panels leave the 3D scene visible and touchable; the result and upgrade
// panels dim it and take the touches.
constexpr PanelLook kSeeThrough{Color(0, 0, 0, 0), false};
constexpr PanelLook kDimmed{Color(0, 0, 0, 0.6f), true};

template <class T>
UIPanel* AddPanel(GameObject* go) {
    return go->AddComponent<T>();
}

// One row per panel type, in the order of the enumeration (UNKNOWN has no panel): the component
// that serves the type and the look of its background. A new panel type is one row here; its
// own content is built next to the others (game/ui/*Builder.cpp).
struct PanelKind {
    UIPanelType type;
    UIPanel* (*addComponent)(GameObject*);
    PanelLook look;
};

constexpr PanelKind kPanelKinds[] = {
    {UIPanelType::MAIN_MENU_PANEL, &AddPanel<UIMainMenuPanel>, kSeeThrough},
    {UIPanelType::STAGE_FAILED_PANEL, &AddPanel<UIStageFailedPanel>, kDimmed},
    {UIPanelType::STAGE_COMPLETE_PANEL, &AddPanel<UIStageCompletePanel>, kDimmed},
    {UIPanelType::LEVEL_COMPLETE_PANEL, &AddPanel<UILevelCompletePanel>, kDimmed},
    {UIPanelType::LEVEL_FAILED_PANEL, &AddPanel<UILevelFailedPanel>, kDimmed},
    {UIPanelType::GIFT_PANEL, &AddPanel<UIPanel>, kDimmed},
    {UIPanelType::GAMEPLAY_PANEL, &AddPanel<UIGamePlayPanel>, kSeeThrough},
    {UIPanelType::BAD_TRADE_PANEL, &AddPanel<UIBadTradePanel>, kDimmed},
    {UIPanelType::ROOM_UPGRADE_PANEL, &AddPanel<UIPanel>, kSeeThrough},  // the home itself is the view
};

constexpr bool HasOneRowPerPanelTypeInOrder() {
    if (std::size(kPanelKinds) != kUIPanelTypeCount - 1) return false;
    for (size_t i = 0; i < std::size(kPanelKinds); ++i)
        if (static_cast<size_t>(kPanelKinds[i].type) != i + 1) return false;
    return true;
}
static_assert(HasOneRowPerPanelTypeInOrder(),
              "kPanelKinds needs one row per UIPanelType after UNKNOWN, in the enumeration's order");

}  // namespace

void ConfigureCanvasScaler(Engine::CanvasScaler& scaler) {
    scaler.SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution(kUIReferenceResolution);
    scaler.SetScreenMatchMode(Engine::ScreenMatchMode::Expand);
}

UIRootObjects BuildUIRoot(Engine::World& world, Engine::Transform* parent) {
    Engine::World::BuildScope scope(world);
    UIRootObjects out;

    GameObject* canvasGo = Engine::UI::CreateObject("UI Canvas", parent);
    auto* canvas = canvasGo->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    ConfigureCanvasScaler(*canvasGo->AddComponent<Engine::CanvasScaler>());
    auto* raycaster = canvasGo->AddComponent<Engine::GraphicRaycaster>();
    out.Canvas = canvasGo;

    GameObject* eventsGo = world.CreateGameObject("EventSystem", parent);
    out.EventSystem = eventsGo->AddComponent<Engine::EventSystem>();

    GameObject* controllerGo = Fill("UIController", canvasGo->GetTransform());
    auto* controller = controllerGo->AddComponent<UIController>();
    controllerGo->AddComponent<UIGameManager>();
    // The drag of toys out of the inventory strip hits the strip through the canvas raycaster.
    controllerGo->AddComponent<UIOnStartDrag>()->SetRaycaster(raycaster);
    out.Controller = controller;

    // Panels first, so that the overlays below draw on top of them.
    GameObject* rootGo = Fill("UIRoot", controllerGo->GetTransform());
    controller->SetUIRoot(Engine::UI::Rect(rootGo));

    for (const PanelKind& kind : kPanelKinds) {
        const UIPanelType type = kind.type;
        GameObject* panelGo = Fill(ToString(type), rootGo->GetTransform());
        UIPanel* panel = kind.addComponent(panelGo);
        panel->SetPanelType(type);
        GameObject* visual = Fill("Root", panelGo->GetTransform());
        AddImage(visual, "panel_background", kind.look.background, kind.look.blocksTouches);
        panel->SetRoot(Engine::UI::Rect(visual));
        out.Panels[type] = panel;
    }

    auto* mainMenu = static_cast<UIMainMenuPanel*>(out.Panels[UIPanelType::MAIN_MENU_PANEL].Get());
    out.MainMenu = mainMenu;
    Engine::Transform* menuRoot = mainMenu->Root();
    Engine::Ref<UIMainMenuPanel> menuRef(mainMenu);
    Engine::Button* start = AddButton("StartButton", menuRoot, {0.5f, 0}, {0, 360}, {640, 220}, "PLAY");
    Localize(start, "play");
    start->OnClick().SubscribeForever([menuRef] {
        if (UIMainMenuPanel* menu = menuRef.Get()) menu->G_Start();
    });
    out.StartButton = start;
    // The game's name and the level to play, each on a plate of its own over the room.
    GameObject* title = Element("Title", menuRoot, {0.5f, 1}, {0, -560}, {760, 200});
    AddImage(title, "button", Color(0.98f, 0.45f, 0.66f, 1));
    Localize(AddLabel("Text", title->GetTransform(), "ToyBarter", 120), "game_title");
    GameObject* levelPlate = Element("LevelPlate", menuRoot, {0.5f, 1}, {0, -730}, {520, 110});
    AddImage(levelPlate, "button", Color(0.2f, 0.16f, 0.36f, 0.9f));
    mainMenu->SetLevelText(AddLabel("Text", levelPlate->GetTransform(), "LEVEL 1", 56));
    Engine::Button* upgrade =
        AddButton("RoomUpgradeButton", menuRoot, {1, 1}, {-180, -300}, {240, 240}, "UPGRADE", 34);
    Localize(upgrade, "upgrade");
    upgrade->OnClick().SubscribeForever([menuRef] {
        if (UIMainMenuPanel* menu = menuRef.Get()) menu->G_RoomUpgrade();
    });
    mainMenu->SetRoomUpgradeButton(upgrade->GetGameObject());
    out.RoomUpgradeButton = upgrade;
    // The room indicators float over the home in the room-upgrade view, which closes back to
    // the menu.
    Engine::Transform* homeRoot = out.Panels[UIPanelType::ROOM_UPGRADE_PANEL]->Root();
    GameObject* items = Fill("ItemsContainer", homeRoot);
    mainMenu->SetItemsContainer(Engine::UI::Rect(items));
    Engine::Button* closeHome = AddButton("CloseButton", homeRoot, {0.5f, 0}, {0, 200}, {480, 150}, "CLOSE", 60);
    Localize(closeHome, "close");
    closeHome->OnClick().SubscribeForever([] { UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL); });
    out.HomeCloseButton = closeHome;

    out.Inventory = BuildInventoryStrip(world, out.Panels[UIPanelType::GAMEPLAY_PANEL]->Root());
    out.Results = BuildResultPanels(world, controllerGo->GetTransform(), out.Panels);
    BuildGameplayPanels(world, out);

    std::vector<SystemLanguage> languages;
    if (const Localization* texts = world.FindObjectOfType<Localization>())
        languages = texts->Config().SupportedLanguages;
    // The settings window belongs to the menu and covers it while open.
    out.Settings = BuildSettingsPanel(menuRoot, menuRoot, languages);

    // Cover while an ad loads or plays: takes every touch, off until the ads manager needs it.
    GameObject* loadAds = Fill("UILoadAdsPanel", controllerGo->GetTransform());
    AddImage(loadAds, "panel_background", Color(0, 0, 0, 0.75f), true);
    Localize(AddLabel("Label", loadAds->GetTransform(), "Loading...", 72), "loading");
    loadAds->SetActive(false);
    controller->SetUILoadAdsPanel(loadAds);
    out.LoadAdsPanel = loadAds;

    // The fade overlay sits on top of everything and never takes touches.
    GameObject* fadeGo = Fill("FadePanel", controllerGo->GetTransform());
    auto* fadeImage = AddImage(fadeGo, "", Color(0, 0, 0, 0), false);
    auto* fade = fadeGo->AddComponent<UiFadePanel>();
    fade->SetFadeImage(fadeImage);
    controller->SetFadePanel(fade);
    out.FadePanel = fade;

    return out;
}

}  // namespace Game
