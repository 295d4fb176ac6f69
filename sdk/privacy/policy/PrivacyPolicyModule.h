#pragma once

#include "sdk/core/ModulesInitializer.h"

namespace OrvixSDK::Module::PrivacyPolicy {

// The privacy module: binds IPrivacyPolicyService and, in the module sequence (first of all),
// runs the first-launch flow to its end: the consent information, the popup, the consent form.
class PrivacyPolicyModuleInstaller final : public AbstractModuleInstaller {
public:
    ModuleType Module() const override { return ModuleType::PrivacyPolicy; }
    Engine::Routine Initialize() override;

protected:
    void InstallModule() override;
};

// The privacy policy module's entry in the SDK's module list.
struct PrivacyPolicyConfiguration {
    // Registers the module's installer and the popup's built-in template.
    static void Configure();
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
