#pragma once

#include "sdk/core/ModulesInitializer.h"

namespace OrvixSDK::Module::Advertising {

// Installs the advertising module: the settings asset, the replacement service, the manager
// with one provider per ad type over the mediation network, bound as singletons. Its start-up
// (the last module of the sequence) initializes the mediation, starts the loads, binds the
// façade and follows the consent form and the web view with ad locks.
class AdvertisingModuleInitializer final : public AbstractModuleInstaller {
public:
    ModuleType Module() const override { return ModuleType::Advertising; }
    Engine::Routine Initialize() override;

protected:
    void InstallModule() override;
};

// The advertising module's entry in the SDK's module list.
struct AdvertisingModuleConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::Advertising
