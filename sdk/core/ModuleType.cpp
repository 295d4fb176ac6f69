/*
 * Maps a module's numeric value to its display name by direct array lookup.
 */
#include "sdk/core/ModuleType.h"

#include <array>

namespace OrvixSDK {

std::string_view ModuleTypeName(ModuleType type) {
    // The position is the enum value, so both must change together; the unnamed values 9 and 21
    // hold their places as digits.
    static constexpr std::array<std::string_view, 27> names = {
        "Core",
        "WebGl",
        "PrivacyPolicy",
        "Att",
        "Analytics",
        "RemoteConfig",
        "Advertising",
        "Hub",
        "Debug",
        "9",
        "CrossPromo",
        "FacebookAdsAdapter",
        "AppLovin",
        "AdMob",
        "GameAnalytics",
        "GameAnalyticsRemoteConfig",
        "WispAnalytics",
        "Firebase",
        "FirebaseCrashlytics",
        "FirebaseRemoteConfig",
        "AppsFlyer",
        "21",
        "AppMetrica",
        "Facebook",
        "AnrChecker",
        "BuildPlugin",
        "WebPresenter",
    };
    // A negative value wraps to a huge index and so also gives "Unknown".
    auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::string_view("Unknown");
}

}  // namespace OrvixSDK
