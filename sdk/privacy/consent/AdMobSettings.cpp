#include "sdk/privacy/consent/AdMobSettings.h"

#include <cmath>

namespace OrvixSDK::Module::AdMob {

void AdMobSettings::Read(SettingsReader& r) {
    r.String("_appId", _appId);
    r.Int("_initialConsentFormShowAttempts", _initialConsentFormShowAttempts);
    r.Float("_initialConsentFormRetryDelay", _initialConsentFormRetryDelay);
    r.Float("_consentInfoUpdateTimeout", _consentInfoUpdateTimeout);
    if (!r.Ok()) return;
    // Out-of-range values are clamped where they are used; a value that is not a number at all
    // would make a wait never end.
    if (!std::isfinite(_initialConsentFormRetryDelay))
        return r.Fail("_initialConsentFormRetryDelay", "must be finite");
    if (!std::isfinite(_consentInfoUpdateTimeout))
        return r.Fail("_consentInfoUpdateTimeout", "must be finite");
}

}  // namespace OrvixSDK::Module::AdMob
