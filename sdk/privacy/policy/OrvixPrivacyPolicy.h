#pragma once

#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// What the game's settings panel offers about privacy: the consent manager's privacy-options
// form and the two links. Every operation is a no-op (false) without the service behind it.
class OrvixPrivacyPolicy {
public:
    // Whether the privacy-options form may be offered.
    static bool IsConsentFormAvailable();
    static void ShowUpdateConsentForm();
    static void ResetConsentFormStatus();
    static void ShowPrivacyPolicy();
    static void ShowTermsOfUse();
    // Raised when a consent form closes or fails to show.
    static SdkEvent<>& OnConsentFormClosed();

    // Follows the consent manager bound now (the module calls it when it starts).
    static void Attach();
};

}  // namespace OrvixSDK
