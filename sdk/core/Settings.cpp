/*
 * Loads SDK settings from JSON files in one root folder and copies their fields into settings
 * objects. A request checks the asset name, takes the parsed document from the shared cache or
 * reads the file directly, and hands a reader to the callback that fills the target. Prefetch can
 * parse the whole folder on another thread, and the first shared request collects the result. When
 * a file is missing, a record from the older combined settings can stand in for it. Absent files
 * and fields leave the target's values as they were, while malformed ones are logged.
 */
#include "sdk/core/Settings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

#include "platform/engine/FileText.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonLimits.h"

namespace OrvixSDK {

namespace {
#ifdef TB_CONTENT_DIR
// The macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
constexpr const char* kDefaultRoot = TB_CONTENT_DIR "/assets/sdk";
#else
// A relative path, so it depends on the process's working directory.
constexpr const char* kDefaultRoot = "content/assets/sdk";
#endif

Engine::Static<std::string> s_root{kDefaultRoot};
}  // namespace

// ---------------------------------------------------------------- reader

SettingsReader::SettingsReader(const nlohmann::ordered_json& object) : _object(object) {}

const nlohmann::ordered_json* SettingsReader::Field(std::string_view key) {
    // After the first failure every lookup returns null, so the remaining reads do nothing and a
    // caller need check for errors only once, at the end. A key holding JSON null is still found,
    // and then fails the type check of the typed readers.
    if (!_error.empty() || !_object.is_object()) return nullptr;
    auto it = _object.find(key);
    return it == _object.end() ? nullptr : &*it;
}

const std::string* SettingsReader::EnumName(std::string_view key) {
    const nlohmann::ordered_json* v = Field(key);
    if (!v) return nullptr;
    if (!v->is_string()) {
        Fail(key, "expected an enumeration name");
        return nullptr;
    }
    return &v->get_ref<const std::string&>();
}

void SettingsReader::Fail(std::string_view key, std::string_view what) {
    // Only the first failure is kept, so the message names the field that stopped the reading.
    if (_error.empty()) _error = "field '" + std::string(key) + "': " + std::string(what);
}

void SettingsReader::Bool(std::string_view key, bool& out) {
    if (auto* v = Field(key)) {
        if (!v->is_boolean()) return Fail(key, "expected true or false");
        out = v->get<bool>();
    }
}

void SettingsReader::Int(std::string_view key, int& out) {
    if (auto* v = Field(key)) {
        // Whole numbers written with a decimal point are refused: 3 is accepted, 3.0 is not.
        if (!v->is_number_integer()) return Fail(key, "expected an integer");
        out = v->get<int>();
    }
}

void SettingsReader::Float(std::string_view key, float& out) {
    if (auto* v = Field(key)) {
        // Integers are accepted too, so 1 reads as 1.0.
        if (!v->is_number()) return Fail(key, "expected a number");
        out = v->get<float>();
    }
}

void SettingsReader::String(std::string_view key, std::string& out) {
    if (auto* v = Field(key)) {
        if (!v->is_string()) return Fail(key, "expected a text");
        out = v->get<std::string>();
    }
}

const nlohmann::ordered_json* SettingsReader::Object(std::string_view key) {
    auto* v = Field(key);
    // Null is returned both for an absent key and for a wrong type, but only the wrong type
    // records an error.
    if (v && !v->is_object()) {
        Fail(key, "expected an object");
        return nullptr;
    }
    return v;
}

// ---------------------------------------------------------------- assets

const std::string& SettingsAssets::RootDirectory() {
    return s_root.Get();
}

void SettingsAssets::SetRootDirectory(std::string directory) {
    s_root = std::move(directory);
    // Cached documents are keyed by asset name without the folder, so those from the old root
    // would otherwise answer for the new one.
    TheCache().Clear();
}

SettingsAssets::Cache& SettingsAssets::TheCache() {
    static Engine::Static<Cache> cache;
    return cache.Get();
}

// Accepts a single file name without its extension. "Ads" and "Ads.v2" pass; "a/b", "..", "a..b"
// and the empty name do not.
bool SettingsAssets::IsValidAssetName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    // A zero byte would end the path early in a C-style file call, so the file opened would differ
    // from the name checked.
    return name.find('\0') == std::string_view::npos;
}

void SettingsAssets::ReportInvalid(std::string_view assetName, std::string_view what) {
    Engine::Debug::LogError("Orvix:E: Settings asset '" + std::string(assetName) + "' is invalid (" +
                            std::string(what) + "); using defaults");
}

