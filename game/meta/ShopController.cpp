/*
 * Holds the player's toy counts in _playerItems and copies them into the profile record whenever
 * they change. Initialize has to succeed first: it indexes the catalogue, loads and repairs the
 * saved counts and hands out the first toys. Afterwards toys move between _playerItems, the
 * record's ItemsOnTable and the bot side, with AddOwned changing a count and CommitChange or
 * AddItemToPlayer saving and announcing the result. Video counters are kept in the preferences,
 * apart from the record.
 */
#include "game/meta/ShopController.h"

#include "game/ads/IAdsManager.h"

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

// Null until Initialize has finished, because _playerItems does not mirror the record before that.
// A table operation let through earlier would commit half-filled counts over the saved ones.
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
    // _isInitialized stays false on this path, so a later call with a usable profile system runs
    // the whole set-up.
    if (!record) {
        Engine::Debug::LogError("ShopController: no player profile; the shop is not initialized");
        return;
    }

    Game::PlayerInventory& inventory = record->PlayerInventory;
    _shopItemsPool.Clear();
    _itemsPool.Clear();
    _playerItems.Clear();

    // The catalogue first, so that the loaded entries can be checked against it.
    bool sawToy = false;
    for (const ShopPageSettings& page : _shopConfig.ShopPages) {
        for (const ShopItemPtr& item : page.ShopItems) {
            if (!item) continue;
            sawToy = true;
            // TryAdd keeps the first entry, so a toy listed on two pages keeps the item and the
            // position of its first appearance.
            _shopItemsPool.TryAdd(item->Name, item);
            if (item->ItemConfig) _itemsPool.TryAdd(item->ItemConfig->Name, item);
        }
    }

    // Defaults go into the record rather than straight into _playerItems, so the repair step below
    // loads and checks them just like saved entries.
    if (inventory.PlayerItems.empty()) {
        for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection)
            if (entry.Item) inventory.PlayerItems.push_back({entry.Item->Name, entry.Amount});
    }

    std::vector<std::string> unlocked = inventory.UnlockedItems;
    for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection)
        if (entry.Item && !ContainsName(unlocked, entry.Item->Name)) unlocked.push_back(entry.Item->Name);

    for (const PlayerCollection& entry : _shopConfig.DefaultBotCollection)
        if (entry.Item) AddBotItem(entry.Item->Name);

    // Besides repairing, this call fills _playerItems. The bot list below and the first-run
    // hand-out both read those counts, so it has to run before them.
    bool repaired = RepairLoadedInventory(inventory);
    for (const auto& [itemName, count] : _playerItems) AddBotItem(itemName);

    inventory.UnlockedItems = std::move(unlocked);
    // Saved before anything else can save: the record never holds a returned stake twice.
    if (repaired) CommitChange(inventory, {});

    // Free toys are handed out on the first run of an installation only, on every page.
    const bool firstFilling = Engine::PlayerPrefs::GetInt(kFirstCollectionFillingKey, 1) == 1;
    if (firstFilling) {
        for (const auto& [itemName, item] : _shopItemsPool) {
            // A video toy is left out even at Price 0. A coin toy with Price 0 and
            // AmountPerPurchase 2 arrives as 2 units, unless the player already has some from the
            // loaded or default collection.
            const bool handedOut = !item->IsRewarded && (item->IsFree || item->Price == 0);
            if (handedOut && !_playerItems.Contains(itemName)) AddItemToPlayer(item.get(), item->AmountPerPurchase);
        }
    }
    // Without a catalogue toy the flag stays at 1, so a start with an empty configuration does not
    // use up the hand-out. It is cleared after the toys are saved: if the run ends in between, the
    // next start repeats the hand-out and skips toys already owned.
    if (firstFilling && sawToy) {
        Engine::PlayerPrefs::SetInt(kFirstCollectionFillingKey, 0);
        Engine::PlayerPrefs::Save();
    }

    _isInitialized = true;
    if (profileSystem) profileSystem->TraceProfile("loaded");
}

// The default collections are searched too, since a toy named there need not appear on a shop
// page.
bool ShopController::IsKnownToy(const std::string& name) const {
    if (_shopItemsPool.Contains(name)) return true;
    for (const auto* list : {&_shopConfig.DefaultPlayerCollection, &_shopConfig.DefaultBotCollection})
        for (const PlayerCollection& entry : *list)
            if (entry.Item && entry.Item->Name == name) return true;
    return false;
}

