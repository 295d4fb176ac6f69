#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/json/JsonField.h"

namespace Game {

struct GameData {
    int32_t CurrentLevelID = 0;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("CurrentLevelID", &GameData::CurrentLevelID)};
    }
};

// How many of one toy the player holds.
struct InventoryData {
    std::string ShopItemName;
    int32_t Amount = 0;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("ShopItemName", &InventoryData::ShopItemName),
                          Engine::JsonField("Amount", &InventoryData::Amount)};
    }
};

struct PlayerInventory {
    std::vector<InventoryData> PlayerItems;
    std::vector<std::string> UnlockedItems;
    // Toys taken out of PlayerItems onto the trading table whose deal has not closed yet. They
    // still belong to the player: they are saved in the same record as the counts they left,
    // and a record loaded with entries here (the game quit or died mid-trade) gives them back.
    // Records written before this field load with it empty.
    std::vector<InventoryData> ItemsOnTable;

    // Whether the player has ever held this toy: an entry stays in PlayerItems when its
    // amount drops to 0. Names compare exactly.
    bool PlayerOnceOned(const std::string& shopItemName) const;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("PlayerItems", &PlayerInventory::PlayerItems),
                          Engine::JsonField("UnlockedItems", &PlayerInventory::UnlockedItems),
                          Engine::JsonField("ItemsOnTable", &PlayerInventory::ItemsOnTable)};
    }
};

// What the player's profile keeps. Stored as one compact JSON object whose keys follow the
// field order below; reading keeps defaults for missing keys and ignores unknown ones, so
// profiles written by older and newer builds load.
class PlayerData {
public:
    // The preference key under which an unreadable stored profile is kept.
    static constexpr const char* kUnreadableBackupKey = "profile.data.unreadable";
    // What a loaded profile is held to. Coins of either kind: 0..INT32_MAX; the level index:
    // 0..kMaxLevelID (far beyond any real progress, and small enough that the level code's
    // arithmetic on it cannot overflow). Texts are bounded so that no save writes megabytes.
    static constexpr int32_t kMaxLevelID = 1'000'000;
    static constexpr size_t kMaxPlayerNameBytes = 256;
    static constexpr size_t kMaxShopItemNameBytes = 256;
    // An unreadable profile larger than this is not kept in the store (every save would
    // write it); the log says so.
    static constexpr size_t kMaxKeptAsideBytes = size_t{1} << 20;

    enum class LoadOutcome {
        Loaded,     // the text was a profile
        New,        // there was no stored text: a first launch
        Recovered,  // the text was unreadable: kept under kUnreadableBackupKey, fresh record
    };

    std::string PlayerName;
    bool IsAppInstanceSended = false;
    GameData GameInfo;
    Game::PlayerInventory PlayerInventory;
    // Raised after every currency assignment, changed or not. Not stored.
    Engine::Event<> OnDirty;

    int32_t SoftCurrencyAmount_Property() const { return _softCurrencyAmount; }
    void SetSoftCurrencyAmount_Property(int32_t value);
    int32_t HardCurrencyAmount_Property() const { return _hardCurrencyAmount; }
    void SetHardCurrencyAmount_Property(int32_t value);

    std::string ToJson() const;
    // On success `out` holds the text's values (defaults for missing keys); on failure `out`
    // is untouched. A known key with a value of the wrong type or range (coins as "6335",
    // "GameInfo": null) fails, and so does text over the JSON size or depth limits. Values are
    // not clamped. Never throws; `error` (when given) names the offending field; logs nothing.
    static bool TryParse(const std::string& text, PlayerData& out, std::string* error = nullptr);
    // Loads a stored profile text into `out`. Empty text gives a fresh record. Text that
    // TryParse refuses is kept under kUnreadableBackupKey (and the preferences saved), an
    // error naming the cause is logged, and `out` becomes a fresh record, so the player can
    // go on. A loaded record is held to the limits above, each change logged.
    static LoadOutcome LoadOrRecover(const std::string& text, PlayerData& out);
    // Cuts a player name over its limit at a character boundary and drops toy entries whose
    // name is over its limit (no toy is named so), logging what changed. Run on every save.
    void LimitTexts();

private:
    friend struct Engine::JsonAccess;

    int32_t _softCurrencyAmount = 0;
    int32_t _hardCurrencyAmount = 0;

    void ClampNumbers();

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("PlayerName", &PlayerData::PlayerName),
                          Engine::JsonField("IsAppInstanceSended", &PlayerData::IsAppInstanceSended),
                          Engine::JsonField("GameInfo", &PlayerData::GameInfo),
                          Engine::JsonField("PlayerInventory", &PlayerData::PlayerInventory),
                          Engine::JsonField("SoftCurrencyAmount", &PlayerData::_softCurrencyAmount),
                          Engine::JsonField("HardCurrencyAmount", &PlayerData::_hardCurrencyAmount)};
    }
};

}  // namespace Game
