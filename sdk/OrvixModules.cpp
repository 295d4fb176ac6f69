#include "sdk/OrvixModules.h"

#include "sdk/privacy/att/AttModule.h"

namespace OrvixSDK {

void ConfigureModules() {
    Module::Att::AttModuleConfiguration::Configure();
}

}  // namespace OrvixSDK
