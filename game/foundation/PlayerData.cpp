/*
 * Writes the player's profile as JSON and brings stored text back into a usable record.
 * LoadOrRecover drives a load: blank text gives a fresh record, readable text goes through
 * TryParse, ClampNumbers and LimitTexts, and unreadable text is logged and, if small enough, set
 * aside in the preferences. Limits are applied after parsing, so a negative coin count is
 * corrected instead of costing the player the whole profile. The currency setters store the value
 * before raising OnDirty, so a listener reads the new amount.
 */
#include "game/foundation/PlayerData.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game {
namespace {

// Holds `value` to lo..hi, logging the change under the field's name.
void ClampField(int32_t& value, int32_t lo, int32_t hi, const char* field) {
    const int32_t clamped = std::clamp(value, lo, hi);
    if (clamped == value) return;
    Engine::Debug::LogWarning(
        fmt::format("PlayerData: stored {} {} is outside {}..{}; using {}", field, value, lo, hi, clamped));
    value = clamped;
}

// The longest prefix of `text` within `maxBytes` that does not split a UTF-8 sequence.
size_t CutAtCharacter(const std::string& text, size_t maxBytes) {
    // Steps back while the first byte to be cut off is a continuation byte (10xxxxxx). With a
    // limit of 256 and a two-byte character at indexes 255 and 256, the cut moves to 255 and the
    // whole character goes. The text must be at least maxBytes long.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

// Searches UnlockedItems alone; the amounts in PlayerItems play no part.
bool PlayerInventory::PlayerOnceOned(const std::string& shopItemName) const {
    // Names are only ever added to UnlockedItems, so a toy traded away down to 0 still counts.
    return std::find(UnlockedItems.begin(), UnlockedItems.end(), shopItemName) != UnlockedItems.end();
}

void PlayerData::SetSoftCurrencyAmount_Property(int32_t value) {
    _softCurrencyAmount = value;
    OnDirty.Invoke();
}

void PlayerData::SetHardCurrencyAmount_Property(int32_t value) {
    _hardCurrencyAmount = value;
    OnDirty.Invoke();
}

std::string PlayerData::ToJson() const {
    return Engine::JsonUtility::ToJson(*this);
}

bool PlayerData::TryParse(const std::string& text, PlayerData& out, std::string* error) {
    return Engine::JsonUtility::TryFromJson(text, out, error, Engine::JsonRead::Strict);
}

void PlayerData::LimitTexts() {
    if (PlayerName.size() > kMaxPlayerNameBytes) {
        const size_t cut = CutAtCharacter(PlayerName, kMaxPlayerNameBytes);
        // Logged before the resize, while size() still gives the original length.
        Engine::Debug::LogWarning(
            fmt::format("PlayerData: PlayerName is {} bytes, more than the {} allowed; cut to {}",
                        PlayerName.size(), kMaxPlayerNameBytes, cut));
        PlayerName.resize(cut);
    }
    const auto overlong = [](const InventoryData& d) {
        return d.ShopItemName.size() > kMaxShopItemNameBytes;
    };
    const size_t items = std::erase_if(PlayerInventory.PlayerItems, overlong);
    const size_t onTable = std::erase_if(PlayerInventory.ItemsOnTable, overlong);
    const size_t unlocked = std::erase_if(PlayerInventory.UnlockedItems, [](const std::string& name) {
        return name.size() > kMaxShopItemNameBytes;
    });
    if (items + onTable + unlocked > 0) {
        Engine::Debug::LogWarning(
            fmt::format("PlayerData: dropped {} PlayerItems, {} ItemsOnTable and {} UnlockedItems entries "
                        "whose toy name is over "
                        "{} bytes",
                        items, onTable, unlocked, kMaxShopItemNameBytes));
    }
}

void PlayerData::ClampNumbers() {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // With INT32_MAX as the upper bound only negative values can change: -5 becomes 0. The level
    // index is also held from above, so 2000000 becomes 1000000.
    ClampField(_softCurrencyAmount, 0, kMax, "SoftCurrencyAmount");
    ClampField(_hardCurrencyAmount, 0, kMax, "HardCurrencyAmount");
    ClampField(GameInfo.CurrentLevelID, 0, kMaxLevelID, "GameInfo.CurrentLevelID");
    for (InventoryData& item : PlayerInventory.PlayerItems)
        ClampField(item.Amount, 0, kMax, "PlayerItems Amount");
    for (InventoryData& item : PlayerInventory.ItemsOnTable)
        ClampField(item.Amount, 0, kMax, "ItemsOnTable Amount");
}

PlayerData::LoadOutcome PlayerData::LoadOrRecover(const std::string& text, PlayerData& out) {
    // Text of nothing but whitespace counts as a first launch, not as an unreadable profile.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        Engine::JsonUtility::ResetFields(out);
        return LoadOutcome::New;
    }
    std::string error;
    if (TryParse(text, out, &error)) {
        out.ClampNumbers();
        out.LimitTexts();
        return LoadOutcome::Loaded;
    }
    // A failed TryParse leaves the caller's old values in place, so they are cleared here.
    Engine::JsonUtility::ResetFields(out);
    if (text.size() > kMaxKeptAsideBytes) {
        // Kept in the store it would be written again with every save of any preference.
        Engine::Debug::LogError(fmt::format(
            "PlayerData: the stored profile is unreadable ({}) and {} bytes long, more than the {} kept "
            "aside; dropped it and started a new profile",
            error, text.size(), kMaxKeptAsideBytes));
        // The outcome is Recovered here too, although nothing was put under kUnreadableBackupKey;
        // only the log shows the difference.
        return LoadOutcome::Recovered;
    }
    Engine::PlayerPrefs::SetString(kUnreadableBackupKey, text);
    // Saved at once, so the copy does not wait for some later save of the preferences.
    Engine::PlayerPrefs::Save();
    Engine::Debug::LogError("PlayerData: the stored profile is unreadable (" + error + "); kept it under \"" +
                            kUnreadableBackupKey + "\" and started a new profile");
    return LoadOutcome::Recovered;
}

}  // namespace Game
