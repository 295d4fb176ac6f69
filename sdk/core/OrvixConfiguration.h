#pragma once

#include "sdk/core/PrivacyPolicyTexts.h"

namespace OrvixSDK {

// What an app sets on the SDK before it starts (Orvix::Configuration()).
class OrvixConfiguration {
public:
    // Fills the texts registered in the service locator, or registers these when none are.
    void SetPrivacyPolicyTexts(const PrivacyPolicyTexts& texts);
};

}  // namespace OrvixSDK
