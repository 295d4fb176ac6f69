#pragma once

#include <string>
#include <string_view>

#include "sdk/core/Settings.h"

namespace OrvixSDK::Module::AdMob {

// The consent manager's settings asset (folder "AdMob").
struct AdMobSettings {
    static constexpr std::string_view SettingsFolderName = "AdMob";
    static constexpr std::string_view AssetName = "AdMobSettings";

    std::string _appId;  // the AdMob application id (configuration)
    int _initialConsentFormShowAttempts = 3;
    float _initialConsentFormRetryDelay = 0.5f;  // seconds of real time
    float _consentInfoUpdateTimeout = 10;        // seconds of real time

    void Read(SettingsReader& reader);

    // The values as the manager uses them: at least one attempt, no negative pause, and a
    // time-out of at least one second.
    int ShowAttempts() const {
        return _initialConsentFormShowAttempts < 1 ? 1 : _initialConsentFormShowAttempts;
    }
    float RetryDelay() const { return _initialConsentFormRetryDelay < 0 ? 0 : _initialConsentFormRetryDelay; }
    float InfoUpdateTimeout() const { return _consentInfoUpdateTimeout < 1 ? 1 : _consentInfoUpdateTimeout; }
};

}  // namespace OrvixSDK::Module::AdMob
