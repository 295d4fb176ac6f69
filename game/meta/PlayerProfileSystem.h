#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/flow/GameSystem.h"
#include "game/foundation/PlayerData.h"

namespace Game {

// Owns the one live player record and its two currencies: the soft currency (coins) and the
// hard currency, which is kept and shown but never paid out. Loads the record once, saves it
// after every currency change and when the application quits.
class PlayerProfileSystem : public GameSystem {
public:
    // Raised after a load and after every AddSoftCurrency / AddHardCurrency.
    static Engine::Event<>& OnCurrencyAmountChanged() { return _onCurrencyAmountChanged.Get(); }

    // Preference key of the saved record.
    const std::string& SaveProgressFileName() const { return _saveProgressFileName; }
    void SetSaveProgressFileName(std::string key) { _saveProgressFileName = std::move(key); }

    // The loaded record; null until LoadProgress ran.
    PlayerData* PlayerProfile() const { return _playerProfile.get(); }
    bool IsLoaded() const { return _isLoaded; }

    // Loads the record once; later calls do nothing. No stored text: a new record (both
    // currencies 0, named after the device) saved at once. Unreadable text: kept aside under
    // PlayerData::kUnreadableBackupKey, logged, and a new record started the same way.
    void LoadProgress();
    // Stores the whole record under SaveProgressFileName and flushes the store. Does nothing
    // (with a warning) before the record is loaded, so defaults never replace a saved profile.
    void SaveProgress();
    // Writes the record's coins, level and toys (owned plus on the table) to the trace as a
    // "profile" line with this event; nothing when tracing is off.
    void TraceProfile(const char* event) const;

    // Reading before the load gives 0; writing before the load is refused with a warning.
    int32_t SoftCurrency() const;
    void SetSoftCurrency(int32_t value);
    int32_t HardCurrency() const;
    void SetHardCurrency(int32_t value);

    // Adds `amount` (negative to spend); a result of 0 or less ends at 0. Saves and raises
    // OnCurrencyAmountChanged. The sum saturates at the 32-bit maximum instead of wrapping.
    void AddSoftCurrency(int32_t amount);
    void AddHardCurrency(int32_t amount);

protected:
    void OnInitialization() override { LoadProgress(); }
    void OnApplicationQuit() override;

private:
    static int32_t SaturatedSum(int32_t current, int32_t amount);
    bool RequireProfile(const char* operation) const;

    inline static Engine::Static<Engine::Event<>> _onCurrencyAmountChanged{};

    std::string _saveProgressFileName = "profile.data";
    std::unique_ptr<PlayerData> _playerProfile;
    bool _isLoaded = false;
};

}  // namespace Game
