#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Statics.h"
#include "platform/engine/TypeName.h"
#include "sdk/core/ModuleType.h"
#include "sdk/core/TypeId.h"

namespace OrvixSDK {

// Reads the fields of one settings record from its JSON object. A missing field keeps the
// record's default; a field of the wrong type or an unknown enumeration name is an error, and
// the first error is kept so the loader can reject the whole record.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::ordered_json& object);

    void Bool(std::string_view key, bool& out);
    void Int(std::string_view key, int& out);
    void Float(std::string_view key, float& out);
    void String(std::string_view key, std::string& out);
    template <class E, class Parse>
    void Enum(std::string_view key, E& out, Parse parse) {
        const std::string* name = EnumName(key);
        if (!name) return;
        auto parsed = parse(*name);
        if (!parsed) return Fail(key, "unknown value '" + *name + "'");
        out = *parsed;
    }
    // A nested object, or null when absent (an error when present and not an object).
    const nlohmann::ordered_json* Object(std::string_view key);

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    const nlohmann::ordered_json& Raw() const { return _object; }
    void Fail(std::string_view key, std::string_view what);

private:
    const nlohmann::ordered_json* Field(std::string_view key);
    // The field's text for Enum; null when absent, or (with the error kept) when not a string.
    const std::string* EnumName(std::string_view key);

    const nlohmann::ordered_json& _object;
    std::string _error;
};

// Settings assets shipped with the application: one JSON file per asset under a root folder,
// named after the asset ("LoggingSettings" -> "<root>/LoggingSettings.json").
class SettingsAssets {
public:
    enum class ReadResult { Missing, Loaded, Invalid };

    static const std::string& RootDirectory();
    static void SetRootDirectory(std::string directory);

    // Parses the asset's file. Invalid (and logged) for a bad name, unreadable file or malformed
    // JSON, or when the top level is not an object.
    static ReadResult ReadJson(std::string_view assetName, nlohmann::ordered_json& out);

    // What ReadJson gives for the asset, read and parsed once per root folder: the answer is kept
    // with the cached records (and dropped with them), and Get<T> builds its record from the same
    // parse. A module that asks whether its asset ships and then takes its record reads the file
    // once. An invalid asset is logged at every call, as ReadJson does.
    static ReadResult Probe(std::string_view assetName);

    // Reads and parses every asset of the folder on a worker thread, for the kept reads (Probe,
    // Get) to take instead of each reading its file when a module first asks: the SDK's start-up
    // then finds its settings parsed. The first kept read waits for the worker. When no thread
    // can be started, each asset is read when first asked for, as without a prefetch.
    static void Prefetch();

    // Loads a record of type T: its own asset when present, else its sub-record of the legacy
    // aggregate asset when not migrated, else the defaults. A bad asset is logged and gives the
    // defaults. T provides AssetName, optionally LegacyRecordName, and Read(SettingsReader&).
    template <class T>
    static T Load();

    // The cached record of type T (loaded on first use, kept until the world is torn down).
    template <class T>
    static std::shared_ptr<T> Get();

    static bool IsValidAssetName(std::string_view name);
    static void ReportInvalid(std::string_view assetName, std::string_view what);

private:
    // One asset's file as read once: its result, its parse when Loaded, why when Invalid.
    struct Document {
        ReadResult result = ReadResult::Missing;
        std::shared_ptr<const nlohmann::ordered_json> json;  // null unless Loaded
        std::string why;
    };
    using Documents = std::map<std::string, Document, std::less<>>;
    struct Cache {
        std::map<TypeId, std::shared_ptr<void>> records;
        Documents documents;
        std::future<Documents> prefetched;  // the folder's assets, read on a worker
        void Clear() {
            if (prefetched.valid()) prefetched.wait();
            prefetched = {};
            records.clear();
            documents.clear();
        }
    };
    static Cache& TheCache();
    // The file at `path` read and parsed as a kept read; nothing is reported.
    static Document ReadDocument(const std::string& path);
    // The kept read of a plain asset name (read now when it is not kept yet); reports an invalid
    // asset as ReadJson does.
    static const Document& SharedDocument(std::string_view assetName);
    // Load without the record's type: finds the JSON and hands a reader over it to `read`.
    // False (and reported) when the asset is invalid or the record refuses it. `shared` takes
    // the asset from the kept read instead of the file.
    static bool LoadInto(std::string_view assetName, std::optional<std::string_view> legacyRecordName,
                         const std::function<void(SettingsReader&)>& read, bool shared = false);
    template <class T>
    static T LoadRecord(bool shared);
    // The legacy aggregate's sub-record of that name, when present and not migrated.
    static std::optional<nlohmann::ordered_json> LegacyRecord(std::string_view recordName);
};

// The core's switches, a sub-record of the legacy aggregate asset. A module installer whose
// switch is off reports that its module does not need to be installed.
struct CoreSettings {
    static constexpr std::string_view AssetName = "CoreSettings";
    static constexpr std::string_view LegacyRecordName = "CoreSettings";

    bool IsPrivacyPolicyEnabled = true;
    bool IsAttEnabled = true;
    bool IsAnalyticsEnabled = true;
    bool IsAdvertisingEnabled = true;
    bool UseInAppWebPresenter = false;
    bool IsDebugEnabled = false;
    // The sprite SDK screens show as the app's icon; empty: each screen's own default.
    std::string AppIcon;

    void Read(SettingsReader& reader);
    // The switch of a module of the start-up sequence; a module without a switch is always on.
    bool IsModuleEnabled(ModuleType type) const;
};

// The legacy aggregate asset "OrvixSDKSettings": one sub-record per module, each with an
// IsMigrated flag. Modules that have not moved to their own asset read their record from here.
class Settings {
public:
    static constexpr std::string_view AssetName = "OrvixSDKSettings";

    // The sub-record of that name, or null when absent or migrated.
    const nlohmann::ordered_json* Record(std::string_view name) const;
    const std::map<std::string, nlohmann::ordered_json, std::less<>>& Records() const { return _records; }

    void Read(SettingsReader& reader);

private:
    std::map<std::string, nlohmann::ordered_json, std::less<>> _records;
};

// ---------------------------------------------------------------- templates

namespace Detail {
template <class T, class = void>
struct HasLegacyRecord : std::false_type {};
template <class T>
struct HasLegacyRecord<T, std::void_t<decltype(T::LegacyRecordName)>> : std::true_type {};
}  // namespace Detail

template <class T>
T SettingsAssets::LoadRecord(bool shared) {
    std::optional<std::string_view> legacyRecordName;
    if constexpr (Detail::HasLegacyRecord<T>::value) legacyRecordName = T::LegacyRecordName;
    T record{};
    if (!LoadInto(
            T::AssetName, legacyRecordName, [&record](SettingsReader& reader) { record.Read(reader); }, shared))
        return T{};
    return record;
}

template <class T>
T SettingsAssets::Load() {
    return LoadRecord<T>(false);
}

template <class T>
std::shared_ptr<T> SettingsAssets::Get() {
    auto& slot = TheCache().records[TypeIdOf<T>()];
    if (!slot) slot = std::make_shared<T>(LoadRecord<T>(true));
    return std::static_pointer_cast<T>(slot);
}

}  // namespace OrvixSDK
