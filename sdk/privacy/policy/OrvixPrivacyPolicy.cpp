/*
 * Forwards the settings panel's privacy calls to the consent manager and the privacy service,
 * looking each up in the service locator on every call. The close event works differently: it
 * lives in the facade's own state, and Attach links it to the consent manager bound at that
 * moment. Callers can therefore subscribe before any manager exists.
 */
#include "sdk/privacy/policy/OrvixPrivacyPolicy.h"

#include "platform/engine/Statics.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/policy/IPrivacyPolicyService.h"

namespace OrvixSDK {

namespace {
struct FacadeState {
    SdkEvent<> onConsentFormClosed;
    Engine::Subscription consentClosed;
    void Clear() {
        // Stops following the manager before the facade's own listeners are dropped.
        consentClosed.Reset();
        onConsentFormClosed.Clear();
    }
};
Engine::Static<FacadeState> s_facade;

std::shared_ptr<IConsentManager> Consent() {
    return Orvix::ServiceLocator().Resolve<IConsentManager>();
}
std::shared_ptr<Module::PrivacyPolicy::IPrivacyPolicyService> Service() {
    return Orvix::ServiceLocator().Resolve<Module::PrivacyPolicy::IPrivacyPolicyService>();
}
}  // namespace

bool OrvixPrivacyPolicy::IsConsentFormAvailable() {
    auto consent = Consent();
    return consent && consent->IsPrivacySettingsAvailable();
}

void OrvixPrivacyPolicy::ShowUpdateConsentForm() {
    if (auto consent = Consent()) consent->TryShowUpdateConsentForm();
}

void OrvixPrivacyPolicy::ResetConsentFormStatus() {
    if (auto consent = Consent()) consent->ResetConsentStatus();
}

void OrvixPrivacyPolicy::ShowPrivacyPolicy() {
    if (auto service = Service()) service->OpenPrivacyPolicyLink();
}

void OrvixPrivacyPolicy::ShowTermsOfUse() {
    if (auto service = Service()) service->OpenTermsOfUseLink();
}

SdkEvent<>& OrvixPrivacyPolicy::OnConsentFormClosed() {
    return s_facade->onConsentFormClosed;
}

void OrvixPrivacyPolicy::Attach() {
    FacadeState& s = s_facade.Get();
    // Dropped even when no manager is found, so a repeated Attach neither raises the event twice
    // nor keeps following an old manager.
    s.consentClosed.Reset();
    if (auto consent = Consent())
        s.consentClosed = consent->OnConsentFormClosed().Subscribe([] { s_facade->onConsentFormClosed.Invoke(); });
}

}  // namespace OrvixSDK