bool ShopController::RepairLoadedInventory(Game::PlayerInventory& inventory) {
    // A configuration that names no toy at all cannot tell a tampered name from a real one.
    const bool canJudgeNames = !_shopItemsPool.Empty() || !_shopConfig.DefaultPlayerCollection.empty() ||
                               !_shopConfig.DefaultBotCollection.empty();
    bool changed = false;
    // Tells whether a saved entry may be kept and logs the reason when not. Amounts of 0 or less
    // are refused even when the configuration is too empty to judge names.
    const auto accept = [&](const InventoryData& entry, const char* where) {
        if (entry.Amount <= 0 || (canJudgeNames && !IsKnownToy(entry.ShopItemName))) {
            Engine::Debug::LogWarning("ShopController: dropped the saved " + std::string(where) + " entry '" +
                                      entry.ShopItemName + "' x" + std::to_string(entry.Amount) +
                                      (entry.Amount <= 0 ? ": not a positive amount" : ": no such toy"));
            return false;
        }
        return true;
    };
    for (const InventoryData& entry : inventory.PlayerItems) {
        // Set overwrites instead of adding: of two saved entries for one toy, 2 and then 3, the
        // later one counts and the result is 3. Staked amounts below are added up.
        if (accept(entry, "inventory"))
            _playerItems.Set(entry.ShopItemName, entry.Amount);
        else
            changed = true;
    }
    // Toys still staked on the table: their deal never closed, so they are the player's again.
    for (const InventoryData& entry : inventory.ItemsOnTable) {
        // Counts as a change even when the entry is refused, because the stake list is emptied
        // below and the record must be saved without it.
        changed = true;
        if (!accept(entry, "table")) continue;
        Engine::Debug::Log("ShopController: '" + entry.ShopItemName + "' x" + std::to_string(entry.Amount) +
                           " was on the table of an unfinished trade; given back");
        // Adds to what is already owned: 2 in the inventory and 1 on the table give 3.
        AddOwned(entry.ShopItemName, entry.Amount);
    }
    inventory.ItemsOnTable.clear();

    // A player (or the autoplayer) must always have a toy to put on the table.
    const auto playable = [&](const std::string& name) {
        ShopItemPtr item = GetItem(name);
        if (!item)
            for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection)
                if (entry.Item && entry.Item->Name == name) item = entry.Item;
        return item && item->PopItConfig();
    };
    bool hasPlayable = false;
    for (const auto& [itemName, count] : _playerItems) hasPlayable = hasPlayable || playable(itemName);
    // Owned toys that cannot be played stay in the counts; the default collection is added beside
    // them.
    if (!hasPlayable && canJudgeNames) {
        bool gave = false;
        for (const PlayerCollection& entry : _shopConfig.DefaultPlayerCollection) {
            if (!entry.Item || entry.Amount <= 0) continue;
            AddOwned(entry.Item->Name, entry.Amount);
            gave = true;
        }
        if (gave) {
            Engine::Debug::LogWarning("ShopController: the saved inventory had no toy to play with; "
                                      "gave the default collection");
            changed = true;
        }
    }
    return changed;
}

// Keeps the rule that _playerItems holds no count of 0 or less, which lets Contains stand for
// owned elsewhere. The sum is taken in 64 bits and capped at the 32-bit maximum. With 2 owned, -2
// removes the entry, and a negative amount for a toy without an entry does nothing.
void ShopController::AddOwned(const std::string& name, int32_t amount) {
    if (int32_t* count = _playerItems.Find(name)) {
        const int64_t sum = static_cast<int64_t>(*count) + amount;
        if (sum <= 0)
            _playerItems.Remove(name);
        else
            *count = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    } else if (amount > 0) {
        _playerItems.Set(name, amount);
    }
}

bool ShopController::TakeFromStake(Game::PlayerInventory& inventory, const std::string& name) {
    auto& staked = inventory.ItemsOnTable;
    auto it = std::find_if(staked.begin(), staked.end(),
                           [&](const InventoryData& e) { return e.ShopItemName == name && e.Amount > 0; });
    if (it == staked.end()) return false;
    // An entry that reaches 0 is erased, so the stake list keeps no empty leftovers.
    if (--it->Amount <= 0) staked.erase(it);
    return true;
}

