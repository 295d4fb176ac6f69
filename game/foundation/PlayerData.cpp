#include "game/foundation/PlayerData.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game {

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

bool PlayerData::TryParse(const std::string& text, PlayerData& out) {
    return Engine::JsonUtility::TryFromJson(text, out);
}

PlayerData::LoadOutcome PlayerData::LoadOrRecover(const std::string& text, PlayerData& out) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        Engine::JsonUtility::ResetFields(out);
        return LoadOutcome::New;
    }
    std::string error;
    if (Engine::JsonUtility::TryFromJson(text, out, &error)) return LoadOutcome::Loaded;
    Engine::JsonUtility::ResetFields(out);
    Engine::PlayerPrefs::SetString(kUnreadableBackupKey, text);
    Engine::PlayerPrefs::Save();
    Engine::Debug::LogError("PlayerData: the stored profile is unreadable (" + error + "); kept it under \"" +
                            kUnreadableBackupKey + "\" and started a new profile");
    return LoadOutcome::Recovered;
}

}  // namespace Game
