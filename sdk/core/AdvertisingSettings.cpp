/*
 * Fills the advertising settings from a SettingsReader and announces later changes of the active
 * loading mask. Read copies the loading mask into the active one without raising the event, while
 * SetActiveLoadingAdModules raises it when the mask differs.
 */
#include "sdk/core/AdvertisingSettings.h"

#include <nlohmann/json.hpp>

namespace OrvixSDK {

void PlatformFlag::Read(SettingsReader& r) {
    r.Bool("Ios", Ios);
    r.Bool("Android", Android);
    r.Bool("Web", Web);
}

namespace {
// A mask of ad types as its number (0..15); other values are an error.
void ReadMask(SettingsReader& r, std::string_view key, AdType& out) {
    int value = static_cast<int>(out);
    r.Int(key, value);
    // 15 is 1 + 2 + 4 + 8, the four AdType bits. For 16 the reader records a failure and `out`
    // keeps its earlier mask.
    if (value < 0 || value > 15) return r.Fail(key, "expected an ad type mask from 0 to 15");
    out = static_cast<AdType>(value);
}
void ReadFlag(SettingsReader& r, std::string_view key, PlatformFlag& out) {
    if (const nlohmann::ordered_json* object = r.Object(key)) {
        SettingsReader inner(*object);
        out.Read(inner);
        // The nested reader keeps its own error, so it is passed to the outer reader under the
        // flag's key.
        if (!inner.Ok()) r.Fail(key, inner.Error());
    }
}
}  // namespace

void AdvertisingSettings::SetActiveLoadingAdModules(AdType mask) {
    if (mask == _activeLoadingAdModules) return;
    // Stored before the event, so a handler that calls ActiveLoadingAdModules gets the new mask.
    _activeLoadingAdModules = mask;
    _onAdLoadingAllowanceChanged->Invoke(mask);
}

void AdvertisingSettings::Read(SettingsReader& r) {
    r.Bool("_isAdAutoLoadingEnabled", _isAdAutoLoadingEnabled);
    ReadMask(r, "_supportedAdModules", _supportedAdModules);
    ReadMask(r, "_loadingAdTypes", _loadingAdTypes);
    ReadFlag(r, "_isRewardedInterstitialReplaceEnabled", _isRewardedInterstitialReplaceEnabled);
    ReadFlag(r, "_isRewardedDestroyOnRevenueReplaceEnabled", _isRewardedDestroyOnRevenueReplaceEnabled);
    r.Float("_timeBeforeLoadMediationBannerAfterCrossPromoShow", _timeBeforeLoadMediationBannerAfterCrossPromoShow);
    r.String("_interstitialAdUnitId", _interstitialAdUnitId);
    r.String("_rewardedAdUnitId", _rewardedAdUnitId);
    r.String("_bannerAdUnitId", _bannerAdUnitId);
    r.String("_appOpenAdUnitId", _appOpenAdUnitId);
    // Has to follow the read of _loadingAdTypes, or the active mask would start from the old
    // value.
    _activeLoadingAdModules = _loadingAdTypes;
}

}  // namespace OrvixSDK
