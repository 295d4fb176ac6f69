#pragma once

#include <string>
#include <vector>

#include "game/meta/NamedTable.h"
#include "game/meta/ShopItemConfig.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace Game {

struct LevelConfig;
class Item;
class ItemCell;

// One owned toy for a cell of the strip: the toy's template and shop entry, and how many of
// it the player owns.
struct ItemCellEntry {
    std::string TemplateName;
    ShopItemPtr ShopItem;
    int32_t Count = 0;
};

// An older strip of 3D toy copies: one cell per owned pop-it toy, each holding a live copy
// that the player can pick up and drop onto the table. Scrolling stops while a copy is held.
class ItemScrollBarPanelUI : public Engine::Component {
public:
    void SetItemsHolder(Engine::Transform* holder) { _itemsHolder = holder; }
    // The world template a cell is made from (it must carry an ItemCell).
    void SetItemCellTemplate(std::string templateName) { _itemCellTemplate = std::move(templateName); }
    void SetScrollRect(Engine::ScrollRect* scrollRect) { _scrollRect = scrollRect; }
    Engine::ScrollRect* ScrollRect() const { return _scrollRect.Get(); }
    bool IsHideForRecorder() const { return _isHideForRecorder; }
    const std::vector<Engine::Ref<ItemCell>>& Cells() const { return _cells; }

    // A cell for every owned toy of the shop controller whose configuration is a pop-it
    // configuration, in the order of the owned counts. The level is not used.
    void Init(const LevelConfig& levelConfig);
    // The same from explicit owned counts and catalogue (by toy name).
    void Init(const NamedTable<int32_t>& owned, const NamedTable<ShopItemPtr>& catalogue);

    // Scrolling is on exactly when the panel is not fixed (a copy is being held).
    void SetIsFixPanel(bool isFix, Item* item);
    // Shows or hides the strip, unless it was hidden for the recorder.
    void SetActiveState(bool isActive);
    // Hides the strip for good (screen recordings without it).
    void HideForRecorder();

private:
    Engine::Ref<Engine::Transform> _itemsHolder;
    std::string _itemCellTemplate;
    Engine::Ref<Engine::ScrollRect> _scrollRect;
    bool _isHideForRecorder = false;
    std::vector<Engine::Ref<ItemCell>> _cells;
};

// One cell of the strip: a live copy of its toy under _itemHolder and a count badge.
class ItemCell : public Engine::Component {
public:
    static constexpr float kGrowDuration = 0.25f;
    static constexpr float kReturnDuration = 0.2f;
    static constexpr float kShrinkDuration = 0.2f;

    void SetNumberOfItems(Engine::Text* text) { _numberOfItems = text; }
    void SetNumberOfItemsPanel(Engine::GameObject* panel) { _numberOfItemsPanel = panel; }
    void SetItemHolder(Engine::Transform* holder) { _itemHolder = holder; }

    Engine::Text* NumberOfItems() const { return _numberOfItems.Get(); }
    Engine::GameObject* NumberOfItemsPanel() const { return _numberOfItemsPanel.Get(); }
    Engine::Transform* ItemHolder() const { return _itemHolder.Get(); }
    Item* CurrentItem() const { return _currentItem.Get(); }
    int32_t CurrentItemsCount() const { return _currentItemsCount; }
    Engine::Vector3 ItemSpawnPos() const { return _itemSpawnPos; }
    Engine::Vector3 ItemSpawnRot() const { return _itemSpawnRot; }

    void Init(const ItemCellEntry& itemsInventory, ItemScrollBarPanelUI* panel);
    // The count goes down by one; at 1 or less the cell shrinks away and switches off, else a
    // new copy takes the dropped one's place.
    void UpdateCell();

private:
    void SpawnItem();
    void UpdateBadge();
    void OnItemPickUp(Item& item);
    void OnItemDrop(Item& item);
    void OnItemDropOnScrollBar(Item& item);

    Engine::Ref<Engine::Text> _numberOfItems;
    Engine::Ref<Engine::GameObject> _numberOfItemsPanel;
    Engine::Ref<Engine::Transform> _itemHolder;
    ItemCellEntry _cellItemToSpawn;
    Engine::Ref<Item> _currentItem;
    int32_t _currentItemsCount = 0;
    Engine::Ref<ItemScrollBarPanelUI> _itemScrollBarPanelUI;
    bool _isDragItem = false;
    Engine::Vector3 _itemSpawnPos{};
    Engine::Vector3 _itemSpawnRot{};
    std::vector<Engine::Subscription> _itemSubscriptions;
    Engine::Tween _shrinkTween;
};

}  // namespace Game