// The inventory passed in must belong to the record held by _profileSystem, since SaveProgress
// writes that record. The owned list is rebuilt as a whole, in the order of _playerItems. Names
// are only ever added to UnlockedItems here, so a toy that was given away stays listed there.
void ShopController::CommitChange(Game::PlayerInventory& inventory, const std::vector<std::string>& changedNames) {
    inventory.PlayerItems.clear();
    inventory.PlayerItems.reserve(_playerItems.Count());
    for (const auto& [itemName, count] : _playerItems) inventory.PlayerItems.push_back({itemName, count});
    for (const std::string& name : changedNames)
        if (!ContainsName(inventory.UnlockedItems, name)) inventory.UnlockedItems.push_back(name);
    if (PlayerProfileSystem* system = _profileSystem.Get()) system->SaveProgress();
    // Raised after the save, so listeners see counts that match the record. A repair during
    // Initialize gets here while _isInitialized is still false, and a listener asking for
    // CurrentPlayerInventory then receives null.
    _onItemListChanged.Invoke(_playerItems);
}

int32_t ShopController::StakedCount(std::string_view itemName) const {
    const Game::PlayerInventory* inventory = CurrentPlayerInventory();
    if (!inventory) return 0;
    int32_t total = 0;
    for (const InventoryData& e : inventory->ItemsOnTable)
        if (e.ShopItemName == itemName) total += e.Amount;
    return total;
}

bool ShopController::StakeItem(const ShopItemConfig* shopItem) {
    Game::PlayerInventory* inventory = CurrentPlayerInventory();
    // The ownership test is essential: AddOwned ignores a take from a toy without an entry, so the
    // stake would otherwise gain a unit out of nothing.
    if (!shopItem || !inventory || OwnedCount(shopItem->Name) <= 0) return false;
    // With 1 owned and none staked, the owned entry disappears and the stake gets an entry of 1.
    // Both lists reach the record in the single commit below.
    AddOwned(shopItem->Name, -1);
    auto& staked = inventory->ItemsOnTable;
    auto it = std::find_if(staked.begin(), staked.end(),
                           [&](const InventoryData& e) { return e.ShopItemName == shopItem->Name; });
    if (it != staked.end())
        ++it->Amount;
    else
        staked.push_back({shopItem->Name, 1});
    CommitChange(*inventory, {shopItem->Name});
    return true;
}

bool ShopController::ReturnStakedItem(const ShopItemConfig* shopItem) {
    Game::PlayerInventory* inventory = CurrentPlayerInventory();
    // TakeFromStake comes last in the condition because it already changes the record; the pointer
    // tests must pass before it runs.
    if (!shopItem || !inventory || !TakeFromStake(*inventory, shopItem->Name)) return false;
    // If the last owned unit had been staked, the toy has lost its place in _playerItems and is
    // appended at the end.
    AddOwned(shopItem->Name, 1);
    CommitChange(*inventory, {shopItem->Name});
    return true;
}

void ShopController::ReturnItemsFromTable(const std::vector<const ShopItemConfig*>& playerSide) {
    Game::PlayerInventory* inventory = CurrentPlayerInventory();
    if (!inventory) return;
    std::vector<std::string> changed;
    for (const ShopItemConfig* toy : playerSide) {
        if (!toy) continue;
        // Taking the unit out of the stake first keeps the loop below from returning it again.
        // With A staked twice and listed once in playerSide, this loop returns one unit and the
        // next loop the other, 2 in all.
        TakeFromStake(*inventory, toy->Name);
        AddOwned(toy->Name, 1);
        changed.push_back(toy->Name);
    }
    for (const InventoryData& e : inventory->ItemsOnTable) {
        AddOwned(e.ShopItemName, e.Amount);
        changed.push_back(e.ShopItemName);
    }
    inventory->ItemsOnTable.clear();
    if (!changed.empty()) CommitChange(*inventory, changed);
}

void ShopController::CloseDeal(const std::vector<const ShopItemConfig*>& playerSide,
                               const std::vector<const ShopItemConfig*>& botSide) {
    Game::PlayerInventory* inventory = CurrentPlayerInventory();
    if (!inventory) return;
    std::vector<std::string> changed;
    // These units leave the stake without an AddOwned, which is what gives them up. With A staked
    // twice and listed once here, one unit is gone and the loop below returns the other.
    for (const ShopItemConfig* toy : playerSide)
        if (toy) TakeFromStake(*inventory, toy->Name);
    for (const InventoryData& e : inventory->ItemsOnTable) {
        AddOwned(e.ShopItemName, e.Amount);
        changed.push_back(e.ShopItemName);
    }
    inventory->ItemsOnTable.clear();
    for (const ShopItemConfig* toy : botSide) {
        if (!toy) continue;
        AddOwned(toy->Name, 1);
        // The bot side learns the names of toys the player receives, so they join its list as
        // well.
        AddBotItem(toy->Name);
        changed.push_back(toy->Name);
    }
    CommitChange(*inventory, changed);
}

