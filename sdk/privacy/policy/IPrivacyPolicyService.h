#pragma once

#include <string>

#include "platform/engine/Routine.h"

namespace OrvixSDK::Module::PrivacyPolicy {

// The privacy popup's state and operations: whether it was accepted (plainly or in its TCF
// form), the first-launch flow, and the two links.
class IPrivacyPolicyService {
public:
    virtual ~IPrivacyPolicyService() = default;
    virtual const std::string& PrivacyPolicyLink() const = 0;
    virtual const std::string& TermsOfUseLink() const = 0;
    virtual bool IsGdprAccepted() const = 0;
    virtual bool IsTcfGdprAccepted() const = 0;
    virtual bool IsTcfGdprNeeded() const = 0;
    // The first launch: consent information, the popup when needed, the consent form.
    virtual Engine::Routine InitializeGDPR() = 0;
    virtual void AcceptPrivacyPolicy() = 0;
    virtual void OpenPrivacyPolicyLink() = 0;
    virtual void OpenTermsOfUseLink() = 0;
    virtual void AcceptTcfPrivacyPolicy() = 0;
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
