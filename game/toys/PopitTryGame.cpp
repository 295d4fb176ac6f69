/*
 * Keeps the play area's toy in step with the inventory tabs and stores the tutorial flag. While
 * enabled, it listens for a tab becoming visible, picks a slot from it and passes that slot's item
 * to CreatePopit, which empties the spawn point before building the new toy.
 */
#include "game/toys/PopitTryGame.h"

#include "game/flow/GameManager.h"
#include "game/meta/ShopController.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/toys/ToyPlay.h"
#include "game/trading/PopItItemConfig.h"
#include "game/ui/UIController.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game {

int32_t PopitTryGame::IsTutorialNeeded() {
    return Engine::PlayerPrefs::GetInt(kTutorialKey, 1);
}

void PopitTryGame::SetIsTutorialNeeded(int32_t value) {
    Engine::PlayerPrefs::SetInt(kTutorialKey, value);
    Engine::PlayerPrefs::Save();
}

void PopitTryGame::Awake() {
    _instance = Engine::Ref<PopitTryGame>(this);
}

void PopitTryGame::OnDestroy() {
    // Clears the shared instance only if it is still this one, so destroying an older object does
    // not unregister a newer one.
    if (_instance.Get().Get() == this) _instance = Engine::Ref<PopitTryGame>();
}

void PopitTryGame::OnEnable() {
    Engine::Ref<PopitTryGame> self(this);
    _tabSubscription = UIPlayerInventory::OnTabRootVisible().Subscribe([self](Engine::GameObject* root) {
        if (PopitTryGame* game = self.Get()) game->OnTabsRootSelected(root);
    });
}

void PopitTryGame::OnDisable() {
    _tabSubscription.Reset();
}

void PopitTryGame::Init() {
    UIController::ShowPanel(UIPanelType::GAMEPLAY_PANEL);
    if (IsTutorialNeeded() > 0) OnTutorialNeeded().Invoke();
}

void PopitTryGame::OnTabsRootSelected(Engine::GameObject* root) {
    GameManager* manager = GameManager::Instance();
    if (!root || !manager || manager->CurrentGameMode() != GameModeType::TRYTOYS) return;
    std::vector<UIPlayerInventoryListItem*> slots = root->GetComponentsInChildren<UIPlayerInventoryListItem>(true);
    if (slots.empty()) return;
    ShopController* shop = manager->ShopController();
    UIPlayerInventoryListItem* chosen = nullptr;
    for (UIPlayerInventoryListItem* slot : slots) {
        const ShopItemPtr& item = slot->ShopItemEntry();
        // Slots without an item are passed over. Without a shop no slot counts as owned, and the
        // first one is used.
        if (item && shop && shop->OwnedCount(item->Name) > 0) {
            chosen = slot;
            break;
        }
    }
    if (!chosen) chosen = slots.front();
    // If the chosen slot has no item, the toy already on the spawn point stays.
    if (chosen->ShopItemEntry()) CreatePopit(chosen->ShopItemEntry());
}

void PopitTryGame::CreatePopit(const ShopItemPtr& shopItem) {
    // Runs before the checks, so picking an item that has no playable model still removes the
    // previous toy.
    ClearAll();
    Engine::Transform* spawn = _spawnPoint.Get();
    const PopItItemConfig* config = shopItem ? shopItem->PopItConfig() : nullptr;
    if (!spawn || !config || config->PlayableTemplateName.empty()) {
        ToyPlay::Trace("toy_picked", {{"toy", shopItem ? shopItem->Name : ""}, {"playable", false}});
        return;
    }
    // Created as a child of the spawn point, which is how ClearAll finds it later.
    Engine::GameObject* toy = GetWorld().Instantiate(config->PlayableTemplateName, spawn);
    if (!toy) {
        Engine::Debug::LogError("PopitTryGame: no playable template '" + config->PlayableTemplateName + "'");
        return;
    }
    toy->SetName(shopItem->Name);  // scripts address the toy by its name
    _playerable = toy;
    _selectedItem = shopItem;
    ToyPlay::Trace("toy_picked", {{"toy", shopItem->Name}, {"playable", true}});
    // Raised last, so listeners can already read the new toy and the selected item.
    _onItemSelect.Invoke();
}

void PopitTryGame::ClearAll() {
    Engine::Transform* spawn = _spawnPoint.Get();
    if (!spawn) return;
    // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
    for (Engine::Transform* child : std::vector<Engine::Transform*>(spawn->Children()))
        GetWorld().Destroy(child->GetGameObject());
    _playerable = {};
}

}  // namespace Game
