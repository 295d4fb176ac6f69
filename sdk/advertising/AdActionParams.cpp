/*
 * Builds the records that describe ad actions. A dispatcher's own values go in first, then the
 * network's ad information, when given, fills in the rest; result, error and counters keep their
 * defaults.
 */
#include "sdk/advertising/AdActionParams.h"

namespace OrvixSDK::Module::Advertising {

const char* AdTypeNameOf(AdType type) {
    switch (type) {
        case AdType::Banner: return "banner";
        case AdType::Interstitial: return "interstitial";
        case AdType::RewardedVideo: return "video";
        case AdType::AppOpen: return "appopen";
        default: return "none";
    }
}

std::shared_ptr<AbstractMediationAdActionParams> AdvertisingSourceEventsDispatcher::Create(
    const Platform::MediationAdInfo* info) const {
    auto p = std::make_shared<AbstractMediationAdActionParams>();
    p->Type = _type;
    p->Mediation = _mediation;
    p->PlacementName = _placement;
    p->TypeName = AdTypeNameOf(_type);
    if (info) {
        p->Network = info->NetworkName;
        p->Unit = info->AdUnitId;
        p->Creative = info->CreativeId;
        p->Format = Platform::AdFormatName(info->Format);
        p->Country = info->CountryCode;
        p->RevenueUsd = info->Revenue;
        // An empty placement from the network must not wipe the cached one: with "shop" cached and
        // none in info the record says "shop"; with "level" in info it says "level".
        if (!info->Placement.empty()) p->PlacementName = info->Placement;
        p->Impression = {{"network", info->NetworkName}, {"country", info->CountryCode}};
    }
    return p;
}

}  // namespace OrvixSDK::Module::Advertising
