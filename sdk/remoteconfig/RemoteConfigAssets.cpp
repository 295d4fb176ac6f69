/*
 * Reads the remote configuration's shipped inputs: the default key/value pairs, the preferred
 * provider and the text listing the remote data types. Malformed pairs are reported through the
 * reader, duplicate default keys make GetDefaults fail with a reason, and an unusable text
 * resource is returned as empty text.
 */
#include "sdk/remoteconfig/RemoteConfigAssets.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::RemoteConfig {

namespace {
void ReadPairs(SettingsReader& reader, std::string_view key, std::vector<std::pair<std::string, std::string>>& out) {
    auto it = reader.Raw().find(std::string(key));
    if (it == reader.Raw().end()) return;
    if (!it->is_array()) return reader.Fail(key, "expected a list of {\"Key\", \"Value\"} pairs");
    // Pairs are gathered aside and moved out at the end, so one bad entry leaves the previous list
    // whole instead of half replaced.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& p : *it) {
        auto k = p.is_object() ? p.find("Key") : p.end();
        auto v = p.is_object() ? p.find("Value") : p.end();
        if (!p.is_object() || k == p.end() || v == p.end() || !k->is_string() || !v->is_string())
            return reader.Fail(key, "every pair needs a text Key and a text Value");
        pairs.emplace_back(k->get<std::string>(), v->get<std::string>());
    }
    out = std::move(pairs);
}

std::optional<RemoteConfigServiceType> ParseServiceType(std::string_view name) {
    if (name == "Firebase") return RemoteConfigServiceType::Firebase;
    if (name == "GameAnalytics") return RemoteConfigServiceType::GameAnalytics;
    return std::nullopt;
}
}  // namespace

void RemoteConfigDefaults::Read(SettingsReader& reader) {
    ReadPairs(reader, "_pairs", _pairs);
    ReadPairs(reader, "_settingsPairs", _settingsPairs);
}

bool RemoteConfigDefaults::GetDefaults(KeyValues& out, std::string& why) const {
    out.clear();
    // Both lists share one key space: a key in _pairs that returns in _settingsPairs fails just
    // like a repeat within one list. The output is then emptied, so callers never see a partial
    // set.
    for (const auto* list : {&_pairs, &_settingsPairs})
        for (const auto& [key, value] : *list)
            if (!out.emplace(key, ConfigValue(value)).second) {
                why = "the key '" + key + "' appears twice in " + std::string(AssetName);
                out.clear();
                return false;
            }
    return true;
}

void RemoteConfigSettings::Read(SettingsReader& reader) {
    reader.Enum("_preferredRemoteConfigService", _preferredRemoteConfigService, ParseServiceType);
}

std::string RemoteDataTypesResource::ReadText() {
    const std::filesystem::path path = std::filesystem::path(SettingsAssets::RootDirectory()) / (std::string(Name) + ".txt");
    // The error_code overloads report file system failures through ec instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        SdkLog().LogWarning("[RemoteConfig] no " + std::string(Name) + " resource at " + path.string());
        return {};
    }
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before the buffer is allocated; a file of exactly kMaxBytes is still
    // accepted.
    if (ec || size > kMaxBytes) {
        SdkLog().LogError("[RemoteConfig] the " + std::string(Name) + " resource is larger than " +
                          std::to_string(kMaxBytes) + " bytes; no remote data types are created");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // A file that yields fewer bytes than measured counts as unreadable, so no truncated text is
    // returned.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) return {};
    return text;
}

}  // namespace OrvixSDK::Module::RemoteConfig
