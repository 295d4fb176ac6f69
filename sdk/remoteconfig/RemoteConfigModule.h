#pragma once

#include "sdk/core/ModulesInitializer.h"

namespace OrvixSDK::Module::RemoteConfig {

// Installs the remote configuration: defaults, IRemoteConfig, the remote data records listed in
// the "RemoteDataTypes" resource (filled from the defaults), the event control and the appliers.
class RemoteConfigModuleInitializer final : public AbstractModuleInstaller {
public:
    ModuleType Module() const override { return ModuleType::RemoteConfig; }
    Engine::Routine Initialize() override;
    void PostInitialize() override;

protected:
    void InstallModule() override;
};

// The remote config module's entry in the SDK's module list.
struct RemoteConfigModuleConfiguration {
    // Registers the module's record types and installer, and the provider's (Firebase).
    static void Configure();
};

}  // namespace OrvixSDK::Module::RemoteConfig
