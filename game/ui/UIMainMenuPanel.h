#pragma once

#include <vector>

#include "game/meta/HomeCustomizationSystemConfig.h"
#include "game/ui/UIPanel.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Game {

class UIHomeUnitHud;

// The main menu: the play button, the try-toys button and the room-upgrade button. The
// try-toys button stays hidden while the trading tutorial is still to be played, and each of the
// two side buttons while the system it opens is not in the game (GameFeatures).
class UIMainMenuPanel : public UIPanel {
public:
    Engine::GameObject* ToysButton() const { return _toysButton.Get(); }
    void SetToysButton(Engine::GameObject* go) { _toysButton = go; }
    Engine::GameObject* RoomUpgradeButton() const { return _roomUpgradeButton.Get(); }
    void SetRoomUpgradeButton(Engine::GameObject* go) { _roomUpgradeButton = go; }
    // The "LEVEL n" line under the game's title: the number of the level the play button starts.
    Engine::Text* LevelText() const { return _levelText.Get(); }
    void SetLevelText(Engine::Text* text) { _levelText = text; }
    // Writes the level line from the profile (its level index counts from 0, players from 1).
    void UpdateLevelText();
    Engine::RectTransform* ItemsContainer() const { return _itemsContainer.Get(); }
    void SetItemsContainer(Engine::RectTransform* rect) { _itemsContainer = rect; }
    // The home's units: their number tells when every indicator has registered.
    void SetHomeConfig(HomeCustomizationSystemConfig config) { _config = std::move(config); }
    // Called by each room indicator as it initialises; once all are there the view updates.
    void AddUnit(UIHomeUnitHud* item);
    size_t UnitItemCount() const { return _unitItems.size(); }
    // True between OnShow and OnHide.
    bool IsVisible() const { return _isVisible; }

    void OnShow() override;
    void OnHide() override;
    // The room indicators (UpdateAllItems). During the trading tutorial: the try-toys button
    // and every unfinished indicator off. Otherwise the profile is reloaded (a no-op once
    // loaded), each indicator offers a coin upgrade when affordable and is passive otherwise,
    // one unaffordable indicator at random offers a video upgrade, and the try-toys button and
    // the unfinished indicators are on. Either way the try-toys and room-upgrade buttons stay
    // off while their systems are not in the game.
    void UpdateView() override;
    void UpdateAllItems();

    // Play button: the main-menu camera flies to the trading table, then the game starts.
    void G_Start();
    // Room-upgrade button.
    void G_RoomUpgrade();

private:
    Engine::Ref<Engine::GameObject> _toysButton;
    Engine::Ref<Engine::Text> _levelText;
    Engine::Subscription _languageSubscription;
    Engine::Ref<Engine::GameObject> _roomUpgradeButton;
    Engine::Ref<Engine::RectTransform> _itemsContainer;
    std::vector<Engine::Ref<UIHomeUnitHud>> _unitItems;
    HomeCustomizationSystemConfig _config;
    bool _isVisible = false;
};

}  // namespace Game
