/*
 * Runs interstitial, rewarded and banner ads through the Orvix SDK, and an app-open ad through its
 * own manager when the game returns from a pause. A show call stores the caller's callbacks and
 * raises the loading cover; the SDK's closed or show-failed event later runs the close callback,
 * puts the banner back and drops the cover. Awake has to come first, since it claims the single
 * instance and makes the subscriptions on which those callbacks depend. Update advances one timer,
 * shared by interstitials and the review popup, which the close of an interstitial or a rewarded
 * video sets back to zero.
 */
#include "game/ads/AdsManager.h"

#include <stdexcept>

#include "game/ads/AppOpenAdsManager.h"
#include "game/ui/ReviewGate.h"
#include "game/ui/UIController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/IAdMediation.h"
#include "platform/services/INetworkReachability.h"
#include "sdk/advertising/OrvixAdvertising.h"

namespace Game {

using OrvixSDK::AdType;
using OrvixSDK::OrvixAdvertising;

namespace {
bool IsReachable() {
    return Platform::CurrentNetworkReachability().Reachability() != Platform::NetworkReachability::NotReachable;
}

// The handlers take the ad types the game uses; any other is refused as out of range.
void RejectAdType(AdType type) {
    Engine::Debug::LogError("AdsManager: ad type out of range (adType = " + std::to_string(static_cast<int>(type)) + ")");
}
}  // namespace

void AdsManager::Awake() {
    // A second manager removes its own object and leaves before subscribing or registering. Its
    // _isTheInstance stays false, so its OnDestroy does not clear the first manager's
    // registrations.
    if (_instance.Get().Get()) {
        GetWorld().Destroy(GetGameObject());
        return;
    }
    _instance = Engine::Ref<AdsManager>(this);
    _isTheInstance = true;
    IAdsManager::SetInstance(this);
    // The rate-us popup waits, like an interstitial, for the cool-down since the last full-screen ad.
    ReviewGate::SetCanShowReview([self = Engine::Ref<AdsManager>(this)] {
        // The manager is looked up at each call, and a null result answers false, so the popup is
        // held back when no manager is left.
        const AdsManager* manager = self.Get();
        return manager && manager->IsCanShowReview();
    });
    GetTransform()->SetParent(nullptr);
    GetWorld().DontDestroyOnLoad(GetGameObject());
    InitializeManager();
}

void AdsManager::InitializeManager() {
    // Subscribing twice would run each handler twice for one ad event.
    if (_isInitialized) return;
    _loaded = OrvixAdvertising::OnAdLoaded().Subscribe([this](AdType t) { OnAdEvent(t); });
    _closed = OrvixAdvertising::OnAdClosed().Subscribe([this](AdType t) { OnAdClosed(t); });
    _opened = OrvixAdvertising::OnAdOpened().Subscribe([this](AdType t) { OnAdEvent(t); });
    _showFailed = OrvixAdvertising::OnAdShowFailed().Subscribe([this](AdType t) { OnAdShowFailed(t); });
    _rewarded = OrvixAdvertising::OnRewardedVideoAdRewarded().Subscribe([this] { OnRewarded(); });
    // These are the two conditions DisplayBannerWhenReady waits for. When both already hold, the
    // banner goes up at once and Start has nothing to do.
    if (Platform::CurrentAdMediation().IsInitialized() && OrvixAdvertising::Manager())
        DisplayBanner();
    else
        _isBannerPending = true;  // waits from Start, when the component's routines may run
    _isInitialized = true;
}

void AdsManager::Start() {
    if (!_isBannerPending) return;
    _isBannerPending = false;
    StartRoutine(DisplayBannerWhenReady());
}

void AdsManager::OnDestroy() {
    // The handlers capture this, so the subscriptions are dropped before the component goes.
    _loaded.Reset();
    _closed.Reset();
    _opened.Reset();
    _showFailed.Reset();
    _rewarded.Reset();
    if (_isTheInstance) {
        // The pointer is cleared only while it still names this manager; one registered later is
        // left in place.
        if (IAdsManager::Instance() == this) IAdsManager::SetInstance(nullptr);
        ReviewGate::SetCanShowReview({});
        _instance = Engine::Ref<AdsManager>();
    }
}

// The timer stops at the interstitial limit: with a limit of 20, 19.99 plus a frame of 0.03 is
// stored as 20, which passes the >= test. The review popup reads the same timer, so its limit must
// not be above this cap; the defaults are 15 and 20.
void AdsManager::Update() {
    float t = _interstitialTimer + Engine::Time::DeltaTime();
    if (t > _interstitialTimerValue) t = _interstitialTimerValue;
    if (t < 0) t = 0;
    _interstitialTimer = t;
}

// The mediation may come up before the SDK's advertising module has started: the banner waits
// for both.
Engine::Routine AdsManager::DisplayBannerWhenReady() {
    while (!Platform::CurrentAdMediation().IsInitialized() || !OrvixAdvertising::Manager())
        co_await Engine::NextFrame{};
    DisplayBanner();
}

// The timer starts at zero, so the first interstitial also waits out the full cool-down.
bool AdsManager::IsCanShowInterstitial(std::string_view placement) const {
    return IsReachable() && _interstitialTimer >= _interstitialTimerValue &&
           OrvixAdvertising::IsAdAvailable(AdType::Interstitial, std::string(placement));
}

void AdsManager::ShowInterstitial(std::string_view placement, std::function<void()> closeCallback) {
    // A refused show runs the close callback at once, so the caller goes on as if an ad had
    // closed.
    if (!IsCanShowInterstitial(placement)) {
        if (closeCallback) closeCallback();
        return;
    }
    // Stored before the show call, so that a close or failure event finds it even if it is raised
    // during that call.
    _onInterstitialClosed = std::move(closeCallback);
    ShowLoadAdsPanel(true);
    OrvixAdvertising::ShowInterstitialVideo(std::string(placement));
}

// Rewarded videos are not held back by the cool-down, though closing one restarts it.
bool AdsManager::IsCanShowRewarded(std::string_view placement) const {
    return IsReachable() && OrvixAdvertising::IsAdAvailable(AdType::RewardedVideo, std::string(placement));
}

void AdsManager::ShowRewardedVideo(std::string_view placement, std::function<void()> successCallback,
                                   std::function<void()> closeCallback) {
    _onRewardedVideoSuccess = std::move(successCallback);
    _onRewardedVideoClose = std::move(closeCallback);
    ShowLoadAdsPanel(true);
    OrvixAdvertising::ShowRewardVideo(std::string(placement));
}

void AdsManager::ShowRewarded(std::string_view placement, std::function<void()> onSuccess,
                              std::function<void()> onFailure) {
    // The failure action is for a video that ended without its reward, so a caller hears one
    // outcome per show.
    auto rewarded = std::make_shared<bool>(false);
    // Both lambdas outlive this call and share the flag. Reward then close: the first sets it and
    // runs onSuccess, the second sees it set and stays silent. Close with no reward: the flag is
    // still false and onFailure runs.
    ShowRewardedVideo(
        placement,
        [rewarded, onSuccess = std::move(onSuccess)] {
            if (*rewarded) return;
            *rewarded = true;
            if (onSuccess) onSuccess();
        },
        [rewarded, onFailure = std::move(onFailure)] {
            if (!*rewarded && onFailure) onFailure();
        });
}

bool AdsManager::IsCanShowAppOpen(std::string_view placement) const {
    return OrvixAdvertising::IsAdAvailable(AdType::AppOpen, std::string(placement));
}

void AdsManager::HideBanner() { OrvixAdvertising::HideBanner(); }

void AdsManager::DisplayBanner() { OrvixAdvertising::DisplayBanner(kBannerPlacement); }

void AdsManager::ShowLoadAdsPanel(bool state) {
    if (UIController* ui = UIController::Instance()) ui->ShowLoadAdsPanel(state);
}

void AdsManager::OnAdEvent(AdType type) {
    switch (type) {
        case AdType::RewardedVideo:
        case AdType::Interstitial:
        case AdType::Banner: return;
        default: RejectAdType(type);
    }
}

void AdsManager::OnRewarded() {
    if (_onRewardedVideoSuccess) _onRewardedVideoSuccess();
}

void AdsManager::OnAdClosed(AdType type) {
    switch (type) {
        case AdType::RewardedVideo: {
            // A copy is run, so a callback that starts another rewarded video can replace the
            // stored function without destroying the one being executed.
            auto close = _onRewardedVideoClose;
            if (close) close();
            _interstitialTimer = 0;
            DisplayBanner();
            ShowLoadAdsPanel(false);
            return;
        }
        case AdType::Interstitial: {
            // Moved out and cleared before the call, so it runs once per show, and a callback
            // stored while it runs is not wiped afterwards.
            auto close = std::move(_onInterstitialClosed);
            _onInterstitialClosed = nullptr;
            if (close) close();
            // The cool-down counts from the close, so time spent watching the ad is not part of
            // it.
            _interstitialTimer = 0;
            DisplayBanner();
            ShowLoadAdsPanel(false);
            return;
        }
        case AdType::Banner: return;
        default: RejectAdType(type);
    }
}

// Does the same clean-up as OnAdClosed but leaves the timer alone: an ad that was not shown starts
// no cool-down.
void AdsManager::OnAdShowFailed(AdType type) {
    switch (type) {
        case AdType::RewardedVideo: {
            // No reward can follow a failed show. For ShowRewarded the flag is then still false,
            // so the close callback reports failure.
            _onRewardedVideoSuccess = nullptr;
            auto close = _onRewardedVideoClose;
            if (close) close();
            DisplayBanner();
            ShowLoadAdsPanel(false);
            return;
        }
        case AdType::Interstitial: {
            auto close = std::move(_onInterstitialClosed);
            _onInterstitialClosed = nullptr;
            if (close) close();
            DisplayBanner();
            ShowLoadAdsPanel(false);
            return;
        }
        case AdType::Banner:
        case AdType::None: return;
        default: RejectAdType(type);
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (IAppOpenAdsManager* appOpen = IAppOpenAdsManager::Instance(); appOpen && appOpen->IsAllowed())
        StartRoutine(ShowAppOpenOnReturn());
}

Engine::Routine AdsManager::ShowAppOpenOnReturn() {
    IAppOpenAdsManager* manager = IAppOpenAdsManager::Instance();
    if (!manager || !manager->IsAllowed()) co_return;
    // Loading and the readiness test are not in the interface. Another implementation gives null
    // here and leaves at the readiness test below.
    auto* appOpen = dynamic_cast<AppOpenAdsManager*>(manager);
    bool closed = false;
    bool showFailed = false;
    // The handlers write to this routine's locals by reference, so the subscriptions are reset on
    // each way out after this point.
    Engine::Subscription onClosed = manager->OnAdClosed().Subscribe([&](const auto&) { closed = true; });
    Engine::Subscription onOpened = manager->OnAdOpened().Subscribe([&](const OrvixSDK::IAdActionParams& p) {
        if (p.ActionResultType() == OrvixSDK::AdActionResultType::Error) showFailed = true;
    });
    ShowLoadAdsPanel(true);
    if (appOpen) appOpen->LoadAppOpenAd();
    // A network that never answers does not hold the cover: both waits are bounded.
    double start = Engine::Time::RealtimeSinceStartup();
    while (!manager->IsOpenAdLoaded() && !manager->IsOpenAdFailed() &&
           Engine::Time::RealtimeSinceStartup() - start < kAppOpenLoadWaitSeconds)
        co_await Engine::NextFrame{};
    // The flags and the time limit only end the wait; readiness decides whether there is an ad to
    // show. Without one the cover is dropped and the game goes on.
    if (!appOpen || !appOpen->IsAdReady()) {
        onClosed.Reset();
        onOpened.Reset();
        ShowLoadAdsPanel(false);
        co_return;
    }
    // A failed show raises neither event; the failure flag turning on ends the wait instead.
    const bool failedBefore = manager->IsOpenAdFailed();
    manager->ShowAppOpenAd(kAppReturnPlacement);
    start = Engine::Time::RealtimeSinceStartup();
    while (!closed && !showFailed && (failedBefore || !manager->IsOpenAdFailed()) &&
           Engine::Time::RealtimeSinceStartup() - start < kAppOpenShowWaitSeconds)
        co_await Engine::NextFrame{};
    onClosed.Reset();
    onOpened.Reset();
    ShowLoadAdsPanel(false);
    // Requests the next ad now, so that the following return may find one ready.
    appOpen->LoadAppOpenAd();
}

}  // namespace Game
