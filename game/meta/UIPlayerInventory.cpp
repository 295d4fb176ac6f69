/*
 * Fills the inventory strip with one slot per pop-it style toy of the shop, sorted into tabs by
 * toy kind, and keeps slots and tabs current. Initialize readies the shop if it can, builds the
 * slots, opens the first tab and subscribes last. From then on events drive the strip: drags
 * freeze scrolling, a won level updates the tabs and a changed toy list redraws the slots.
 * FixedUpdate passes the rewarded-video state to the slots. _listItemInstance is the shared list
 * that both kinds of refresh walk.
 */
#include "game/meta/UIPlayerInventory.h"

#include "game/trading/UIOnStartDrag.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/foundation/TransformEx.h"
#include "game/meta/ShopController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScrollRect.h"

namespace Game {

namespace {

// Objects already in the wanted state are left alone, so repeated tab updates cause no needless
// switching.
void SetActiveIfSet(Engine::GameObject* go, bool active) {
    if (go && go->ActiveSelf() != active) go->SetActive(active);
}

// The game manager's shop, else one in the scene; never creates one.
ShopController* ShopOf(GameManager* gm) {
    if (gm && gm->ShopController()) return gm->ShopController();
    return Engine::World::Current().FindObjectOfType<ShopController>(true);
}

}  // namespace

// Null means the kind has no tab or its root is not wired; Initialize then skips the toy with a
// warning.
Engine::Transform* UIPlayerInventory::RootFor(ItemSortType sortType) const {
    switch (sortType) {
        case ItemSortType::SQUSH:
            return _squeshesContentRoot.Get();
        case ItemSortType::POPIT:
            return _popItsRoot.Get();
        case ItemSortType::SIMPLEDIMPLE:
            return _simpleDimpleRoot.Get();
        case ItemSortType::TECH:
            return _techRoot.Get();
        default:
            return nullptr;
    }
}

// Can run again on each enable, so the old slots and their list are cleared before new ones are
// made.
void UIPlayerInventory::Initialize() {
    for (Engine::Transform* root :
         {_popItsRoot.Get(), _simpleDimpleRoot.Get(), _techRoot.Get(), _squeshesContentRoot.Get()})
        if (root) TransformEx::Clear(root);

    _gm = GameManager::Instance();
    ShopController* shop = ShopOf(_gm.Get());
    if (shop && !shop->IsInitialized()) {
        // While the scene is still being built there is no profile yet: the shop is left for
        // the game manager, and the strip fills itself when its panel next shows.
        PlayerProfileSystem* profile = _gm ? _gm->ProfileSystem() : shop->ProfileSystem();
        if (profile) {
            // The saved progress is loaded before the shop is initialized from that profile.
            profile->LoadProgress();
            shop->Initialize(profile);
        }
    }

    _listItemInstance.clear();
    if (shop) {
        Engine::World& world = GetWorld();
        for (const auto& [name, item] : shop->ShopItemsPool()) {
            const PopItItemConfig* config = item ? item->PopItConfig() : nullptr;
            // Toys whose configuration is missing or of another type get no slot.
            if (!config) continue;
            Engine::Transform* parent = RootFor(config->ItemType);
            if (!parent) {
                // No tab shows this kind: a slot would float outside the strip.
                Engine::Debug::LogWarning("UIPlayerInventory: no slot parent for '" + name + "'");
                continue;
            }
            Engine::GameObject* go = world.Instantiate(_listItemTemplate, parent);
            auto* slot = go ? go->GetComponent<UIPlayerInventoryListItem>() : nullptr;
            if (!slot) {
                // The object was made but has no slot component, so it is removed instead of being
                // left in the tab.
                if (go) world.Destroy(go);
                Engine::Debug::LogError("UIPlayerInventory: template '" + _listItemTemplate +
                                        "' makes no inventory slot");
                // Every slot comes from the same template, so the remaining toys would fail the
                // same way.
                break;
            }
            go->SetName(name);  // scripts and the trace address a slot by its toy
            slot->Init(item);
            _listItemInstance.emplace_back(slot);
        }
    }

    if (!_tabs.empty()) ShowTab(_tabs.front().TabSection.Get());
    // Runs after ShowTab because it may have to hide the section or root that was just opened.
    UpdateTabState();
    SubscribeEvents(true);
}

// Dropping the old subscriptions first means a second call does not make handlers run twice; with
// false, that is all it does.
void UIPlayerInventory::SubscribeEvents(bool subscribe) {
    _levelWinSubscription.Reset();
    _itemListSubscription.Reset();
    _itemPickedSubscription.Reset();
    _itemDropedSubscription.Reset();
    if (!subscribe) return;
    Engine::Ref<UIPlayerInventory> self(this);
    _itemPickedSubscription =
        UIOnStartDrag::OnItemPicked().Subscribe([self](UIPlayerInventoryListItem* item) {
            if (UIPlayerInventory* inventory = self.Get()) inventory->OnInventoryItemPicked(item);
        });
    _itemDropedSubscription =
        UIOnStartDrag::OnItemDroped().Subscribe([self](UIPlayerInventoryListItem* item) {
            if (UIPlayerInventory* inventory = self.Get()) inventory->OnInventoryItemDroped(item);
        });
    // The win handler is tied to the level current at this moment, so a later level needs a new
    // subscription. With no level, or one of another type, there is none.
    if (auto* level = dynamic_cast<Level*>(_gm ? _gm->CurrentLevel() : nullptr)) {
        _levelWinSubscription = level->OnLevelWin().Subscribe([self] {
            if (UIPlayerInventory* inventory = self.Get()) inventory->UpdateTabState();
        });
    }
    // Toys also come and go outside the slots (trades, a failed level returning the table's
    // toys): every slot shows the new counts.
    if (ShopController* shop = ShopOf(_gm.Get())) {
        _itemListSubscription =
            shop->OnItemListChanged().Subscribe([self](const ShopController::OwnedItems&) {
                if (UIPlayerInventory* inventory = self.Get()) inventory->RefreshSlots();
            });
    }
}

void UIPlayerInventory::RefreshSlots() {
    for (const Engine::Ref<UIPlayerInventoryListItem>& slot : _listItemInstance)
        if (UIPlayerInventoryListItem* s = slot.Get()) s->UpdateView();
}

// Covers the tabs that are hidden too, so none is left frozen if the visible tab changes during a
// drag.
void UIPlayerInventory::SetScrollingEnabled(bool enabled) {
    for (const Tab& tab : _tabs)
        if (Engine::GameObject* root = tab.Root.Get())
            if (auto* scroll = root->GetComponent<Engine::ScrollRect>()) scroll->SetEnabled(enabled);
}

void UIPlayerInventory::OnInventoryItemPicked(UIPlayerInventoryListItem* item) {
    (void)item;
    // Keeps the list from scrolling under the toy being dragged; the drop must follow to switch it
    // back on.
    SetScrollingEnabled(false);
}

void UIPlayerInventory::OnInventoryItemDroped(UIPlayerInventoryListItem* item) {
    (void)item;
    SetScrollingEnabled(true);
}

// Takes a tab's TabSection, not its Root. An object that matches no tab closes every root and
// raises no event.
void UIPlayerInventory::ShowTab(Engine::GameObject* tab) {
    for (const Tab& t : _tabs) {
        const bool selected = t.TabSection.Get() == tab;
        SetActiveIfSet(t.Root.Get(), selected);
        SetActiveIfSet(t.ActiveImage.Get(), selected);
        SetActiveIfSet(t.InActiveImage.Get(), !selected);
        if (Engine::Transform* icon = t.Icon.Get()) {
            // Ends a scale still running from the last switch, which would otherwise compete with
            // the new one for the icon's size.
            Engine::Tweens::KillTweensOf(icon);
            Engine::Tweens::Scale(icon, selected ? kSelectedIconScale : 1.0f, kIconScaleDuration);
        }
    }
    // A separate pass, so listeners are told only after all tabs have been switched.
    for (const Tab& t : _tabs)
        if (t.TabSection.Get() == tab) OnTabRootVisible().Invoke(t.Root.Get());
}

// In TRYTOYS mode the disallowed tabs lose both section and root, and the tutorial rule is
// skipped. In other modes all sections are shown or hidden together, while the open root stays as
// it is.
void UIPlayerInventory::UpdateTabState() {
    GameManager* gm = _gm.Get();
    if (gm && gm->CurrentGameMode() == GameModeType::TRYTOYS) {
        for (const Tab& tab : _tabs) {
            if (tab.IsEnabledInTryToys) continue;
            SetActiveIfSet(tab.TabSection.Get(), false);
            SetActiveIfSet(tab.Root.Get(), false);
        }
        return;
    }
    const bool tabsOn = !IsTradingGameTutorialEnabled();
    for (const Tab& tab : _tabs) SetActiveIfSet(tab.TabSection.Get(), tabsOn);
}

bool UIPlayerInventory::IsPopItGameTutorialEnabled() {
    // The default of 1 makes a player with no stored value count as still needing the tutorial.
    return Engine::PlayerPrefs::GetInt(kTryToysTutorialKey, 1) > 0;
}

bool UIPlayerInventory::IsTradingGameTutorialEnabled() {
    return Level::IsTutorialNeeded() > 0;
}

// With _initializeOnEnable off, showing the panel builds nothing and Initialize has to be called
// from elsewhere.
void UIPlayerInventory::OnEnable() {
    if (_initializeOnEnable) Initialize();
}

void UIPlayerInventory::OnDisable() {
    if (_initializeOnEnable) DeInitialize();
}

void UIPlayerInventory::FixedUpdate() {
    // Asked once per tick and shared, so all slots act on the same answer.
    const bool hasReward = ShopController::IsCanShowRewarded(ShopController::kInventoryItemPlacement);
    for (const Engine::Ref<UIPlayerInventoryListItem>& slot : _listItemInstance)
        if (UIPlayerInventoryListItem* s = slot.Get()) s->UpdateState(hasReward);
}

}  // namespace Game
