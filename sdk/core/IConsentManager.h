#pragma once

#include <string>

#include "platform/engine/Routine.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// The consent manager over the consent platform: the consent information request at start-up,
// the first-launch consent form, the privacy-options form the player can reopen from the
// settings, and the consent status the privacy popup and the advertising read. The privacy
// module drives the first-launch order; adapters and the advertising façade include this
// header, never the manager's own.
class IConsentManager {
public:
    virtual ~IConsentManager() = default;

    // Raised when the consent status is known or changes, when a form is shown, when it closes.
    virtual SdkEvent<>& OnConsentStatusUpdate() = 0;
    virtual SdkEvent<>& OnConsentFormShowed() = 0;
    virtual SdkEvent<>& OnConsentFormClosed() = 0;

    virtual std::string PluginVersion() const = 0;
    // The consent status is Required.
    virtual bool IsUserConsentRequired() const = 0;
    // The consent status is Obtained or Required: the player has, or must make, a choice.
    virtual bool IsUserConsentMutable() const = 0;
    // A form is loaded and the platform reports one available.
    virtual bool IsConsentFormAvailable() const = 0;
    // The privacy-options form may be offered (its requirement status is Required).
    virtual bool IsPrivacySettingsAvailable() const = 0;

    // Timed routines: the consent information request (once, with its time-out), the form
    // load, and the first-launch form with its retries.
    virtual Engine::Routine Initialize() = 0;
    virtual Engine::Routine LoadConsentForm() = 0;
    virtual Engine::Routine ShowInitialConsentForm() = 0;
    // Starts the privacy-options form on the SDK's routine runner.
    virtual void TryShowUpdateConsentForm() = 0;
    // Forgets the stored consent information.
    virtual void ResetConsentStatus() = 0;
};

}  // namespace OrvixSDK
