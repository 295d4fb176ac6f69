/*
 * Copies two remote booleans into the Android values of the AdvertisingRemoteSettings record
 * shared through the locator, and does nothing when no record is bound.
 */
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"

#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::RemoteConfig {

void AdvertisingSettingsApplier::ApplyOverrides(IRemoteConfig& remoteConfig) {
    auto settings = Locator().Resolve<AdvertisingRemoteSettings>();
    if (!settings) return;
    auto apply = [&](const char* key, PlatformBool& setting) {
        // Each key has its own try: a value that throws leaves its setting as it was, and the
        // other key is still applied.
        try {
            setting.Android = remoteConfig.GetBool(key);
            TraceRemote("applier", {{"key", key}, {"value", setting.Android}});
        } catch (const std::exception& e) {
            SdkLog().LogWarning(std::string("[RemoteConfigApplier] Failed to apply remote key ") + key + ": " + e.what());
        }
    };
    apply("RvIntSwap", settings->IsRewardedInterstitialReplaceEnabled);
    apply("RvSwapDestroy", settings->IsRewardedDestroyOnRevenueReplaceEnabled);
}

}  // namespace OrvixSDK::Module::RemoteConfig
