#include "sdk/OrvixModules.h"

#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/privacy/att/AttModule.h"

namespace OrvixSDK {

void ConfigureModules() {
    Module::Att::AttModuleConfiguration::Configure();
    Module::Analytics::AnalyticsModuleConfiguration::Configure();
}

}  // namespace OrvixSDK
