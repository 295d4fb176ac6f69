/*
 * Names a single ad type; a combined mask such as 3 (RewardedVideo and Interstitial) matches no
 * case and gives "Unknown".
 */
#include "sdk/core/AdvertisingTypes.h"

namespace OrvixSDK {

const char* AdTypeToString(AdType type) {
    switch (type) {
        case AdType::None:
            return "None";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Banner:
            return "Banner";
        case AdType::AppOpen:
            return "AppOpen";
    }
    return "Unknown";
}

}  // namespace OrvixSDK
