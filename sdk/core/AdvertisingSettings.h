#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "sdk/core/AdvertisingTypes.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK {

// A setting with a value per platform; this build runs the Android values.
struct PlatformFlag {
    bool Ios = false;
    bool Android = false;
    bool Web = false;
    bool Current() const { return Android; }
    void Read(SettingsReader& reader);
};

// The advertising module's settings asset (folder "Advertising"). The analytics adapters read
// it to decide whether they report ad events; remote configuration updates its replacement
// switches; the advertising module reads everything else. The ad unit ids of the mediation
// (AppLovin MAX) are settings too, never code.
struct AdvertisingSettings {
    static constexpr std::string_view SettingsFolderName = "Advertising";
    static constexpr std::string_view AssetName = "AdvertisingSettings";

    bool _isAdAutoLoadingEnabled = false;
    AdType _supportedAdModules = static_cast<AdType>(7);
    AdType _loadingAdTypes = static_cast<AdType>(7);
    PlatformFlag _isRewardedInterstitialReplaceEnabled{false, false, false};
    PlatformFlag _isRewardedDestroyOnRevenueReplaceEnabled{true, true, false};
    float _timeBeforeLoadMediationBannerAfterCrossPromoShow = 1;
    // The mediation's ad units, one per ad type.
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    std::string _bannerAdUnitId;
    std::string _appOpenAdUnitId;

    // Every bit of `type` is in the supported mask.
    bool IsAdTypeEnabled(AdType type) const { return Covers(_supportedAdModules, type); }
    // Every bit of `type` is in the loading mask.
    bool IsAdTypeCanBeLoaded(AdType type) const { return Covers(_loadingAdTypes, type); }

    // The ad types currently allowed to load (starts as the loading mask).
    AdType ActiveLoadingAdModules() const { return _activeLoadingAdModules; }
    void SetActiveLoadingAdModules(AdType mask);
    Engine::Event<AdType>& OnAdLoadingAllowanceChanged() { return *_onAdLoadingAllowanceChanged; }

    void Read(SettingsReader& reader);

    static bool Covers(AdType mask, AdType type) {
        const auto t = static_cast<int32_t>(type);
        return (static_cast<int32_t>(mask) & t) == t;
    }

private:
    AdType _activeLoadingAdModules = static_cast<AdType>(7);
    std::shared_ptr<Engine::Event<AdType>> _onAdLoadingAllowanceChanged = std::make_shared<Engine::Event<AdType>>();
};

}  // namespace OrvixSDK
