#pragma once

#include "sdk/core/IAttService.h"
#include "sdk/core/ModulesInitializer.h"

namespace OrvixSDK::Module::Att {

// Platforms without a tracking authorization request: tracking is permitted, and the request
// ends at once.
class AttService final : public IAttService {
public:
    bool IsTrackingEnabled() const override { return true; }
    Engine::Routine RequestAttAuthorization() override;
};

// The tracking-transparency module. Only iOS asks the user for tracking authorization; this
// build has no such request, so the module declines installation: no IAttService is bound and
// the module takes no part in the start-up sequence.
class AttModuleInstaller final : public AbstractModuleInstaller {
public:
    ModuleType Module() const override { return ModuleType::Att; }
    bool IsModuleNeedToBeInstalled() const override { return false; }
    Engine::Routine Initialize() override;

protected:
    void InstallModule() override;
};

// The app-tracking-transparency module's entry in the SDK's module list.
struct AttModuleConfiguration {
    // Registers the module's installer with the SDK.
    static void Configure();
};

}  // namespace OrvixSDK::Module::Att
