#include "sdk/OrvixModules.h"

#include "sdk/advertising/AdvertisingModule.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/core/PlatformDeepLinkService.h"
#include "sdk/health/AnrChecker.h"
#include "sdk/privacy/att/AttModule.h"
#include "sdk/privacy/consent/AdMobConfiguration.h"
#include "sdk/privacy/policy/PrivacyPolicyModule.h"
#include "sdk/privacy/web/InAppWebPresenter.h"
#include "sdk/remoteconfig/RemoteConfigModule.h"

namespace OrvixSDK {

void ConfigureModules() {
    DeepLinkConfiguration::Configure();
    Module::WebPresenter::WebPresenterConfiguration::Configure();
    Module::PrivacyPolicy::PrivacyPolicyConfiguration::Configure();
    Module::Att::AttModuleConfiguration::Configure();
    Module::Analytics::AnalyticsModuleConfiguration::Configure();
    Module::RemoteConfig::RemoteConfigModuleConfiguration::Configure();
    Module::Advertising::AdvertisingModuleConfiguration::Configure();
    // The ANR checker starts itself here, at load, independently of Orvix::Initialize.
    Module::Anr::AnrCheckerConfiguration::Configure();
    // The consent manager, for the privacy module that drives it.
    Module::AdMob::AdMobConfiguration::Configure();
}

}  // namespace OrvixSDK