void ShopController::AddItemToPlayer(const ShopItemConfig* shopItem, int32_t amount) {
    if (!shopItem) return;
    // Uses Record instead of CurrentPlayerInventory because Initialize hands out the free toys
    // through this method before _isInitialized is set.
    PlayerData* record = Record();
    if (!record) {
        Engine::Debug::LogWarning("ShopController: no player profile; '" + shopItem->Name + "' not changed");
        return;
    }
    const std::string& name = shopItem->Name;
    if (amount <= 0 && !_playerItems.Contains(name)) {
        // Nothing to take: a negative count would read as owned and break the next additions.
        Engine::Debug::LogWarning("ShopController: '" + name + "' is not owned; nothing taken");
        return;
    }
    AddOwned(name, amount);
    if (amount > 0) AddBotItem(name);

    RebuildInventory(record->PlayerInventory, name);
    _profileSystem->SaveProgress();
    _onItemListChanged.Invoke(_playerItems);
}

// Only updates the record in memory; AddItemToPlayer saves it and raises the event afterwards.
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
    // With RewardsCountPrice 3, the first two calls store 1 and 2; the third reaches 3, stores 0
    // and runs onDone. For a toy that is not rewarded the counter simply keeps growing.
    const bool paysOut = shopItem.IsRewarded && count >= shopItem.RewardsCountPrice;
    if (paysOut) count = 0;
    // Stored before the payout runs, so whatever the payout saves sees the reset counter.
    Engine::PlayerPrefs::SetInt(RewardedCountKey(shopItem), count);
    Engine::PlayerPrefs::Save();
    if (paysOut && onDone) onDone();
}

// Goes by current ownership, not by the record's UnlockedItems: a toy that was traded away reads
// as locked again unless the catalogue has it as free.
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
    // Looks at owned entries alone, so a free toy the player no longer has can be returned
    // although IsUnlocked is true for it.
    for (const auto& [itemName, item] : _shopItemsPool)
        if (!_playerItems.Contains(itemName)) return item;
    return nullptr;
}

bool ShopController::BuyForCoins(const ShopItemConfig& shopItem) {
    PlayerProfileSystem* profile = _profileSystem.Get();
    // A negative price is refused because negating it below would add coins instead of taking
    // them.
    if (!_isInitialized || !profile || shopItem.Price < 0) return false;
    // An exact balance is enough: 30 coins buy a toy priced 30 and leave 0. AddSoftCurrency stops
    // at 0 rather than failing, so a short balance has to be turned away here.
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
    // The video may finish after this call has returned, so the callback goes through this Ref and
    // tests it before touching the shop.
    Engine::Ref<ShopController> self(this);
    // Shared because the success callback, the failure callback and the fallback at the end all
    // need the same onDone; moving it into one would leave the others empty.
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(onDone));
    auto onRewarded = [self, item, finish] {
        bool delivered = false;
        // The inner function runs before AddReawardedCount returns, if it runs at all, so
        // capturing the local flag by reference works and its value is final when reported. With
        // RewardsCountPrice 2, the first video reports false and the second true.
        AddReawardedCount(*item, [&] {
            delivered = true;
            if (ShopController* shop = self.Get()) shop->AddItemToPlayer(item.get(), item->AmountPerPurchase);
        });
        if (*finish) (*finish)(delivered);
    };
    auto onFailed = [finish] {
        if (*finish) (*finish)(false);
    };
    // A false return means neither callback was handed on, so the caller gets its answer here and
    // not twice.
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

// The one place where the shop reaches rewarded videos: through the game's ads manager; without
// one no video is available.
bool ShopController::IsCanShowRewarded(std::string_view placement) {
    IAdsManager* ads = IAdsManager::Instance();
    return ads && ads->IsCanShowRewarded(placement);
}

bool ShopController::ShowRewarded(std::string_view placement, std::function<void()> onRewarded,
                                  std::function<void()> onFailed) {
    IAdsManager* ads = IAdsManager::Instance();
    if (!ads) return false;
    // Returning true means only that the request reached the ads manager; the outcome is left to
    // the two callbacks.
    ads->ShowRewarded(placement, std::move(onRewarded), std::move(onFailed));
    return true;
}

}  // namespace Game
