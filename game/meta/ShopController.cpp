#include "game/meta/ShopController.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game {

namespace {

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string RewardedCountKey(const ShopItemConfig& shopItem) {
    return std::string(ShopController::kRewardedCountKeyPrefix) + shopItem.Name;
}

}  // namespace

PlayerData* ShopController::Record() const {
    PlayerProfileSystem* system = _profileSystem.Get();
    return system ? system->PlayerProfile() : nullptr;
}

Game::PlayerInventory* ShopController::CurrentPlayerInventory() const {
    PlayerData* record = _isInitialized ? Record() : nullptr;
    return record ? &record->PlayerInventory : nullptr;
}

int32_t ShopController::OwnedCount(std::string_view itemName) const {
    const int32_t* count = _playerItems.Find(itemName);
    return count ? *count : 0;
}

void ShopController::AddBotItem(const std::string& name) {
    if (!ContainsName(_botItems, name)) _botItems.push_back(name);
}

void ShopController::Initialize(PlayerProfileSystem* profileSystem) {
    _profileSystem = profileSystem;
    if (_isInitialized) return;
    if (profileSystem && !profileSystem->IsLoaded()) profileSystem->LoadProgress();
    PlayerData* record = Record();
    if (!record) {
        Engine::Debug::LogError("ShopController: no player profile; the shop is not initialized");
        return;
    }

    Game::PlayerInventory& inventory = record->PlayerInventory;
    _shopItemsPool.Clear();
    _itemsPool.Clear();
    _playerItems.Clear();

    if (inventory.PlayerItems.empty()) {
        for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection)
            if (entry.Item) inventory.PlayerItems.push_back({entry.Item->Name, entry.Amount});
    }

    std::vector<std::string> unlocked = inventory.UnlockedItems;
    for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection)
        if (entry.Item && !ContainsName(unlocked, entry.Item->Name)) unlocked.push_back(entry.Item->Name);

    for (const PlayerCollection& entry : _shopConfig.DefaultBotCollection)
        if (entry.Item) AddBotItem(entry.Item->Name);

    for (const InventoryData& entry : inventory.PlayerItems) {
        _playerItems.Set(entry.ShopItemName, entry.Amount);
        AddBotItem(entry.ShopItemName);
    }

    inventory.UnlockedItems = std::move(unlocked);

    // Free toys are handed out on the first run of an installation only, on every page.
    const bool firstFilling = Engine::PlayerPrefs::GetInt(kFirstCollectionFillingKey, 1) == 1;
    bool sawToy = false;
    for (const ShopPageSettings& page : _shopConfig.ShopPages) {
        for (const ShopItemPtr& item : page.ShopItems) {
            if (!item) continue;
            sawToy = true;
            _shopItemsPool.TryAdd(item->Name, item);
            if (item->ItemConfig) _itemsPool.TryAdd(item->ItemConfig->Name, item);
            const bool handedOut = !item->IsRewarded && (item->IsFree || item->Price == 0);
            if (firstFilling && handedOut && !_playerItems.Contains(item->Name))
                AddItemToPlayer(item.get(), item->AmountPerPurchase);
        }
    }
    if (firstFilling && sawToy) {
        Engine::PlayerPrefs::SetInt(kFirstCollectionFillingKey, 0);
        Engine::PlayerPrefs::Save();
    }

    _isInitialized = true;
}

void ShopController::AddItemToPlayer(const ShopItemConfig* shopItem, int32_t amount) {
    if (!shopItem) return;
    PlayerData* record = Record();
    if (!record) {
        Engine::Debug::LogWarning("ShopController: no player profile; '" + shopItem->Name + "' not changed");
        return;
    }
    const std::string& name = shopItem->Name;
    if (int32_t* count = _playerItems.Find(name)) {
        const int64_t sum = static_cast<int64_t>(*count) + amount;
        if (sum <= 0)
            _playerItems.Remove(name);
        else
            *count = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    } else if (amount > 0) {
        _playerItems.Set(name, amount);
    } else {
        // Nothing to take: a negative count would read as owned and break the next additions.
        Engine::Debug::LogWarning("ShopController: '" + name + "' is not owned; nothing taken");
        return;
    }
    if (amount > 0) AddBotItem(name);

    RebuildInventory(record->PlayerInventory, name);
    _profileSystem->SaveProgress();
    _onItemListChanged.Invoke(_playerItems);
}

