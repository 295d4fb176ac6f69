/*
 * Gives the game static entry points for ads and turns the bound manager's events into the game's
 * own. Requests go through Require(), which fetches the manager or logs an error, so a call made
 * before Bind() does nothing more than log. In the other direction, Bind() subscribes handlers
 * that pass actions through ReportedAdType() and Raise(), so a replaced ad is announced under the
 * type the game asked for. The manager, the subscriptions and the events are static and so shared
 * by all callers.
 */
#include "sdk/advertising/OrvixAdvertising.h"

#include "sdk/core/AdvertisingSettings.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK {

using namespace Module::Advertising;

// Returns a pointer the caller does not own, or null after logging, so callers test the result and
// need no message of their own.
Module::Advertising::IAdvertisingManager* OrvixAdvertising::Require() {
    IAdvertisingManager* m = Manager();
    if (!m) SdkLog().LogError("Advertising not initialised.");
    return m;
}

bool OrvixAdvertising::IsAdAvailable(AdType type, const std::string& placement) {
    IAdvertisingManager* m = Require();
    return m && m->IsAdTypeAvailable(type, placement);
}

void OrvixAdvertising::ShowRewardVideo(const std::string& placement, ResultAction resultAction) {
    // Without a manager the callback is dropped uncalled, so code that waits for a result hears
    // nothing.
    if (IAdvertisingManager* m = Require()) m->TryShowAdByModule(AdType::RewardedVideo, placement, std::move(resultAction));
}

void OrvixAdvertising::ShowInterstitialVideo(const std::string& placement, ResultAction resultAction) {
    if (IAdvertisingManager* m = Require()) m->TryShowAdByModule(AdType::Interstitial, placement, std::move(resultAction));
}

void OrvixAdvertising::DisplayBanner(const std::string& placement, ResultAction resultAction) {
    if (IAdvertisingManager* m = Require()) m->TryShowAdByModule(AdType::Banner, placement, std::move(resultAction));
}

void OrvixAdvertising::HideBanner(ResultAction resultAction) {
    if (IAdvertisingManager* m = Require()) m->TryHideAdByModule(AdType::Banner, std::move(resultAction));
}

void OrvixAdvertising::LockAd(AdType type, std::string_view reason) {
    if (IAdvertisingManager* m = Require()) m->LockAd(type, reason);
}

void OrvixAdvertising::UnlockAd(AdType type, std::string_view reason) {
    if (IAdvertisingManager* m = Require()) m->UnlockAd(type, reason);
}

void OrvixAdvertising::SetAdLoadingStatus(AdType type, bool canBeLoaded) {
    if (!Require()) return;
    auto settings = Orvix::ServiceLocator().Resolve<AdvertisingSettings>();
    if (!settings) return;
    // Ad types act as bits. With a mask of 6, a type of 2 and false, 6 & ~2 leaves 4; with true, 4
    // | 2 gives 6 again. The bits of other types stay as they were.
    const int32_t mask = static_cast<int32_t>(settings->ActiveLoadingAdModules());
    const int32_t bits = static_cast<int32_t>(type);
    settings->SetActiveLoadingAdModules(static_cast<AdType>(canBeLoaded ? (mask | bits) : (mask & ~bits)));
}

AdType OrvixAdvertising::ReportedAdType(const IAdActionParams& params) {
    // For a rewarded request served by an interstitial this gives RewardedVideo, while GetAdType()
    // gives Interstitial.
    if (const AdReplacementData* data = params.GetAdReplacementData()) return data->OriginalAdType;
    return params.GetAdType();
}

void OrvixAdvertising::Raise(Engine::Event<AdType>& event, const char* name, const IAdActionParams& params) {
    const AdType reported = ReportedAdType(params);
    SdkLog().LogInfo([&] {
        std::string line = std::string("[OrvixAdvertising]: Invoke ") + name + "(" + AdTypeToString(reported) + ")";
        if (reported != params.GetAdType())
            line += std::string(", actual ad type ") + AdTypeToString(params.GetAdType());
        return line;
    });
    event.Invoke(reported);
}

void OrvixAdvertising::Bind(std::shared_ptr<IAdvertisingManager> manager) {
    // The new list takes the place of the one from an earlier Bind() before the manager changes.
    // With a null manager it stays empty.
    _subscriptions = std::make_shared<std::vector<Engine::Subscription>>();
    _manager = std::move(manager);
    IAdvertisingManager* m = Manager();
    if (!m) return;
    AdvertisingEvents& e = m->Events();
    auto& subs = *_subscriptions.Get();
    subs.push_back(e.Loaded.Subscribe([](const IAdActionParams& p) { Raise(_onAdLoaded, "OnAdLoaded", p); }));
    subs.push_back(e.TryShow.Subscribe([](const IAdActionParams& p) {
        Raise(_onAdTryShow, "OnAdTryShow", p);
        // The actual type decides here, not the reported one: a banner shown in place of another
        // type is no full-screen ad.
        if (p.GetAdType() != AdType::Banner) _beforeFullScreenAdOpened->Invoke();
    }));
    subs.push_back(e.Opened.Subscribe([](const IAdActionParams& p) {
        if (p.ActionResultType() == AdActionResultType::Success) {
            Raise(_onAdOpened, "OnAdOpened", p);
            if (p.GetAdType() != AdType::Banner) _afterFullScreenAdOpened->Invoke();
            return;
        }
        // A replacement that failed to open is followed by the requested type's own show, which
        // reports its own result: the caller hears about that one only.
        if (const AdReplacementData* data = p.GetAdReplacementData();
            data && data->ReplacementType != AdReplacementType::None) {
            // The callable captures locals by reference, so it is valid only while this handler
            // runs.
            SdkLog().LogInfo([&] {
                return std::string("[OrvixAdvertising]: OnAdShowFailed skipped for ") + AdTypeToString(p.GetAdType()) +
                       " (fallback to " + AdTypeToString(data->OriginalAdType) + " follows)";
            });
            return;
        }
        Raise(_onAdShowFailed, "OnAdShowFailed", p);
    }));
    subs.push_back(e.Closed.Subscribe([](const IAdActionParams& p) {
        const AdActionResultType r = p.ActionResultType();
        // Other results raise nothing, so a Closed event from the manager does not always reach
        // the game.
        if (r == AdActionResultType::Success || r == AdActionResultType::Skip) Raise(_onAdClosed, "OnAdClosed", p);
    }));
    subs.push_back(e.Clicked.Subscribe([](const IAdActionParams& p) { Raise(_onAdClicked, "OnAdClicked", p); }));
    subs.push_back(e.FullyWatched.Subscribe([](const IAdActionParams& p) {
        // The reward follows the requested type: an interstitial that replaced a rewarded video
        // still grants it, while a rewarded video that replaced an interstitial does not.
        if (ReportedAdType(p) != AdType::RewardedVideo) return;
        SdkLog().LogInfo("[OrvixAdvertising]: Invoke OnRewardedVideoAdRewarded(RewardedVideo)");
        _onRewardedVideoAdRewarded->Invoke();
    }));
}

}  // namespace OrvixSDK
