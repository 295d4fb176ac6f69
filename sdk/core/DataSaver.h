#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/JsonLimits.h"

namespace OrvixSDK {

// A point in time as the data saver stores it.
using DateTime = std::chrono::system_clock::time_point;

// Dates are kept in the platform's 64-bit packed form: 100 ns ticks since 0001-01-01 in the low
// 62 bits and the kind (0 unspecified, 1 UTC, 2 local) in the top two. Written as UTC; read back
// from any kind as UTC ticks.
int64_t DateToBinary(DateTime date);
std::optional<DateTime> DateFromBinary(int64_t binary);

// The SDK's key-value store.
class IDataSaver {
public:
    virtual ~IDataSaver() = default;
    virtual void DeleteAll() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue = false) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual std::optional<DateTime> GetDate(const std::string& key,
                                            std::optional<DateTime> defaultValue = std::nullopt) const = 0;
    virtual void SetBool(const std::string& key, bool value, bool forceSave = false) = 0;
    virtual void SetInt(const std::string& key, int value, bool forceSave = false) = 0;
    virtual void SetFloat(const std::string& key, float value, bool forceSave = false) = 0;
    virtual void SetString(const std::string& key, const std::string& value, bool forceSave = false) = 0;
    virtual void SetDate(const std::string& key, DateTime value, bool forceSave = false) = 0;

    // Objects are stored as their JSON text (nlohmann to_json/from_json of T).
    template <class T>
    void SetObject(const std::string& key, const T& value, bool forceSave = false) {
        SetString(key, nlohmann::json(value).dump(), forceSave);
    }
    // The stored object, or the default when the key is missing or its text does not read as a T.
    template <class T>
    std::optional<T> Get(const std::string& key, std::optional<T> defaultValue = std::nullopt) const {
        if (!HasKey(key)) return defaultValue;
        auto json = Engine::ParseBoundedJson(GetString(key));
        if (json.is_discarded()) return defaultValue;
        try {
            return json.template get<T>();
        } catch (const nlohmann::json::exception&) {
            return defaultValue;
        }
    }
};

// Over the engine's preference store: ints, floats and texts natively, bools as 1/0, dates as
// the decimal text of their packed form.
class PreferenceStoreDataSaver final : public IDataSaver {
public:
    void DeleteAll() override;
    void DeleteKey(const std::string& key) override;
    void Save() override;
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    bool GetBool(const std::string& key, bool defaultValue = false) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    std::optional<DateTime> GetDate(const std::string& key,
                                    std::optional<DateTime> defaultValue = std::nullopt) const override;
    void SetBool(const std::string& key, bool value, bool forceSave = false) override;
    void SetInt(const std::string& key, int value, bool forceSave = false) override;
    void SetFloat(const std::string& key, float value, bool forceSave = false) override;
    void SetString(const std::string& key, const std::string& value, bool forceSave = false) override;
    void SetDate(const std::string& key, DateTime value, bool forceSave = false) override;
};

// Moves single keys from a previous data saver into this one (a change of storage).
class IDataServiceMigration {
public:
    virtual ~IDataServiceMigration() = default;
    virtual void SetPreviousDataSaver(std::shared_ptr<IDataSaver> previous) = 0;
    virtual void MigrateInt(const std::string& key) = 0;
    virtual void MigrateFloat(const std::string& key) = 0;
    virtual void MigrateBool(const std::string& key) = 0;
    virtual void MigrateString(const std::string& key) = 0;
    virtual void MigrateDateTime(const std::string& key) = 0;
    virtual void MigrateCustomType(const std::string& key) = 0;
    virtual void MigrateData(const std::string& key) = 0;
    virtual bool ShouldMigrateData(int savesVersion) const = 0;
    virtual void FinishedDataMigration(int savesVersion) = 0;
};

// Copies values key by key from a previous saver into the current one (the locator's
// IDataSaver unless given). A key the previous saver lacks is left alone.
class DefaultDataServiceMigrator final : public IDataServiceMigration {
public:
    static constexpr const char* VersionKey = "LastDataMigrationVersion";

    explicit DefaultDataServiceMigrator(std::shared_ptr<IDataSaver> current = nullptr)
        : _current(std::move(current)) {}

    void SetPreviousDataSaver(std::shared_ptr<IDataSaver> previous) override {
        _previous = std::move(previous);
    }
    void MigrateInt(const std::string& key) override;
    void MigrateFloat(const std::string& key) override;
    void MigrateBool(const std::string& key) override;
    void MigrateString(const std::string& key) override;
    void MigrateDateTime(const std::string& key) override;
    // Objects and untyped data travel as their stored text.
    void MigrateCustomType(const std::string& key) override;
    void MigrateData(const std::string& key) override;
    // False without a previous saver or when it is of the current saver's type; true when no
    // migration was recorded; otherwise whether the recorded version is older than the given one.
    bool ShouldMigrateData(int savesVersion) const override;
    void FinishedDataMigration(int savesVersion) override;

private:
    IDataSaver* Current() const;
    bool Ready(const std::string& key) const;

    std::shared_ptr<IDataSaver> _previous;
    mutable std::shared_ptr<IDataSaver> _current;
};

}  // namespace OrvixSDK
