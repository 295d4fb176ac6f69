#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/PlayerData.h"
#include "game/foundation/Singleton.h"
#include "game/meta/GameShopConfig.h"
#include "game/meta/NamedTable.h"
#include "game/meta/PlayerProfileSystem.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace Game {

// The shop: the catalogue of every toy, page by page, and the player's collection (how many of
// each toy the player owns, and which toys the player has ever owned). The owned counts are
// mirrored into the profile record's inventory and saved after every change. Also keeps, per
// toy, the rewarded videos watched toward a free unit.
class ShopController : public Singleton<ShopController> {
public:
    using OwnedItems = NamedTable<int32_t>;

    // Preference keys: whether the free toys are still to be handed out (1 until the first
    // initialization that sees a catalogue toy), and the per-toy video counters (prefix + name).
    static constexpr std::string_view kFirstCollectionFillingKey = "IsFirstPlayerCollectionFilling";
    static constexpr std::string_view kRewardedCountKeyPrefix = "REW_COUNT_";
    // Rewarded placement of toy purchases.
    static constexpr std::string_view kInventoryItemPlacement = "INVENTORY_ITEM";

    // Raised with the owned counts after every change of the collection.
    Engine::Event<const OwnedItems&>& OnItemListChanged() { return _onItemListChanged; }

    // ---- scene wiring ----
    const GameShopConfig& ShopConfig() const { return _shopConfig; }
    void SetShopConfig(GameShopConfig config) { _shopConfig = std::move(config); }

    // ---- state ----
    bool IsInitialized() const { return _isInitialized; }
    PlayerProfileSystem* ProfileSystem() const { return _profileSystem.Get(); }
    // The profile record's inventory once initialized (kept current by every change); else null.
    Game::PlayerInventory* CurrentPlayerInventory() const;
    // The catalogue by toy name, in first-seen order.
    const NamedTable<ShopItemPtr>& ShopItemsPool() const { return _shopItemsPool; }
    // The same toys by the name of their item configuration.
    const NamedTable<ShopItemPtr>& ItemsPool() const { return _itemsPool; }
    // Owned toys by name; a toy without an entry is not owned.
    const OwnedItems& PlayerItems() const { return _playerItems; }
    // The owned count of a toy, 0 when not owned.
    int32_t OwnedCount(std::string_view itemName) const;
    // Names of the toys known to the bot side.
    const std::vector<std::string>& BotItems() const { return _botItems; }

    // ---- operations ----
    // Builds the catalogue and the owned counts from the profile (loading it when needed) and,
    // on the first run of an installation, gives the player every free or zero-price coin toy.
    // Stores the profile system on every call; the rest runs once.
    void Initialize(PlayerProfileSystem* profileSystem);
    // Adds `amount` units of the toy (negative to take). A count that drops to 0 or below
    // removes the entry; the name stays in UnlockedItems. A take from a toy that is not owned
    // changes nothing. Rebuilds the profile's inventory, saves it and raises OnItemListChanged.
    void AddItemToPlayer(const ShopItemConfig* shopItem, int32_t amount);

    // ---- toys on the trading table ----
    // A toy on the table still belongs to the player until the deal closes: it leaves the owned
    // counts for the record's ItemsOnTable, in the same save, and comes back from there.
    // Takes one owned unit of the toy onto the table. False (nothing changes) when not owned.
    bool StakeItem(const ShopItemConfig* shopItem);
    // One staked unit of the toy back into the owned counts (a drag that ended off the table).
    // False (nothing changes) when none of it is staked, e.g. a failed trade already gave it back.
    bool ReturnStakedItem(const ShopItemConfig* shopItem);
    // A failed or left trade: every toy on the player's side goes back (a staked unit leaves the
    // stake, an unstaked one is added), and so does every other staked toy. One save.
    void ReturnItemsFromTable(const std::vector<const ShopItemConfig*>& playerSide);
    // The deal closed: the player's side is given up for good (its staked units leave the stake),
    // the bot's toys are added one each, and any staked toy not on the player's side (still in
    // the air) goes back. One save, so a crash leaves either the trade before or after the deal.
    void CloseDeal(const std::vector<const ShopItemConfig*>& playerSide,
                   const std::vector<const ShopItemConfig*>& botSide);
    // Toys on the table by name (from the record); empty before initialization.
    int32_t StakedCount(std::string_view itemName) const;

