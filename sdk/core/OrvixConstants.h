#pragma once

namespace OrvixSDK::OrvixConstants {

namespace Analytics {
inline constexpr const char* WispAnalyticsServiceName = "WispAnalytics";
inline constexpr const char* FirebaseServiceName = "Firebase";
inline constexpr const char* AppsFlyerServiceName = "AppsFlyer";
inline constexpr const char* GameAnalyticsServiceName = "GameAnalytics";
inline constexpr const char* AppMetricaServiceName = "AppMetrica";
inline constexpr const char* FacebookAnalyticsServiceName = "Facebook";
}  // namespace Analytics

namespace Advertising {
inline constexpr const char* AppLovinServiceName = "AppLovin";
inline constexpr const char* CrossPromoServiceName = "CrossPromo";
inline constexpr const char* EditorServiceName = "Editor";
inline constexpr const char* AdvertisingCounterPrefsKeyTemplate = "Orvix.{0}Count";
inline constexpr const char* RewardedCounterPrefsKey = "Orvix.RewardedVideoCount";
inline constexpr const char* InterstitialCounterPrefsKey = "Orvix.InterstitialVideoCount";
}  // namespace Advertising

namespace Privacy {
inline constexpr const char* TcfStringCacheKey = "IABTCF_TCString";
inline constexpr const char* TcfGdprZoneCacheKey = "IABTCF_gdprApplies";
inline constexpr const char* TcfAdditionalConsentsCacheKey = "IABTCF_AddtlConsent";
}  // namespace Privacy

inline constexpr const char* SettingsAssetName = "OrvixSDKSettings";
inline constexpr const char* OrvixRC = "OXSDK_RC";

}  // namespace OrvixSDK::OrvixConstants
