/*
 * Writes the ad state as indented text appended to the caller's string: one line for the
 * mediation, then one per ad type.
 */
#include "sdk/advertising/AdvertisingInspectorInfo.h"

#include "platform/services/IAdMediation.h"
#include "sdk/advertising/AdvertisingManager.h"

namespace OrvixSDK::Module::Advertising {

void AdvertisingInspectorInfo::DescribeForInspector(std::string& out) const {
    // Holds the manager alive until the text is done; an expired pointer gives "not started".
    const std::shared_ptr<const AdvertisingManager> manager = _manager.lock();
    if (!manager) {
        out += "  not started\n";
        return;
    }
    out += std::string("  mediation: ") +
           (Platform::CurrentAdMediation().IsInitialized() ? "initialized" : "not initialized") +
           (manager->IsFullScreenAdShowing() ? ", a full-screen ad is up" : "") + "\n";
    for (AdType type : {AdType::Interstitial, AdType::RewardedVideo, AdType::Banner}) {
        out += std::string("  ") + AdTypeToString(type) + ": ";
        if (!manager->IsAdTypeEnabled(type))
            out += "off";
        else
            out += manager->IsAdTypeAvailable(type, "") ? "ready" : "not ready";
        // Read whatever the state above, so a type that is off still shows its locks.
        const std::vector<std::string> reasons = manager->Blocker().Reasons(type);
        if (!reasons.empty()) {
            out += ", locked by";
            for (const std::string& reason : reasons) out += " " + reason;
        }
        out += "\n";
    }
}

}  // namespace OrvixSDK::Module::Advertising
