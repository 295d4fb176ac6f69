// The SDK's settings assets. The input is written as every asset; the records read it once
// from their own assets and once, for those that have one, from their sub-record of the
// legacy aggregate asset.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Settings.h"

namespace fs = std::filesystem;
using namespace OrvixSDK;
using Module::Analytics::AnalyticsSettings;
using Module::Analytics::PerformanceAnalyticsSettings;

namespace {
fs::path AssetFile(std::string_view assetName) {
    return FuzzSupport::ScratchDirectory() / (std::string(assetName) + ".json");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    SettingsAssets::SetRootDirectory(FuzzSupport::ScratchDirectory().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = FuzzSupport::AsText(data, size);
    for (std::string_view name : {Settings::AssetName, CoreSettings::AssetName, LoggingSettings::AssetName,
                                  AnalyticsSettings::AssetName, PerformanceAnalyticsSettings::AssetName})
        FuzzSupport::WriteFile(AssetFile(name), text);

    (void)SettingsAssets::Load<Settings>();
    (void)SettingsAssets::Load<CoreSettings>();
    (void)SettingsAssets::Load<LoggingSettings>();
    (void)SettingsAssets::Load<AnalyticsSettings>();
    (void)SettingsAssets::Load<PerformanceAnalyticsSettings>();

    // Without their own assets, these read the aggregate's sub-records.
    for (std::string_view name : {CoreSettings::AssetName, LoggingSettings::AssetName, AnalyticsSettings::AssetName})
        fs::remove(AssetFile(name));
    (void)SettingsAssets::Load<CoreSettings>();
    (void)SettingsAssets::Load<LoggingSettings>();
    (void)SettingsAssets::Load<AnalyticsSettings>();
    return 0;
}
