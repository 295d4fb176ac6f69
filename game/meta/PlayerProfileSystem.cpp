#include "game/meta/PlayerProfileSystem.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

#include "game/foundation/FileUtils.h"

namespace Game {
namespace {
// Raises the change event; the trace records the new amounts with it.
void AnnounceCurrency(int32_t soft, int32_t hard) {
    if (Engine::Trace::Enabled()) Engine::Trace::Write("coins", {{"soft", soft}, {"hard", hard}});
    PlayerProfileSystem::OnCurrencyAmountChanged().Invoke();
}
}  // namespace

void PlayerProfileSystem::LoadProgress() {
    if (_isLoaded) return;
    const std::string text = FileUtils::ReadFile(_saveProgressFileName);
    auto profile = std::make_unique<PlayerData>();
    const PlayerData::LoadOutcome outcome = PlayerData::LoadOrRecover(text, *profile);
    _playerProfile = std::move(profile);
    if (outcome != PlayerData::LoadOutcome::Loaded) {
        // A first launch, or a profile that could not be read (kept aside by LoadOrRecover):
        // start the player afresh and store the new record at once.
        _playerProfile->SetSoftCurrencyAmount_Property(0);
        _playerProfile->SetHardCurrencyAmount_Property(0);
        _playerProfile->PlayerName = Engine::Application::DeviceName();
        SaveProgress();
    }
    AnnounceCurrency(SoftCurrency(), HardCurrency());
    _isLoaded = true;
}

void PlayerProfileSystem::TraceProfile(const char* event) const {
    if (!Engine::Trace::Enabled() || !_playerProfile) return;
    // Toys on the table count as the player's: a record loaded with them gives them back.
    std::map<std::string, int64_t> toys;
    const Game::PlayerInventory& inventory = _playerProfile->PlayerInventory;
    for (const auto* list : {&inventory.PlayerItems, &inventory.ItemsOnTable})
        for (const InventoryData& e : *list) toys[e.ShopItemName] += e.Amount;
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (const auto& [name, amount] : toys) counts[name] = amount;
    Engine::Trace::Write("profile", {{"event", event},
                                     {"coins", SoftCurrency()},
                                     {"level", _playerProfile->GameInfo.CurrentLevelID},
                                     {"toys", std::move(counts)}});
}

void PlayerProfileSystem::SaveProgress() {
    if (!RequireProfile("SaveProgress")) return;
    // A name set at run time (the device's) is held to the same limit as a loaded one.
    _playerProfile->LimitTexts();
    // Traced before the write: a crash test that kills the process finds on disk either this
    // state or the one traced before it.
    TraceProfile("save");
    FileUtils::SaveFile(_saveProgressFileName, _playerProfile->ToJson());
}

bool PlayerProfileSystem::RequireProfile(const char* operation) const {
    if (_playerProfile) return true;
    Engine::Debug::LogWarning(std::string("PlayerProfileSystem: ") + operation +
                              " before the profile was loaded; ignored");
    return false;
}

int32_t PlayerProfileSystem::SoftCurrency() const {
    return _playerProfile ? _playerProfile->SoftCurrencyAmount_Property() : 0;
}

void PlayerProfileSystem::SetSoftCurrency(int32_t value) {
    if (!RequireProfile("SetSoftCurrency")) return;
    _playerProfile->SetSoftCurrencyAmount_Property(value);
    SaveProgress();
}

int32_t PlayerProfileSystem::HardCurrency() const {
    return _playerProfile ? _playerProfile->HardCurrencyAmount_Property() : 0;
}

void PlayerProfileSystem::SetHardCurrency(int32_t value) {
    if (!RequireProfile("SetHardCurrency")) return;
    _playerProfile->SetHardCurrencyAmount_Property(value);
    SaveProgress();
}

int32_t PlayerProfileSystem::SaturatedSum(int32_t current, int32_t amount) {
    const int64_t sum = static_cast<int64_t>(current) + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void PlayerProfileSystem::AddSoftCurrency(int32_t amount) {
    if (!RequireProfile("AddSoftCurrency")) return;
    SetSoftCurrency(SaturatedSum(SoftCurrency(), amount));
    if (SoftCurrency() <= 0) SetSoftCurrency(0);
    SaveProgress();
    AnnounceCurrency(SoftCurrency(), HardCurrency());
}

void PlayerProfileSystem::AddHardCurrency(int32_t amount) {
    if (!RequireProfile("AddHardCurrency")) return;
    SetHardCurrency(SaturatedSum(HardCurrency(), amount));
    if (HardCurrency() <= 0) SetHardCurrency(0);
    SaveProgress();
    AnnounceCurrency(SoftCurrency(), HardCurrency());
}

void PlayerProfileSystem::OnApplicationQuit() {
    if (_playerProfile) SaveProgress();
}

}  // namespace Game
