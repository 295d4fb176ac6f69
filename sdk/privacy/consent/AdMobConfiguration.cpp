#include "sdk/privacy/consent/AdMobConfiguration.h"

#include "sdk/core/Orvix.h"
#include "sdk/privacy/consent/AdMobConsentManager.h"

namespace OrvixSDK::Module::AdMob {

void AdMobConfiguration::Configure() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    locator.Bind<IConsentManager>().AsSingleton<AdMobConsentManager>();
    // The asset is read when first asked for, after the settings folder is known.
    locator.Bind<AdMobSettings>().FromMethod([] { return SettingsAssets::Get<AdMobSettings>(); });
}

}  // namespace OrvixSDK::Module::AdMob
