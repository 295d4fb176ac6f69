#pragma once

#include <string>
#include <vector>

#include "game/meta/UIPlayerInventoryListItem.h"
#include "platform/engine/Engine.h"

namespace Game {

// The inventory strip: one slot per pop-it style toy of the shop's catalogue, sorted into tabs
// by the toy's kind. Rebuilt by Initialize each time the gameplay panel shows; every physics
// step it tells the slots whether a rewarded video is available.
class UIPlayerInventory : public Engine::Component {
public:
    // One tab: its button, its content (with the scroll view) and its look when selected.
    struct Tab {
        Engine::Ref<Engine::Transform> Icon;
        Engine::Ref<Engine::GameObject> TabSection;
        Engine::Ref<Engine::GameObject> Root;
        Engine::Ref<Engine::GameObject> ActiveImage;
        Engine::Ref<Engine::GameObject> InActiveImage;
        bool IsEnabledInTryToys = true;
    };

    // Scale of the selected tab's icon, and the time it takes to get there.
    static constexpr float kSelectedIconScale = 1.1f;
    static constexpr float kIconScaleDuration = 0.2f;
    // Preference key of the try-toys tutorial flag (needed while greater than 0, default 1).
    static constexpr std::string_view kTryToysTutorialKey = "IsNeedTutorial_POPITTRYGAME";

    // Raised with the content root of the tab that ShowTab makes visible.
    static Engine::Event<Engine::GameObject*>& OnTabRootVisible() { return _onTabRootVisible.Get(); }

    // ---- scene wiring ----
    Engine::Color SelectedTabColor() const { return _selectedTabColor; }
    void SetSelectedTabColor(Engine::Color c) { _selectedTabColor = c; }
    Engine::Color NotSelectedTabColor() const { return _notSelectedTabColor; }
    void SetNotSelectedTabColor(Engine::Color c) { _notSelectedTabColor = c; }
    // Name of the registered template copied once per slot; it must carry a list item.
    const std::string& ListItemTemplate() const { return _listItemTemplate; }
    void SetListItemTemplate(std::string name) { _listItemTemplate = std::move(name); }
    Engine::Transform* PopItsRoot() const { return _popItsRoot.Get(); }
    void SetPopItsRoot(Engine::Transform* t) { _popItsRoot = t; }
    Engine::Transform* SimpleDimpleRoot() const { return _simpleDimpleRoot.Get(); }
    void SetSimpleDimpleRoot(Engine::Transform* t) { _simpleDimpleRoot = t; }
    Engine::Transform* TechRoot() const { return _techRoot.Get(); }
    void SetTechRoot(Engine::Transform* t) { _techRoot = t; }
    Engine::Transform* SqueshesContentRoot() const { return _squeshesContentRoot.Get(); }
    void SetSqueshesContentRoot(Engine::Transform* t) { _squeshesContentRoot = t; }
    const std::vector<Tab>& Tabs() const { return _tabs; }
    void SetTabs(std::vector<Tab> tabs) { _tabs = std::move(tabs); }
    // When set, the strip initializes itself each time it is enabled and unsubscribes when
    // disabled (for a panel that does not call Initialize / DeInitialize itself).
    bool InitializeOnEnable() const { return _initializeOnEnable; }
    void SetInitializeOnEnable(bool v) { _initializeOnEnable = v; }

    // The slots made by the last Initialize, in catalogue order.
    const std::vector<Engine::Ref<UIPlayerInventoryListItem>>& ListItems() const { return _listItemInstance; }
    // The slot parent for a kind of toy; null for UNKNOWN.
    Engine::Transform* RootFor(ItemSortType sortType) const;

    // Destroys the old slots, initializes the shop when needed, makes one slot per pop-it style
    // catalogue toy under its kind's parent, shows the first tab and subscribes.
    void Initialize();
    void DeInitialize() { SubscribeEvents(false); }
    // Drag notifications, the current level's win and the shop's list changes.
    void SubscribeEvents(bool subscribe);
    // A toy left the strip: the tabs stop scrolling until the drag ends.
    void OnInventoryItemPicked(UIPlayerInventoryListItem* item);
    void OnInventoryItemDroped(UIPlayerInventoryListItem* item);
    // Shows the tab whose button is `tab` and hides the others.
    void ShowTab(Engine::GameObject* tab);
    // Hides the tabs that the current mode does not offer.
    void UpdateTabState();

    static bool IsPopItGameTutorialEnabled();
    static bool IsTradingGameTutorialEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void SetScrollingEnabled(bool enabled);
    void RefreshSlots();

    inline static Engine::Static<Engine::Event<Engine::GameObject*>> _onTabRootVisible{};

    Engine::Color _selectedTabColor = Engine::Color::White();
    Engine::Color _notSelectedTabColor = Engine::Color::White();
    std::string _listItemTemplate;
    Engine::Ref<Engine::Transform> _popItsRoot;
    Engine::Ref<Engine::Transform> _simpleDimpleRoot;
    Engine::Ref<Engine::Transform> _techRoot;
    Engine::Ref<Engine::Transform> _squeshesContentRoot;
    std::vector<Tab> _tabs;
    std::vector<Engine::Ref<UIPlayerInventoryListItem>> _listItemInstance;
    Engine::Ref<GameManager> _gm;
    bool _initializeOnEnable = false;
    Engine::Subscription _levelWinSubscription;
    Engine::Subscription _itemListSubscription;
    Engine::Subscription _itemPickedSubscription;
    Engine::Subscription _itemDropedSubscription;
};

}  // namespace Game
