/*
 * Stores the privacy popup's texts in the service locator and hands out the configuration object
 * that sets them.
 */
#include "sdk/core/OrvixConfiguration.h"

#include "sdk/core/Orvix.h"

namespace OrvixSDK {

void OrvixConfiguration::SetPrivacyPolicyTexts(const PrivacyPolicyTexts& texts) {
    IServiceLocator& locator = Orvix::ServiceLocator();
    // Overwritten in place, so holders of the registered object see the new texts.
    if (auto registered = locator.Resolve<PrivacyPolicyTexts>()) {
        *registered = texts;
        return;
    }
    locator.Bind<PrivacyPolicyTexts>(std::make_shared<PrivacyPolicyTexts>(texts));
}

OrvixConfiguration& Orvix::Configuration() {
    static Engine::Static<OrvixConfiguration> s_configuration;
    return s_configuration.Get();
}

}  // namespace OrvixSDK
