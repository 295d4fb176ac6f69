/*
 * Puts the privacy popup and its service into the SDK's start-up. Configure registers the popup
 * template and adds the installer, InstallModule binds the settings and the service, and
 * Initialize resolves that service, waits for its whole first-launch flow and only then marks the
 * module initialized.
 */
#include "sdk/privacy/policy/PrivacyPolicyModule.h"

#include "platform/engine/World.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/policy/OrvixPrivacyPolicy.h"
#include "sdk/privacy/policy/PrivacyPolicyService.h"
#include "sdk/privacy/policy/PrivacyPolicyTemplate.h"

namespace OrvixSDK::Module::PrivacyPolicy {

void PrivacyPolicyModuleInstaller::InstallModule() {
    ServiceLocator()->Bind<PrivacyPolicySettings>(SettingsAssets::Get<PrivacyPolicySettings>());
    ServiceLocator()->Bind<IPrivacyPolicyService>().AsSingleton<PrivacyPolicyService>();
}

Engine::Routine PrivacyPolicyModuleInstaller::Initialize() {
    OrvixPrivacyPolicy::Attach();
    if (auto service = ServiceLocator()->Resolve<IPrivacyPolicyService>()) co_await service->InitializeGDPR();
    SetInitialized();
}

void PrivacyPolicyConfiguration::Configure() {
    Engine::World& world = Engine::World::Current();
    const std::string name(PrivacyPolicyService::DefaultTemplateName);
    // A template already registered under this name is kept, so an app can supply its own popup.
    if (!world.HasTemplate(name)) world.RegisterTemplate(name, [](Engine::World& w) { return BuildPrivacyPolicyPopup(w); });
    Orvix::ServiceLocator().AddInstaller(std::make_shared<PrivacyPolicyModuleInstaller>());
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