    // Rewarded videos watched toward the toy's next free unit (stored per toy name).
    static int32_t GetReawardedCount(const ShopItemConfig& shopItem);
    // Counts one more video. For a video toy that reaches RewardsCountPrice the counter goes
    // back to 0 and `onDone` runs. The counter is stored and flushed at once.
    static void AddReawardedCount(const ShopItemConfig& shopItem, const std::function<void()>& onDone = {});

    // True when the toy has an owned entry, or the catalogue has it as a free toy.
    bool IsUnlocked(std::string_view itemName) const;
    // The catalogue entry of a toy name, or null.
    ShopItemPtr GetItem(std::string_view itemName) const;
    // The catalogue entry whose item configuration has this name, or null.
    ShopItemPtr FindShopItem(std::string_view itemConfigName) const;
    // The first catalogue toy without an owned entry, or null.
    ShopItemPtr GetFistLockedItem() const;

    // ---- purchases ----
    // Pays the toy's Price in coins and adds AmountPerPurchase units. False (nothing changes)
    // with too few coins, a negative price, or before initialization.
    bool BuyForCoins(const ShopItemConfig& shopItem);
    // Shows a rewarded video for the toy and counts it; the toy's AmountPerPurchase units arrive
    // when its counter pays out. `onDone` runs exactly once: with whether the toy arrived, or
    // with false when no video could be shown.
    void BuyForRewardedVideo(const ShopItemConfig& shopItem, std::function<void(bool delivered)> onDone = {});
    // A video toy goes through BuyForRewardedVideo, a coin toy through BuyForCoins (whose
    // answer `onDone` gets at once).
    void Purchase(const ShopItemConfig& shopItem, std::function<void(bool delivered)> onDone = {});

    // Whether a rewarded video can be shown now for a placement.
    static bool IsCanShowRewarded(std::string_view placement);

private:
    PlayerData* Record() const;
    void RebuildInventory(Game::PlayerInventory& inventory, const std::string& changedName) const;
    // Adds to an owned count without saving; the callers save once for a whole change.
    void AddOwned(const std::string& name, int32_t amount);
    // Takes one unit of the toy out of the record's stake; false when none is staked.
    static bool TakeFromStake(Game::PlayerInventory& inventory, const std::string& name);
    // Saves the rebuilt inventory and announces the owned counts.
    void CommitChange(Game::PlayerInventory& inventory, const std::vector<std::string>& changedNames);
    // Whether the configuration knows this toy name (catalogue or default collections).
    bool IsKnownToy(const std::string& name) const;
    // Start-up repairs of the loaded record: the stake of a trade that never closed goes back,
    // entries with unknown names or amounts of 0 or less are dropped, and a player left without
    // a toy that can go on the table gets the default collection. True when the record changed.
    bool RepairLoadedInventory(Game::PlayerInventory& inventory);
    void AddBotItem(const std::string& name);
    // Shows a rewarded video; false when none could be shown (then neither callback runs).
    static bool ShowRewarded(std::string_view placement, std::function<void()> onRewarded,
                             std::function<void()> onFailed);

    Engine::Event<const OwnedItems&> _onItemListChanged;
    GameShopConfig _shopConfig;
    Engine::Ref<PlayerProfileSystem> _profileSystem;
    NamedTable<ShopItemPtr> _shopItemsPool;
    NamedTable<ShopItemPtr> _itemsPool;
    OwnedItems _playerItems;
    std::vector<std::string> _botItems;
    bool _isInitialized = false;
};

}  // namespace Game
