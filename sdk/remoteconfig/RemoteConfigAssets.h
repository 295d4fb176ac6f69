#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/core/Settings.h"
#include "sdk/remoteconfig/RemoteConfigServiceInterfaces.h"

namespace OrvixSDK::Module::RemoteConfig {

// The shipped defaults: two lists of key-value pairs, joined (first _pairs, then _settingsPairs).
class RemoteConfigDefaults final : public IRemoteConfigDefaults {
public:
    using Interfaces = TypeList<IRemoteConfigDefaults>;
    static constexpr std::string_view SettingsFolderName = "RemoteConfig";
    static constexpr std::string_view AssetName = "RemoteConfigDefaults";

    std::vector<std::pair<std::string, std::string>> _pairs;
    std::vector<std::pair<std::string, std::string>> _settingsPairs;

    void Read(SettingsReader& reader);
    bool GetDefaults(KeyValues& out, std::string& why) const override;
};

// The remote config services a build can prefer.
enum class RemoteConfigServiceType : int32_t { Firebase = 0, GameAnalytics = 1 };

// The remote config settings asset.
struct RemoteConfigSettings {
    static constexpr std::string_view SettingsFolderName = "RemoteConfig";
    static constexpr std::string_view AssetName = "RemoteConfigSettings";

    RemoteConfigServiceType _preferredRemoteConfigService = RemoteConfigServiceType::Firebase;
    RemoteConfigServiceType PreferredRemoteConfigService() const { return _preferredRemoteConfigService; }
    void Read(SettingsReader& reader);
};

// The text resource naming the remote data types to create, one a line.
struct RemoteDataTypesResource {
    static constexpr std::string_view Name = "RemoteDataTypes";
    // Larger resources are refused.
    static constexpr size_t kMaxBytes = 64 * 1024;
    // The resource's text from the settings folder; empty (and logged) when missing or unusable.
    static std::string ReadText();
};

}  // namespace OrvixSDK::Module::RemoteConfig
