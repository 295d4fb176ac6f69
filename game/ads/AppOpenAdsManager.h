#pragma once

#include <memory>
#include <string>

#include "game/ads/IAppOpenAdsManager.h"
#include "platform/services/IAdMediation.h"

namespace OrvixSDK::Module::Advertising {
class AdvertisingSourceEventsDispatcher;
}

namespace Game {

// Loads and shows the mediation's app-open ad directly (outside the SDK's advertising façade),
// for the start-up attempt and for the return to the app, and reports each paid impression to
// AppsFlyer and Firebase. One instance, created on first use.
class AppOpenAdsManager final : public IAppOpenAdsManager {
public:
    static AppOpenAdsManager& Instance();
    // Creates the instance with this ad unit (the settings' one when not given); used by the
    // scene and by tests.
    static AppOpenAdsManager& Create(std::string adUnitId);

    explicit AppOpenAdsManager(std::string adUnitId);
    ~AppOpenAdsManager() override;

    const std::string& AdUnitId() const { return _adUnitId; }
    bool IsInitialized() const { return _isInitialized; }
    bool IsInitializationFailed() const { return _isInitializationFailed; }
    bool IsOpenAdLoaded() const override { return _isOpenAdLoaded; }
    bool IsOpenAdLoadingFailed() const { return _isOpenAdLoadingFailed; }
    bool IsOpenAdClosed() const { return _isOpenAdClosed; }
    bool IsOpenAdFailed() const override { return _isOpenAdFailed; }
    bool IsOpenAdShowing() const { return _isOpenAdShowing; }
    bool IsAdReady() const;
    bool IsAllowed() const override { return _isAllowed; }
    void SetIsAllowed(bool allowed) override;
    void LoadAppOpenAd();
    void ShowAppOpenAd(const std::string& placement) override;
    AdEvent& OnAdClosed() override { return _onAdClosed; }
    AdEvent& OnAdOpened() override { return _onAdOpened; }
    const std::string& CachedPlacement() const;

private:
    void Initialize(bool success);
    void ReportRevenue(const Platform::MediationAdInfo& info);

    std::string _adUnitId;
    bool _isInitialized = false;
    bool _isInitializationFailed = false;
    bool _isOpenAdLoaded = false;
    bool _isOpenAdLoadingFailed = false;
    bool _isOpenAdShowing = false;
    bool _isOpenAdClosed = false;
    bool _isOpenAdFailed = false;
    bool _isAllowed = true;
    std::unique_ptr<OrvixSDK::Module::Advertising::AdvertisingSourceEventsDispatcher> _eventsDispatcher;
    AdEvent _onAdClosed;
    AdEvent _onAdOpened;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
