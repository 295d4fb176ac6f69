#pragma once

#include <memory>

#include "sdk/remoteconfig/OrvixRemoteConfig.h"

namespace OrvixSDK::Module::RemoteConfig {

// A setting with a value per platform; this build runs the Android values.
struct PlatformBool {
    bool Android = false;
    bool Ios = false;
};

// The advertising settings remote configuration may change. The advertising module is not in
// this build yet: the record is bound in the locator (as itself) by the remote-config module when
// nothing else bound it, and the advertising façade reads it from there when it arrives.
struct AdvertisingRemoteSettings {
    PlatformBool IsRewardedInterstitialReplaceEnabled;
    PlatformBool IsRewardedDestroyOnRevenueReplaceEnabled;
};

// "RvIntSwap" and "RvSwapDestroy" into the Android values of the advertising settings.
class AdvertisingSettingsApplier final : public RemoteConfigSettingsApplierBase {
public:
    using RemoteConfigSettingsApplierBase::RemoteConfigSettingsApplierBase;

protected:
    void ApplyOverrides(IRemoteConfig& remoteConfig) override;
};

}  // namespace OrvixSDK::Module::RemoteConfig
