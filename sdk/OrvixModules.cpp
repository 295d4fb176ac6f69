#include "sdk/OrvixModules.h"

#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/core/PlatformDeepLinkService.h"
#include "sdk/privacy/att/AttModule.h"

namespace OrvixSDK {

void ConfigureModules() {
    DeepLinkConfiguration::Configure();
    Module::Att::AttModuleConfiguration::Configure();
    Module::Analytics::AnalyticsModuleConfiguration::Configure();
}

}  // namespace OrvixSDK