namespace {
// Reads and parses an asset's file (the name is a plain asset name); `why` says what is wrong
// with an Invalid one.
SettingsAssets::ReadResult ReadAssetFile(const std::string& path, nlohmann::ordered_json& out, std::string& why) {
    std::string text;
    switch (Engine::FileText::Read(path, text)) {
        case Engine::FileText::Result::Read:
            break;
        case Engine::FileText::Result::NotOpened:
            // A file that cannot be opened counts as missing rather than invalid: it is not
            // logged, and LoadInto may fall back to a legacy record.
            return SettingsAssets::ReadResult::Missing;
        case Engine::FileText::Result::Unreadable:
            why = "cannot read the file";
            return SettingsAssets::ReadResult::Invalid;
    }
    out = Engine::ParseBoundedJson<nlohmann::ordered_json>(text, &why);
    // A parse failure comes back as a discarded value, with the reason already written to `why` by
    // the parser.
    if (out.is_discarded()) return SettingsAssets::ReadResult::Invalid;
    // Valid JSON such as [] or 5 is refused here, because settings are looked up by key.
    if (!out.is_object()) {
        why = "the top level is not an object";
        return SettingsAssets::ReadResult::Invalid;
    }
    return SettingsAssets::ReadResult::Loaded;
}
}  // namespace

SettingsAssets::Document SettingsAssets::ReadDocument(const std::string& path) {
    Document document;
    auto json = std::make_shared<nlohmann::ordered_json>();
    document.result = ReadAssetFile(path, *json, document.why);
    // The JSON pointer is set only for a loaded document; otherwise it stays null. Problems are
    // kept in `why` rather than logged, so that SharedDocument reports them when the asset is
    // asked for.
    if (document.result == ReadResult::Loaded) document.json = std::move(json);
    return document;
}

SettingsAssets::ReadResult SettingsAssets::ReadJson(std::string_view assetName, nlohmann::ordered_json& out) {
    if (!IsValidAssetName(assetName)) {
        // Asset names come from code, but a name must never reach outside the settings folder.
        ReportInvalid(assetName, "not a plain asset name");
        return ReadResult::Invalid;
    }
    std::string why;
    // This path bypasses the cache, so each call reads the file again.
    const ReadResult result = ReadAssetFile(RootDirectory() + "/" + std::string(assetName) + ".json", out, why);
    if (result == ReadResult::Invalid) ReportInvalid(assetName, why);
    return result;
}

void SettingsAssets::Prefetch() {
    Cache& cache = TheCache();
    // The future is valid from the start of a prefetch until SharedDocument collects it, so a
    // repeated call in between does nothing.
    if (cache.prefetched.valid()) return;
    try {
        // The root is copied into the task, and the documents are built in a local map handed over
        // through the future. The thread therefore never touches the cache, and no lock is needed
        // for it.
        cache.prefetched = std::async(std::launch::async, [root = RootDirectory()] {
            Documents documents;
            std::error_code ec;
            // With the error code form, a folder that is absent or cannot be listed ends the loop
            // instead of throwing, and the files read so far are still returned.
            for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
                const std::filesystem::path& path = it->path();
                const std::string name = path.stem().string();
                // The stem becomes the cache key and must equal the name asked for: "Ads.json" is
                // stored as "Ads", while "Ads.json.bak" is skipped for its extension.
                if (path.extension() != ".json" || !IsValidAssetName(name)) continue;
                Document document = ReadDocument(path.string());
                // A file gone since the listing is left for the asker to find missing.
                if (document.result != ReadResult::Missing) documents.emplace(name, std::move(document));
            }
            return documents;
        });
    } catch (const std::system_error& e) {
        // Without a thread the future stays invalid, and SharedDocument reads each file on first
        // request.
        Engine::Debug::LogWarning(std::string("Orvix: settings are read as they are asked for (no thread: ") +
                                  e.what() + ")");
    }
}

// Builds a path from the name without checking it, so callers must test IsValidAssetName first, as
// Probe and LoadInto do.
const SettingsAssets::Document& SettingsAssets::SharedDocument(std::string_view assetName) {
    Cache& cache = TheCache();
    auto& documents = cache.documents;
    // Waits for a running prefetch to finish. Taking the result makes the future invalid, so this
    // happens once per prefetch, and merging keeps documents that are already cached.
    if (cache.prefetched.valid()) documents.merge(cache.prefetched.get());
    auto it = documents.find(assetName);
    if (it == documents.end()) {
        const std::string path = RootDirectory() + "/" + std::string(assetName) + ".json";
        // Missing and invalid results are cached as well, so a file created later is not noticed
        // while its entry remains.
        it = documents.emplace(std::string(assetName), ReadDocument(path)).first;
    }
    // Logged on every request, not just the first, because the prefetch thread and the cache keep
    // the error silently.
    if (it->second.result == ReadResult::Invalid) ReportInvalid(assetName, it->second.why);
    return it->second;
}

