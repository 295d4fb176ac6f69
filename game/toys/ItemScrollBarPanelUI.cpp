/*
 * Fills a strip with one cell per owned pop-it style toy and keeps one live copy in each cell for
 * the player to drag out. The panel creates the cells from the owned counts, and each cell spawns
 * its copy and listens to that copy's pick-up and drop events. Picking up locks the strip's
 * scrolling. A drop elsewhere uses up one unit and brings the next copy or shrinks the cell away,
 * while a drop back on the strip returns the same copy with the count unchanged.
 */
#include "game/toys/ItemScrollBarPanelUI.h"

#include "game/meta/ShopController.h"
#include "game/trading/Item.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tweens.h"

namespace Game {

// ---- the strip ----

void ItemScrollBarPanelUI::Init(const LevelConfig& levelConfig) {
    (void)levelConfig;
    ShopController* shop = ShopController::Instance();
    if (!shop) {
        Engine::Debug::LogWarning("ItemScrollBarPanelUI: no shop controller, the strip stays empty");
        return;
    }
    Init(shop->PlayerItems(), shop->ShopItemsPool());
}

void ItemScrollBarPanelUI::Init(const NamedTable<int32_t>& owned, const NamedTable<ShopItemPtr>& catalogue) {
    Engine::Transform* holder = _itemsHolder.Get();
    for (const auto& [name, count] : owned) {
        const ShopItemPtr* entry = catalogue.Find(name);
        // An owned name with no catalogue entry gets no cell, and neither does a toy without a
        // pop-it config; the loop goes on with the next one.
        if (!entry || !*entry) continue;
        const PopItItemConfig* config = (*entry)->PopItConfig();
        if (!config) continue;
        Engine::GameObject* go = GetWorld().Instantiate(_itemCellTemplate, holder);
        ItemCell* cell = go ? go->GetComponent<ItemCell>() : nullptr;
        // Every cell comes from this one template, so the first failure ends the whole fill rather
        // than repeating the error for each toy.
        if (!cell) {
            Engine::Debug::LogError("ItemScrollBarPanelUI: cell template '" + _itemCellTemplate +
                                    "' does not make an ItemCell");
            if (go) GetWorld().Destroy(go);
            return;
        }
        _cells.emplace_back(cell);
        cell->Init({config->TemplateName, *entry, count}, this);
    }
}

void ItemScrollBarPanelUI::SetIsFixPanel(bool isFix, Item* item) {
    (void)item;
    if (Engine::ScrollRect* scroll = _scrollRect.Get()) scroll->SetEnabled(!isFix);
}

void ItemScrollBarPanelUI::SetActiveState(bool isActive) {
    // Once the strip is hidden for the recorder, later calls to show it are ignored.
    if (_isHideForRecorder) return;
    GetGameObject()->SetActive(isActive);
}

void ItemScrollBarPanelUI::HideForRecorder() {
    _isHideForRecorder = true;
    GetGameObject()->SetActive(false);
}

// ---- a cell ----

void ItemCell::Init(const ItemCellEntry& itemsInventory, ItemScrollBarPanelUI* panel) {
    _itemScrollBarPanelUI = panel;
    _cellItemToSpawn = itemsInventory;
    // The count includes the copy on display: with 3 owned, one toy is spawned and the badge reads
    // 3.
    _currentItemsCount = itemsInventory.Count;
    SpawnItem();
    UpdateBadge();
}

void ItemCell::SpawnItem() {
    Engine::Transform* holder = _itemHolder.Get();
    if (!holder) holder = GetTransform();
    Engine::GameObject* go = GetWorld().Instantiate(_cellItemToSpawn.TemplateName, holder);
    Item* item = go ? go->GetComponent<Item>() : nullptr;
    if (!item) {
        Engine::Debug::LogError("ItemCell: '" + _cellItemToSpawn.TemplateName + "' does not make a toy");
        if (go) GetWorld().Destroy(go);
        _currentItem = nullptr;
        return;
    }
    go->SetName(_cellItemToSpawn.TemplateName);
    Engine::Transform* t = go->GetTransform();
    // Read before the scale is zeroed, because it is the size the toy grows back to.
    const Engine::Vector3 scale = t->LocalScale();
    t->SetLocalScale(Engine::Vector3::Zero());
    Engine::Tweens::Scale(t, scale, kGrowDuration);
    // The strip's toys are the player's own.
    item->MarkIsPlayerItem(true);
    item->Init(_cellItemToSpawn.ShopItem);
    _itemSpawnPos = t->Position();
    _itemSpawnRot = t->EulerAngles();
    _currentItem = item;

    _itemSubscriptions.clear();
    // The handlers hold Refs and look them up on each event, so one that fires after the cell or
    // the toy is gone does nothing.
    Engine::Ref<ItemCell> self(this);
    Engine::Ref<Item> copy(item);
    _itemSubscriptions.push_back(item->OnPickUpItem().Subscribe([self, copy] {
        if (ItemCell* cell = self.Get(); cell && copy.Get()) cell->OnItemPickUp(*copy.Get());
    }));
    _itemSubscriptions.push_back(item->OnDropItem().Subscribe([self, copy] {
        if (ItemCell* cell = self.Get(); cell && copy.Get()) cell->OnItemDrop(*copy.Get());
    }));
    item->SetOnDropItemOnScrollBar([self](Item& dropped) {
        if (ItemCell* cell = self.Get()) cell->OnItemDropOnScrollBar(dropped);
    });
}

void ItemCell::OnItemPickUp(Item& item) {
    _isDragItem = true;
    if (ItemScrollBarPanelUI* panel = _itemScrollBarPanelUI.Get()) panel->SetIsFixPanel(true, &item);
}

void ItemCell::OnItemDrop(Item& item) {
    // Only the copy the cell holds counts: a copy already given away is on the table.
    if (&item != _currentItem.Get()) return;
    _isDragItem = false;
    if (ItemScrollBarPanelUI* panel = _itemScrollBarPanelUI.Get()) panel->SetIsFixPanel(false, &item);
    // Detached before the next copy is spawned: this toy may be picked up and dropped again on the
    // table, and that must neither lock the strip nor use up another unit.
    _itemSubscriptions.clear();
    item.SetOnDropItemOnScrollBar(nullptr);
    _currentItem = nullptr;
    UpdateCell();
}

void ItemCell::OnItemDropOnScrollBar(Item& item) {
    _isDragItem = false;
    Engine::Transform* t = item.GetTransform();
    Engine::Transform* holder = _itemHolder.Get() ? _itemHolder.Get() : GetTransform();
    Engine::Tweens::Rotate(t, _itemSpawnRot, kReturnDuration);
    Engine::Ref<ItemCell> self(this);
    Engine::Ref<Item> copy(&item);
    // The target is the holder's position read once, here. Scrolling stays locked until the toy
    // arrives, and only then is it parented to the holder again.
    Engine::Tweens::Move(t, holder->Position(), kReturnDuration).OnComplete([self, copy] {
        ItemCell* cell = self.Get();
        Item* back = copy.Get();
        if (!cell || !back) return;
        Engine::Transform* h = cell->_itemHolder.Get() ? cell->_itemHolder.Get() : cell->GetTransform();
        back->GetTransform()->SetParent(h);
        if (ItemScrollBarPanelUI* panel = cell->_itemScrollBarPanelUI.Get()) panel->SetIsFixPanel(false, back);
    });
}

void ItemCell::UpdateCell() {
    const int32_t before = _currentItemsCount;
    _currentItemsCount = before - 1;
    // Starting from 3, the first drop leaves 2 and spawns a copy with the badge at 2; the second
    // leaves 1 and spawns the last copy without a badge; the third leaves 0, so nothing is spawned
    // and the cell shrinks, then is deactivated rather than destroyed.
    if (before <= 1) {
        Engine::Ref<ItemCell> self(this);
        _shrinkTween = Engine::Tweens::Scale(GetTransform(), Engine::Vector3::Zero(), kShrinkDuration).OnComplete([self] {
            if (ItemCell* cell = self.Get()) cell->GetGameObject()->SetActive(false);
        });
        return;
    }
    SpawnItem();
    UpdateBadge();
}

void ItemCell::UpdateBadge() {
    if (Engine::Text* text = _numberOfItems.Get()) text->SetText(std::to_string(_currentItemsCount));
    if (Engine::GameObject* badge = _numberOfItemsPanel.Get()) badge->SetActive(_currentItemsCount >= 2);
}

}  // namespace Game