void ShopController::RebuildInventory(Game::PlayerInventory& inventory,
                                      const std::string& changedName) const {
    inventory.PlayerItems.clear();
    inventory.PlayerItems.reserve(_playerItems.Count());
    for (const auto& [itemName, count] : _playerItems) inventory.PlayerItems.push_back({itemName, count});
    if (!ContainsName(inventory.UnlockedItems, changedName)) inventory.UnlockedItems.push_back(changedName);
}

int32_t ShopController::GetReawardedCount(const ShopItemConfig& shopItem) {
    return Engine::PlayerPrefs::GetInt(RewardedCountKey(shopItem), 0);
}

void ShopController::AddReawardedCount(const ShopItemConfig& shopItem, const std::function<void()>& onDone) {
    int32_t count = GetReawardedCount(shopItem) + 1;
    const bool paysOut = shopItem.IsRewarded && count >= shopItem.RewardsCountPrice;
    if (paysOut) count = 0;
    // Stored before the payout runs, so whatever the payout saves sees the reset counter.
    Engine::PlayerPrefs::SetInt(RewardedCountKey(shopItem), count);
    Engine::PlayerPrefs::Save();
    if (paysOut && onDone) onDone();
}

bool ShopController::IsUnlocked(std::string_view itemName) const {
    if (_playerItems.Contains(itemName)) return true;
    const ShopItemPtr* item = _shopItemsPool.Find(itemName);
    return item && (*item)->IsFree;
}

ShopItemPtr ShopController::GetItem(std::string_view itemName) const {
    const ShopItemPtr* item = _shopItemsPool.Find(itemName);
    return item ? *item : nullptr;
}

ShopItemPtr ShopController::FindShopItem(std::string_view itemConfigName) const {
    const ShopItemPtr* item = _itemsPool.Find(itemConfigName);
    return item ? *item : nullptr;
}

ShopItemPtr ShopController::GetFistLockedItem() const {
    for (const auto& [itemName, item] : _shopItemsPool)
        if (!_playerItems.Contains(itemName)) return item;
    return nullptr;
}

bool ShopController::BuyForCoins(const ShopItemConfig& shopItem) {
    PlayerProfileSystem* profile = _profileSystem.Get();
    if (!_isInitialized || !profile || shopItem.Price < 0) return false;
    if (profile->SoftCurrency() < shopItem.Price) return false;
    profile->AddSoftCurrency(-shopItem.Price);
    AddItemToPlayer(&shopItem, shopItem.AmountPerPurchase);
    return true;
}

void ShopController::BuyForRewardedVideo(const ShopItemConfig& shopItem, std::function<void(bool)> onDone) {
    // Held by the catalogue entry, so the toy outlives the video whatever the caller keeps.
    ShopItemPtr item = _isInitialized ? GetItem(shopItem.Name) : nullptr;
    if (!item || !item->IsRewarded) {
        if (onDone) onDone(false);
        return;
    }
    Engine::Ref<ShopController> self(this);
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(onDone));
    auto onRewarded = [self, item, finish] {
        bool delivered = false;
        AddReawardedCount(*item, [&] {
            delivered = true;
            if (ShopController* shop = self.Get()) shop->AddItemToPlayer(item.get(), item->AmountPerPurchase);
        });
        if (*finish) (*finish)(delivered);
    };
    auto onFailed = [finish] {
        if (*finish) (*finish)(false);
    };
    if (!ShowRewarded(kInventoryItemPlacement, std::move(onRewarded), std::move(onFailed)) && *finish)
        (*finish)(false);
}

void ShopController::Purchase(const ShopItemConfig& shopItem, std::function<void(bool)> onDone) {
    if (shopItem.IsRewarded) {
        BuyForRewardedVideo(shopItem, std::move(onDone));
        return;
    }
    const bool bought = BuyForCoins(shopItem);
    if (onDone) onDone(bought);
}

// The one place where the shop reaches rewarded videos. The game's ads manager is not built
// yet, so no video is ever available.
// TODO(AdsManager): answer AdsManager::IsCanShowRewarded(placement), and show through
// AdsManager::ShowRewarded(placement, onRewarded, onFailed), returning true once it is shown.
bool ShopController::IsCanShowRewarded(std::string_view placement) {
    (void)placement;
    return false;
}

bool ShopController::ShowRewarded(std::string_view placement, std::function<void()> onRewarded,
                                  std::function<void()> onFailed) {
    (void)placement;
    (void)onRewarded;
    (void)onFailed;
    return false;
}

}  // namespace Game
