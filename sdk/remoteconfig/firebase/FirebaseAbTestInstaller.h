#pragma once

#include "sdk/remoteconfig/RemoteEventControl.h"

namespace OrvixSDK::Module::RemoteConfig {

// Reads the experiment groups from Firebase's "AbTestName<id>" and "AbTestGroup<id>" keys.
class FirebaseAbTestInstaller final : public AbTestInstallerBase {
public:
    void UpdateABTestData() override;
};

}  // namespace OrvixSDK::Module::RemoteConfig
