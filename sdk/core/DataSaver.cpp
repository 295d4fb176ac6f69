/*
 * Stores typed values in the engine's preference store and copies keys from one saver to another
 * when storage changes. Setters write to the store at once and call Save only when forceSave is
 * set; bools go through SetInt, and dates become packed integers that travel through SetString as
 * text. For a migration, set the previous saver, ask ShouldMigrateData, copy the keys, then call
 * FinishedDataMigration last, because it records the version that later checks compare against.
 */
#include "sdk/core/DataSaver.h"

#include <charconv>
#include <typeinfo>

#include "platform/prefs/PlayerPrefs.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK {

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 in ticks since 0001-01-01
// Selects the low 62 bits. kMaxTicks is below this mask, so masking a date in range loses no
// ticks.
constexpr int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
}  // namespace

// Shifts the clock's time from the Unix epoch to year 1, then sets the UTC bit. The Unix epoch
// itself gives 621355968000000000 ticks and packs to 5233041986427387904. The cast truncates, so
// anything finer than 100 ns is lost in a round trip.
int64_t DateToBinary(DateTime date) {
    using namespace std::chrono;
    const int64_t ticks =
        duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(date.time_since_epoch()).count() +
        kUnixEpochTicks;
    return static_cast<int64_t>(static_cast<uint64_t>(ticks & kTicksMask) | kKindUtc);
}

std::optional<DateTime> DateFromBinary(int64_t binary) {
    using namespace std::chrono;
    // Masking drops the kind bits, so a packed value that is negative because its top bit is set
    // still yields a non-negative tick count.
    const int64_t ticks = binary & kTicksMask;
    // 62 bits can hold more ticks than the calendar has, so a larger count is refused instead of
    // becoming a date.
    if (ticks > kMaxTicks) return std::nullopt;
    const duration<int64_t, std::ratio<1, kTicksPerSecond>> sinceEpoch(ticks - kUnixEpochTicks);
    return DateTime(duration_cast<system_clock::duration>(sinceEpoch));
}

// ---------------------------------------------------------------- preference store saver

void PreferenceStoreDataSaver::DeleteAll() {
    Engine::PlayerPrefs::DeleteAll();
}
void PreferenceStoreDataSaver::DeleteKey(const std::string& key) {
    Engine::PlayerPrefs::DeleteKey(key);
}
void PreferenceStoreDataSaver::Save() {
    Engine::PlayerPrefs::Save();
}
bool PreferenceStoreDataSaver::HasKey(const std::string& key) const {
    return Engine::PlayerPrefs::HasKey(key);
}
int PreferenceStoreDataSaver::GetInt(const std::string& key, int defaultValue) const {
    return Engine::PlayerPrefs::GetInt(key, defaultValue);
}
float PreferenceStoreDataSaver::GetFloat(const std::string& key, float defaultValue) const {
    return Engine::PlayerPrefs::GetFloat(key, defaultValue);
}
bool PreferenceStoreDataSaver::GetBool(const std::string& key, bool defaultValue) const {
    // A missing key must return the caller's default; a stored integer other than 0 reads as true.
    if (!Engine::PlayerPrefs::HasKey(key)) return defaultValue;
    return Engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}
std::string PreferenceStoreDataSaver::GetString(const std::string& key,
                                                const std::string& defaultValue) const {
    return Engine::PlayerPrefs::GetString(key, defaultValue);
}

std::optional<DateTime> PreferenceStoreDataSaver::GetDate(const std::string& key,
                                                          std::optional<DateTime> defaultValue) const {
    // The empty fallback makes a missing key and an empty stored text take the same path to the
    // default.
    const std::string text = Engine::PlayerPrefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    int64_t binary = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    // The whole text must be one number that fits 64 bits. For "123abc" parsing succeeds but stops
    // at 'a', so end falls short and the default is returned.
    if (error != std::errc() || end != text.data() + text.size()) return defaultValue;
    auto date = DateFromBinary(binary);
    return date ? date : defaultValue;
}

