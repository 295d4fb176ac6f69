/*
 * Snapshots the stored consent strings and the clock in Update, then hands the last snapshot to
 * analytics; before any Update the strings are empty and the time is 0.
 */
#include "sdk/privacy/consent/CmpInfo.h"

#include <fmt/format.h>

#include "platform/engine/Time.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/OrvixConstants.h"

namespace OrvixSDK::Module::AdMob {

Analytics::AnalyticsProperties CmpInfo::ToProperties() const {
    Analytics::AnalyticsProperties p;
    p.Set("num", _num);
    p.Set("tcf_string", _tcfString);
    p.Set("addtl_consents", _additionalConsents);
    // Sent as text with two decimals, so 12.346 becomes "12.35".
    p.Set("time", fmt::format("{:.2f}", _time));
    return p;
}

void CmpInfo::Update() {
    AppUtility app;
    _tcfString = app.GetCachedStringValue(std::string(OrvixConstants::Privacy::TcfStringCacheKey));
    _additionalConsents =
        app.GetCachedStringValue(std::string(OrvixConstants::Privacy::TcfAdditionalConsentsCacheKey));
    _time = static_cast<float>(Engine::Time::RealtimeSinceStartup());
}

}  // namespace OrvixSDK::Module::AdMob
