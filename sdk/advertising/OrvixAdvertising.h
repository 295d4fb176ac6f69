#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Statics.h"
#include "sdk/advertising/AdvertisingInterfaces.h"

namespace OrvixSDK {

// The advertising module's static door: show and hide requests, availability, locks, and the
// events the game listens to. Every call goes to the bound advertising manager; without one it
// logs "Advertising not initialised." and does nothing (IsAdAvailable answers false).
class OrvixAdvertising {
public:
    using ResultAction = Module::Advertising::AdResultCallback;

    static bool IsAdAvailable(AdType type, const std::string& placement);
    static void ShowRewardVideo(const std::string& placement, ResultAction resultAction = {});
    static void ShowInterstitialVideo(const std::string& placement, ResultAction resultAction = {});
    static void DisplayBanner(const std::string& placement, ResultAction resultAction = {});
    static void HideBanner(ResultAction resultAction = {});
    static void LockAd(AdType type, std::string_view reason);
    static void UnlockAd(AdType type, std::string_view reason);
    // Sets (true) or clears (false) the bits of `type` in the active loading mask.
    static void SetAdLoadingStatus(AdType type, bool canBeLoaded);

    static Engine::Event<AdType>& OnAdLoaded() { return _onAdLoaded; }
    static Engine::Event<AdType>& OnAdTryShow() { return _onAdTryShow; }
    static Engine::Event<AdType>& OnAdOpened() { return _onAdOpened; }
    static Engine::Event<AdType>& OnAdClosed() { return _onAdClosed; }
    static Engine::Event<AdType>& OnAdClicked() { return _onAdClicked; }
    static Engine::Event<AdType>& OnAdShowFailed() { return _onAdShowFailed; }
    static Engine::Event<const AdReplacementData&>& OnAdReplaced() { return _onAdReplaced; }
    static Engine::Event<>& OnRewardedVideoAdRewarded() { return _onRewardedVideoAdRewarded; }
    static Engine::Event<>& BeforeFullScreenAdOpened() { return _beforeFullScreenAdOpened; }
    static Engine::Event<>& AfterFullScreenAdOpened() { return _afterFullScreenAdOpened; }

    // The module binds its manager here when it starts (null unbinds); the façade then follows
    // the manager's events.
    static void Bind(std::shared_ptr<Module::Advertising::IAdvertisingManager> manager);
    static Module::Advertising::IAdvertisingManager* Manager() { return _manager.Get().get(); }

    // The type the game hears about for an action: the requested type of a replacement.
    static AdType ReportedAdType(const IAdActionParams& params);

private:
    static Module::Advertising::IAdvertisingManager* Require();
    static void Raise(Engine::Event<AdType>& event, const char* name, const IAdActionParams& params);

    inline static Engine::Static<std::shared_ptr<Module::Advertising::IAdvertisingManager>> _manager{};
    inline static Engine::Static<std::shared_ptr<std::vector<Engine::Subscription>>> _subscriptions{};
    inline static Engine::Static<Engine::Event<AdType>> _onAdLoaded{}, _onAdTryShow{}, _onAdOpened{},
        _onAdClosed{}, _onAdClicked{}, _onAdShowFailed{};
    inline static Engine::Static<Engine::Event<const AdReplacementData&>> _onAdReplaced{};
    inline static Engine::Static<Engine::Event<>> _onRewardedVideoAdRewarded{}, _beforeFullScreenAdOpened{},
        _afterFullScreenAdOpened{};
};

}  // namespace OrvixSDK