void PreferenceStoreDataSaver::SetBool(const std::string& key, bool value, bool forceSave) {
    // Goes through SetInt, which also handles forceSave, so a forced write saves once.
    SetInt(key, value ? 1 : 0, forceSave);
}
void PreferenceStoreDataSaver::SetInt(const std::string& key, int value, bool forceSave) {
    Engine::PlayerPrefs::SetInt(key, value);
    if (forceSave) Save();
}
void PreferenceStoreDataSaver::SetFloat(const std::string& key, float value, bool forceSave) {
    Engine::PlayerPrefs::SetFloat(key, value);
    if (forceSave) Save();
}
void PreferenceStoreDataSaver::SetString(const std::string& key, const std::string& value, bool forceSave) {
    Engine::PlayerPrefs::SetString(key, value);
    if (forceSave) Save();
}
void PreferenceStoreDataSaver::SetDate(const std::string& key, DateTime value, bool forceSave) {
    SetString(key, std::to_string(DateToBinary(value)), forceSave);
}

// ---------------------------------------------------------------- migrator

IDataSaver* DefaultDataServiceMigrator::Current() const {
    // Resolved on first use and then kept, so a later change in the locator has no effect here.
    // While the result is null, each call tries again, and callers must handle null. The migrator
    // keeps ownership; the returned pointer is only borrowed.
    if (!_current) _current = Orvix::ServiceLocator().Resolve<IDataSaver>();
    return _current.get();
}

bool DefaultDataServiceMigrator::Ready(const std::string& key) const {
    // The order matters: both savers must exist before the key is looked up, and the Migrate
    // methods dereference them only after this returns true.
    return _previous && Current() && _previous->HasKey(key);
}

void DefaultDataServiceMigrator::MigrateInt(const std::string& key) {
    // Overwrites a value the current saver already has under the key and leaves the previous
    // saver's copy in place. No save is forced here; that is left to FinishedDataMigration.
    if (Ready(key)) Current()->SetInt(key, _previous->GetInt(key));
}
void DefaultDataServiceMigrator::MigrateFloat(const std::string& key) {
    if (Ready(key)) Current()->SetFloat(key, _previous->GetFloat(key));
}
void DefaultDataServiceMigrator::MigrateBool(const std::string& key) {
    if (Ready(key)) Current()->SetBool(key, _previous->GetBool(key));
}
void DefaultDataServiceMigrator::MigrateString(const std::string& key) {
    if (Ready(key)) Current()->SetString(key, _previous->GetString(key));
}
void DefaultDataServiceMigrator::MigrateDateTime(const std::string& key) {
    if (!Ready(key)) return;
    // Text that does not read as a date gives no value, so the current saver's entry stays
    // untouched.
    if (auto date = _previous->GetDate(key)) Current()->SetDate(key, *date);
}
void DefaultDataServiceMigrator::MigrateCustomType(const std::string& key) {
    MigrateString(key);
}
void DefaultDataServiceMigrator::MigrateData(const std::string& key) {
    MigrateString(key);
}

bool DefaultDataServiceMigrator::ShouldMigrateData(int savesVersion) const {
    IDataSaver* current = Current();
    if (!_previous || !current) return false;
    const IDataSaver& previous = *_previous;
    // Compares the dynamic types of the objects, so two separate instances of one saver class
    // count as the same storage.
    if (typeid(previous) == typeid(*current)) return false;
    if (!current->HasKey(VersionKey)) return true;
    // With version 2 recorded, asking for 3 gives true and asking for 2 gives false.
    return current->GetInt(VersionKey) < savesVersion;
}

void DefaultDataServiceMigrator::FinishedDataMigration(int savesVersion) {
    // Forces a save along with the version, after the key copies that did not force one.
    if (IDataSaver* current = Current()) current->SetInt(VersionKey, savesVersion, true);
}

}  // namespace OrvixSDK
