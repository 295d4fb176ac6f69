#include "sdk/OrvixModules.h"

#include "sdk/advertising/AdvertisingModule.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"
#include "sdk/adapters/appmetrica/AppMetricaAnalyticsService.h"
#include "sdk/adapters/facebook/FacebookAnalyticsService.h"
#include "sdk/adapters/firebase/FirebaseAnalyticsService.h"
#include "sdk/adapters/gameanalytics/GAAnalyticsService.h"
#include "sdk/adapters/wispanalytics/WispAnalyticsService.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/core/PlatformDeepLinkService.h"
#include "sdk/health/AnrChecker.h"
#include "sdk/inspector/SdkInspector.h"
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
    // The analytics adapters; each installs only when its settings asset ships.
    Module::AppsFlyer::AppsFlyerConfiguration::Configure();
    Module::Firebase::FirebaseAnalyticsConfiguration::Configure();
    Module::GameAnalytics::GameAnalyticsConfiguration::Configure();
    Module::WispAnalytics::WispAnalyticsConfiguration::Configure();
    Module::AppMetrica::AppMetricaConfiguration::Configure();
    Module::Facebook::FacebookConfiguration::Configure();
    Module::RemoteConfig::RemoteConfigModuleConfiguration::Configure();
    Module::Advertising::AdvertisingModuleConfiguration::Configure();
    // The ANR checker starts itself here, at load, independently of Orvix::Initialize.
    Module::Anr::AnrCheckerConfiguration::Configure();
    // The consent manager, for the privacy module that drives it.
    Module::AdMob::AdMobConfiguration::Configure();
    // The engineers' overlay (F1 in the window).
    SdkInspectorConfiguration::Configure();
}

}  // namespace OrvixSDK
