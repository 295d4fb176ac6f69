#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/ads/IAdsManager.h"
#include "platform/engine/Engine.h"
#include "sdk/core/AdvertisingTypes.h"

namespace Game {

// The game's one door to advertising: whether an interstitial or a rewarded video may show for
// a placement, the show calls with their callbacks, the cool-down between full-screen ads, the
// "loading ad" cover while an ad is in flight, the banner, and the app-open ad on return.
class AdsManager final : public Engine::Component, public IAdsManager {
public:
    static constexpr const char* kBannerPlacement = "gameplay";
    static constexpr const char* kAppReturnPlacement = "app_return";
    // How long the return routine waits for a load, then for the ad to end, before it gives up
    // and drops the cover.
    static constexpr double kAppOpenLoadWaitSeconds = 10.0;
    static constexpr double kAppOpenShowWaitSeconds = 120.0;

    static AdsManager* GetInstance() { return _instance.Get().Get(); }

    bool IsCanShowInterstitial(std::string_view placement) const;
    void ShowInterstitial(std::string_view placement, std::function<void()> closeCallback) override;
    bool IsCanShowRewarded(std::string_view placement) const override;
    // The rewarded show of the game's ads manager: `successCallback` when the reward is earned,
    // `closeCallback` when the video ends or fails.
    void ShowRewardedVideo(std::string_view placement, std::function<void()> successCallback,
                           std::function<void()> closeCallback = {});
    // IAdsManager: `onFailure` runs when the video ended without its reward.
    void ShowRewarded(std::string_view placement, std::function<void()> onSuccess,
                      std::function<void()> onFailure) override;
    bool IsCanShowReview() const { return _interstitialTimer >= _reviewTimerValue; }
    bool IsCanShowAppOpen(std::string_view placement) const;
    void ResetInterstitialTimer() { _interstitialTimer = 0; }
    void HideBanner();

    // Scene values.
    void SetInterstitialTimerValue(float seconds) { _interstitialTimerValue = seconds; }
    void SetReviewTimerValue(float seconds) { _reviewTimerValue = seconds; }
    float InterstitialTimer() const { return _interstitialTimer; }
    float InterstitialTimerValue() const { return _interstitialTimerValue; }
    bool IsInitialized() const { return _isInitialized; }

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void InitializeManager();
    void DisplayBanner();
    void ShowLoadAdsPanel(bool state);
    void OnAdClosed(OrvixSDK::AdType type);
    void OnAdShowFailed(OrvixSDK::AdType type);
    void OnAdEvent(OrvixSDK::AdType type);
    void OnRewarded();
    Engine::Routine ShowAppOpenOnReturn();
    Engine::Routine DisplayBannerWhenReady();

    float _interstitialTimerValue = 20;
    float _reviewTimerValue = 15;
    std::function<void()> _onInterstitialClosed;
    float _interstitialTimer = 0;
    std::function<void()> _onRewardedVideoSuccess;
    std::function<void()> _onRewardedVideoClose;
    bool _isInitialized = false;
    bool _isTheInstance = false;
    bool _isBannerPending = false;
    Engine::Subscription _loaded, _closed, _opened, _showFailed, _rewarded;
    inline static Engine::Static<Engine::Ref<AdsManager>> _instance{};
};

}  // namespace Game
