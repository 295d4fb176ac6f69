#pragma once

#include <cstdint>
#include <string_view>

namespace OrvixSDK {

// The SDK's modules; the numeric value is the start-up order.
enum class ModuleType : int32_t {
    Core = 0,
    WebGl = 1,
    PrivacyPolicy = 2,
    Att = 3,
    Analytics = 4,
    RemoteConfig = 5,
    Advertising = 6,
    Hub = 7,
    Debug = 8,
    Reserved9 = 9,
    CrossPromo = 10,
    FacebookAdsAdapter = 11,
    AppLovin = 12,
    AdMob = 13,
    GameAnalytics = 14,
    GameAnalyticsRemoteConfig = 15,
    WispAnalytics = 16,
    Firebase = 17,
    FirebaseCrashlytics = 18,
    FirebaseRemoteConfig = 19,
    AppsFlyer = 20,
    Reserved21 = 21,
    AppMetrica = 22,
    Facebook = 23,
    AnrChecker = 24,
    BuildPlugin = 25,
    WebPresenter = 26,
};

// The value's name as written above ("Att", "RemoteConfig"); the number for unnamed values.
std::string_view ModuleTypeName(ModuleType type);

}  // namespace OrvixSDK