SettingsAssets::ReadResult SettingsAssets::Probe(std::string_view assetName) {
    if (!IsValidAssetName(assetName)) {
        ReportInvalid(assetName, "not a plain asset name");
        return ReadResult::Invalid;
    }
    // The document stays cached, so a later shared LoadInto of the same asset does not parse it
    // again.
    return SharedDocument(assetName).result;
}

// Returns false only when the callback met a bad field. Fields read before that one have already
// been written, so false warns the caller that its target may be half filled.
bool SettingsAssets::LoadInto(std::string_view assetName, std::optional<std::string_view> legacyRecordName,
                              const std::function<void(SettingsReader&)>& read, bool shared) {
    nlohmann::ordered_json own;
    const nlohmann::ordered_json* json = &own;
    ReadResult result;
    // An invalid name takes the other branch even when sharing is asked for, and ReadJson then
    // reports it.
    if (shared && IsValidAssetName(assetName)) {
        const Document& document = SharedDocument(assetName);
        result = document.result;
        if (document.json) json = document.json.get();
    } else {
        result = ReadJson(assetName, own);
    }
    std::string_view source = assetName;
    // Only a missing file falls back to the legacy record. A file that exists but is invalid does
    // not, so older values cannot hide the broken file.
    if (result == ReadResult::Missing && legacyRecordName) {
        if (auto legacy = LegacyRecord(*legacyRecordName)) {
            own = std::move(*legacy);
            json = &own;
            result = ReadResult::Loaded;
            // From here the data comes from the combined asset, so a bad field is reported under
            // that name.
            source = Settings::AssetName;
        }
    }
    // Missing and invalid documents both end here with true: the callback has not run, and the
    // target keeps its defaults.
    if (result != ReadResult::Loaded) return true;
    SettingsReader reader(*json);
    read(reader);
    if (!reader.Ok()) {
        ReportInvalid(source, reader.Error());
        return false;
    }
    return true;
}

std::optional<nlohmann::ordered_json> SettingsAssets::LegacyRecord(std::string_view recordName) {
    auto legacy = Get<Settings>();
    // The record is copied out because the pointer leads into the settings object, which is held
    // here only by a local variable.
    if (const nlohmann::ordered_json* record = legacy->Record(recordName)) return *record;
    return std::nullopt;
}

// ---------------------------------------------------------------- records

void CoreSettings::Read(SettingsReader& r) {
    // Each call leaves its member alone when the key is absent. A wrong type stops the ones after
    // it: a text in IsAttEnabled keeps IsPrivacyPolicyEnabled as read but leaves AppIcon unread.
    r.Bool("IsPrivacyPolicyEnabled", IsPrivacyPolicyEnabled);
    r.Bool("IsAttEnabled", IsAttEnabled);
    r.Bool("IsAnalyticsEnabled", IsAnalyticsEnabled);
    r.Bool("IsAdvertisingEnabled", IsAdvertisingEnabled);
    r.Bool("UseInAppWebPresenter", UseInAppWebPresenter);
    r.Bool("IsDebugEnabled", IsDebugEnabled);
    r.String("AppIcon", AppIcon);
}

bool CoreSettings::IsModuleEnabled(ModuleType type) const {
    switch (type) {
        case ModuleType::PrivacyPolicy:
            return IsPrivacyPolicyEnabled;
        case ModuleType::Att:
            return IsAttEnabled;
        case ModuleType::Analytics:
            return IsAnalyticsEnabled;
        case ModuleType::Advertising:
            return IsAdvertisingEnabled;
        // Module types without a switch of their own count as enabled.
        default:
            return true;
    }
}

void Settings::Read(SettingsReader& r) {
    for (auto& [name, record] : r.Raw().items()) {
        // Every top-level entry must be an object, since each one is a named record. The first bad
        // entry ends the loop, and records stored before it remain.
        if (!record.is_object()) return r.Fail(name, "expected an object");
        auto migrated = record.find("IsMigrated");
        if (migrated != record.end() && !migrated->is_boolean())
            return r.Fail(name, "IsMigrated must be true or false");
        _records[name] = record;
    }
}

const nlohmann::ordered_json* Settings::Record(std::string_view name) const {
    auto it = _records.find(name);
    if (it == _records.end()) return nullptr;
    auto migrated = it->second.find("IsMigrated");
    // A record marked as migrated is treated as absent, so its old values are not used again. With
    // IsMigrated false or not present, the record is returned.
    if (migrated != it->second.end() && migrated->is_boolean() && migrated->get<bool>()) return nullptr;
    return &it->second;
}

}  // namespace OrvixSDK
