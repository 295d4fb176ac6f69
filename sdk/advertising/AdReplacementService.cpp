/*
 * Decides whether an interstitial is served for a rewarded video request.
 * ChooseAdvertisingProvider picks the provider and, only when it picks the replacement, hands back
 * a filled record saying why. That record is what TryDestroyAd later works from, when it may
 * discard the rewarded ad that lost on revenue. The settings are read on each call, so a changed
 * flag counts from the next decision.
 */
#include "sdk/advertising/AdReplacementService.h"

#include "sdk/core/Logger.h"
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"

namespace OrvixSDK::Module::Advertising {

AdReplacementService::AdReplacementService(std::shared_ptr<RemoteConfig::AdvertisingRemoteSettings> settings)
    : _settings(std::move(settings)), _comparer(DefaultRevenueComparer()) {}

IAdReplacementService::RevenueComparer AdReplacementService::DefaultRevenueComparer() const {
    return [](const IMediationAdActionParams& requested, const IMediationAdActionParams& replacement) {
        // Strictly greater, so a tie keeps the requested ad: 0.02 against 0.02 stays, while 0.03
        // replaces 0.02.
        return replacement.Revenue() > requested.Revenue();
    };
}

void AdReplacementService::SetRevenueComparer(RevenueComparer comparer) {
    // An empty comparer restores the default, so _comparer can be called without a check.
    _comparer = comparer ? std::move(comparer) : DefaultRevenueComparer();
}

bool AdReplacementService::IsAdReplacementEnabled(AdType type, AdType& replacementType) const {
    if (type == AdType::RewardedVideo && _settings && _settings->IsRewardedInterstitialReplaceEnabled.Android) {
        replacementType = AdType::Interstitial;
        return true;
    }
    replacementType = type;
    return false;
}

IAdvertisingProvider* AdReplacementService::ChooseAdvertisingProvider(
    IAdvertisingProvider* requested, IAdvertisingProvider* replacement, const std::string& placement,
    std::shared_ptr<AdReplacementData>& replacementData, IAdSource*& requestedSource) const {
    replacementData = nullptr;
    requestedSource = nullptr;
    AdType replacementType = AdType::None;
    // The replacement's own locks are ignored here (the true argument), and the requested type's
    // locks aren't tested in this method, so the caller has to do that first.
    if (!requested || !replacement || !IsAdReplacementEnabled(requested->GetAdType(), replacementType) ||
        !replacement->IsAdAvailable(placement, true) || replacement->GetAdType() != replacementType)
        return requested;

    IAdSource* replacementSource = nullptr;
    const bool requestedHas = requested->TryGetAvailableAdSource(placement, requestedSource);
    const bool replacementHas = replacement->TryGetAvailableAdSource(placement, replacementSource);
    auto requestedParams = requestedHas && requestedSource ? requestedSource->LastLoadedAdParams() : nullptr;
    auto replacementParams = replacementHas && replacementSource ? replacementSource->LastLoadedAdParams() : nullptr;
    // Without a record of the replacement's last load there is no revenue to compare and nothing
    // to report, so the requested provider stays.
    if (!replacementParams) return requested;

    auto data = std::make_shared<AdReplacementData>();
    data->OriginalAdType = requested->GetAdType();
    data->ReplacementAdType = replacement->GetAdType();
    data->Placement = placement;
    data->ReplacementAdParams = replacementParams;
    if (requestedHas) {
        // Both sides have an ad, so revenue decides; a requested ad without a record can't be
        // compared and is kept.
        if (!replacementHas || !requestedParams || !_comparer(*requestedParams, *replacementParams)) return requested;
        data->ReplacementType = AdReplacementType::Revenue;
        data->OriginalAdParams = requestedParams;
        replacementData = std::move(data);
        return replacement;
    }
    if (!replacementHas) return requested;
    data->ReplacementType = AdReplacementType::NoFill;
    replacementData = std::move(data);
    return replacement;
}

void AdReplacementService::TryDestroyAd(const AdReplacementData& data, IAdvertisingProvider* requested) {
    switch (data.ReplacementType) {
        case AdReplacementType::None:
        case AdReplacementType::NoFill:
            return;
        case AdReplacementType::Revenue: {
            if (data.OriginalAdType != AdType::RewardedVideo || !_settings ||
                !_settings->IsRewardedDestroyOnRevenueReplaceEnabled.Android || !requested)
                return;
            IAdSource* source = nullptr;
            // The source is looked up again because the record doesn't hold it, and the available
            // ad may have changed since the choice.
            if (requested->TryGetAvailableAdSource(data.Placement, source) && source && source->CanBeDestroyed())
                source->Destroy();
            return;
        }
    }
    SdkLog().LogError("TryDestroyAd: Unknown ad replacement type: " +
                      std::to_string(static_cast<int32_t>(data.ReplacementType)));
}

}  // namespace OrvixSDK::Module::Advertising
