#pragma once

namespace OrvixSDK::OrvixConstants {

// Names and keys the SDK's parts share: the services' names, preference keys of the ad
// counters and the consent strings, and the settings asset's name.

// The analytics services' names, as events, masks and settings use them.
namespace Analytics {
inline constexpr const char* WispAnalyticsServiceName = "WispAnalytics";
inline constexpr const char* FirebaseServiceName = "Firebase";
inline constexpr const char* AppsFlyerServiceName = "AppsFlyer";
inline constexpr const char* GameAnalyticsServiceName = "GameAnalytics";
inline constexpr const char* AppMetricaServiceName = "AppMetrica";
inline constexpr const char* FacebookAnalyticsServiceName = "Facebook";
}  // namespace Analytics

// The ad services' names and the preference keys of the ad show counters.
namespace Advertising {
inline constexpr const char* AppLovinServiceName = "AppLovin";
inline constexpr const char* CrossPromoServiceName = "CrossPromo";
inline constexpr const char* EditorServiceName = "Editor";
inline constexpr const char* AdvertisingCounterPrefsKeyTemplate = "Orvix.{0}Count";
inline constexpr const char* RewardedCounterPrefsKey = "Orvix.RewardedVideoCount";
inline constexpr const char* InterstitialCounterPrefsKey = "Orvix.InterstitialVideoCount";
}  // namespace Advertising

// The preference keys of the stored IAB TCF consent values.
namespace Privacy {
inline constexpr const char* TcfStringCacheKey = "IABTCF_TCString";
inline constexpr const char* TcfGdprZoneCacheKey = "IABTCF_gdprApplies";
inline constexpr const char* TcfAdditionalConsentsCacheKey = "IABTCF_AddtlConsent";
}  // namespace Privacy

// The name of the SDK's settings asset, and the SDK's remote config tag.
inline constexpr const char* SettingsAssetName = "OrvixSDKSettings";
inline constexpr const char* OrvixRC = "OXSDK_RC";

}  // namespace OrvixSDK::OrvixConstants
