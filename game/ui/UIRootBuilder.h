#pragma once

#include <map>

#include "game/meta/UIPlayerInventory.h"
#include "game/ui/ResultPanelsBuilder.h"
#include "game/ui/SettingsPanelBuilder.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenuPanel.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UIPanelType.h"
#include "game/ui/UiFadePanel.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace Game {

// What BuildUIRoot made, for the scene builder that wires it to the rest of the game.
struct UIRootObjects {
    Engine::Ref<Engine::GameObject> Canvas;
    Engine::Ref<Engine::EventSystem> EventSystem;
    Engine::Ref<UIController> Controller;
    Engine::Ref<UiFadePanel> FadePanel;
    Engine::Ref<Engine::GameObject> LoadAdsPanel;
    // One panel per type other than UNKNOWN.
    std::map<UIPanelType, Engine::Ref<UIPanel>> Panels;
    Engine::Ref<UIMainMenuPanel> MainMenu;
    Engine::Ref<Engine::Button> StartButton;
    Engine::Ref<Engine::Button> RoomUpgradeButton;
    // The room-upgrade view's way back to the menu.
    Engine::Ref<Engine::Button> HomeCloseButton;
    // The settings window and the main-menu button that opens it.
    SettingsPanelObjects Settings;
    // The inventory strip along the bottom of the gameplay panel.
    Engine::Ref<UIPlayerInventory> Inventory;
    // The result panels' contents, the coin counter and the reward effects.
    ResultPanelsObjects Results;
};

// Reference resolution of the interface (portrait phone).
inline constexpr Engine::Vector2 kUIReferenceResolution{1080, 1920};

// Scales a canvas with the screen from the reference resolution, expanding: the canvas is never
// smaller than the reference in either direction, so every panel laid out for the reference
// rectangle stays whole on any screen shape (portrait phones, tablets, landscape windows); the
// spare length of the longer side goes to the stretched elements.
void ConfigureCanvasScaler(Engine::CanvasScaler& scaler);

// Builds the interface root below parent (or at the top level when parent is null): a
// screen-space overlay canvas scaled with the screen size, an event system, the UI controller
// with its fade overlay and loading-ad cover, and one full-screen panel per UIPanelType (the
// gameplay panel with the inventory strip along its bottom). The
// controller is not initialised here: the game manager does that when it wakes.
UIRootObjects BuildUIRoot(Engine::World& world, Engine::Transform* parent = nullptr);

}  // namespace Game
