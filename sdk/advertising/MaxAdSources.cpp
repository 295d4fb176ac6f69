/*
 * Drives the ads of the mediation network: full-screen ads that are loaded, shown once and loaded
 * again, and a banner that is switched on and off. LoadAd only marks a request; Tick sends it once
 * the type may load and the mediation is up. The network's answers come back through listener
 * callbacks, which update the source's flags and raise the module's events. Retries and time
 * limits run on the time given to Tick, so a full-screen source that is not ticked neither loads
 * nor gives up.
 */
#include "sdk/advertising/MaxAdSources.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::Advertising {

namespace {
constexpr const char* kMediation = "AppLovin";
// One ad unit per type in this build.
constexpr int kUnitCount = 1;

// Types without a case of their own are treated as interstitials.
Platform::AdFormat FormatOf(AdType type) {
    switch (type) {
        case AdType::RewardedVideo: return Platform::AdFormat::Rewarded;
        case AdType::Banner: return Platform::AdFormat::Banner;
        case AdType::AppOpen: return Platform::AdFormat::AppOpen;
        default: return Platform::AdFormat::Interstitial;
    }
}
}  // namespace

// Waits only after a full round of units, doubling each time up to 64 seconds. With one unit,
// failures 1, 2 and 3 give 2, 4 and 8 seconds, and from the sixth on 64. With three units,
// failures 1 and 2 give 0, the third gives 2 and the sixth 4.
double LoadRetryDelaySeconds(int failures, int unitCount) {
    // Keeps the remainder and the division below from dividing by zero.
    if (unitCount < 1) unitCount = 1;
    if (failures <= 0 || failures % unitCount != 0) return 0;
    return std::ldexp(1.0, std::min(6, failures / unitCount));
}

// ---------------------------------------------------------------- base

MaxAdSourceBase::MaxAdSourceBase(Platform::IAdMediation& mediation, AdType type, std::string adUnitId,
                                 AdvertisingEvents& events, std::shared_ptr<AdvertisingSettings> settings)
    : _mediation(mediation),
      _adUnitId(std::move(adUnitId)),
      _events(events),
      _settings(std::move(settings)),
      _dispatcher(kMediation, type) {}

// Without settings nothing restricts loading.
bool MaxAdSourceBase::MayLoad() const {
    if (!_settings) return true;
    return AdvertisingSettings::Covers(_settings->ActiveLoadingAdModules(), Type()) ||
           _settings->_isAdAutoLoadingEnabled;
}

void MaxAdSourceBase::LoadAd() {
    const char* name = AdTypeToString(Type());
    if (_loadRequested) {
        SdkLog().LogInfo([&] { return std::string(name) + " LoadAd already was requested"; });
        return;
    }
    SdkLog().LogInfo([&] { return std::string(name) + " LoadAd requested"; });
    _loadRequested = true;
}

void MaxAdSourceBase::Tick(double) {
    if (!_loadRequested || !MayLoad() || !_mediation.IsInitializationSuccessful()) return;
    // Cleared before the request goes out, so that a new LoadAd made while the request is being
    // handled is kept and not wiped afterwards.
    _loadRequested = false;
    SdkLog().LogInfo([&] {
        return std::string(AdTypeToString(Type())) + " LoadAd " + _adUnitId + " loading available => mediation request";
    });
    RequestFromMediation();
}

// The unit falls back to the configured one when the record has none, as may happen without ad
// info. The retry count is the one at the time of the call, so callers update it first.
std::shared_ptr<AbstractMediationAdActionParams> MaxAdSourceBase::Record(const Platform::MediationAdInfo* info) const {
    auto p = _dispatcher.Create(info);
    if (p->Unit.empty()) p->Unit = _adUnitId;
    p->Retries = _retryCount;
    return p;
}

// ---------------------------------------------------------------- full screen

MaxFullScreenAdSource::MaxFullScreenAdSource(Platform::IAdMediation& mediation, AdType type, std::string adUnitId,
                                             AdvertisingEvents& events, std::shared_ptr<AdvertisingSettings> settings)
    : MaxAdSourceBase(mediation, type, std::move(adUnitId), events, std::move(settings)), _format(FormatOf(type)) {
    // The callbacks hold a plain pointer to this source, so it must live for as long as the
    // mediation can call them.
    Platform::MediationListener l;
    l.Loaded = [this](const Platform::MediationAdInfo& info) { OnLoaded(info); };
    l.LoadFailed = [this](const std::string& unit, const Platform::MediationError& e) { OnLoadFailed(unit, e); };
    l.Displayed = [this](const Platform::MediationAdInfo& info) { OnDisplayed(info); };
    l.DisplayFailed = [this](const Platform::MediationAdInfo&, const Platform::MediationError& e) { OnDisplayFailed(e); };
    l.Clicked = [this](const Platform::MediationAdInfo& info) {
        // Clicks are reported with the record of the current or last show, which carries the
        // placement; before the first show they are dropped.
        if (_showParams) _events.Clicked.Invoke(*_showParams);
        (void)info;
    };
    l.Hidden = [this](const Platform::MediationAdInfo&) { OnHidden(); };
    l.Rewarded = [this](const Platform::MediationAdInfo&) { OnRewarded(); };
    l.RevenuePaid = [this](const Platform::MediationAdInfo& info) { OnRevenue(info); };
    _mediation.SetListener(_format, std::move(l));
}

void MaxFullScreenAdSource::RequestFromMediation() {
    auto p = Record(nullptr);
    _events.Requested.Invoke(*p);
    // The flag and the deadline are set before the network is called, because OnLoadFailed ignores
    // a failure while no load is marked as running. A load sent at second 100 is given up at 130.
    _isLoading = true;
    _loadDeadline = _now + kLoadTimeoutSeconds;
    _mediation.LoadAd(_format, _adUnitId);
}

// The time is stored first because the handlers below compute their deadlines from it. The base
// Tick runs last, so a retry that falls due here can be sent in the same frame. For example, a
// load sent at 10 times out at 40, and as a first failure it is tried again at 42.
void MaxFullScreenAdSource::Tick(double now) {
    _now = now;
    if (_retryAt >= 0 && now >= _retryAt) {
        _retryAt = -1;
        LoadAd();
    }
    if (_isLoading && now >= _loadDeadline) OnLoadFailed(_adUnitId, {-1001, "load timed out"});
    // Covers a show that the network accepted but never displayed; once the ad is on screen no
    // limit applies.
    if (_showRequested && !_isShowing && now >= _showDeadline) OnDisplayFailed({-1001, "show timed out"});
    MaxAdSourceBase::Tick(now);
}

void MaxFullScreenAdSource::OnLoaded(const Platform::MediationAdInfo& info) {
    _isLoading = false;
    // Reset before the record is built, so a successful load is reported with zero retries.
    _retryCount = 0;
    _isAdAvailable = true;
    _loadedInfo = info;
    auto p = Record(&info);
    p->Result = AdActionResultType::Success;
    _lastLoaded = p;
    _events.Loaded.Invoke(*p);
}

void MaxFullScreenAdSource::OnLoadFailed(const std::string& unit, const Platform::MediationError& error) {
    if (!_isLoading) return;  // a late answer to a load already given up
    _isLoading = false;
    SdkLog().LogWarning([&] {
        return std::string(AdTypeToString(Type())) + " failed to load ad unit " + unit + ": " +
               std::to_string(error.Code) + " " + error.Message;
    });
    _isAdAvailable = false;
    _retryAt = -1;
    // Raised before both the delay and the record, so the event carries this failure in its count.
    // A third failure in a row at second 200 sets the next load for 208.
    ++_retryCount;
    const double delay = LoadRetryDelaySeconds(_retryCount, kUnitCount);
    if (delay <= 0)
        LoadAd();
    else
        _retryAt = _now + delay;
    auto p = Record(nullptr);
    p->Result = AdActionResultType::Error;
    p->Error = error.Code;
    p->Message = error.Message;
    _events.LoadFailed.Invoke(*p);
}

// Does not check for a ready ad itself; the caller must have done so, as the provider does. All
// show state is in place before the mediation is called, so an immediate answer finds it complete.
void MaxFullScreenAdSource::Show(AdShowParameters parameters) {
    _dispatcher.SetCachedPlacement(parameters.Placement);
    _showParams = Record(&_loadedInfo);
    _showParams->PlacementName = parameters.Placement;
    _showParams->Replacement = parameters.AdReplacementData;
    _showCallback = std::move(parameters.ResultCallback);
    _fullyWatched = false;
    _showRequested = true;
    _isShowing = false;
    _showDeadline = _now + kShowTimeoutSeconds;
    _events.TryShow.Invoke(*_showParams);
    // A loaded ad serves one show, so it is spent here whether or not the network manages to
    // display it.
    _isAdAvailable = false;
    _mediation.ShowAd(_adUnitId, parameters.Placement);
}

void MaxFullScreenAdSource::Hide(AdResultCallback callback) {
    // A full-screen ad cannot be closed from code, so the request is answered but nothing changes.
    if (callback) callback(AdActionResultType::NotAvailable);
}

void MaxFullScreenAdSource::Destroy() {
    // Only a ready ad that is not being shown can be dropped; its replacement is requested
    // straight away.
    if (!CanBeDestroyed()) return;
    _mediation.DestroyAd(_adUnitId);
    _isAdAvailable = false;
    if (_lastLoaded) _events.Destroyed.Invoke(*_lastLoaded);
    LoadAd();
}

void MaxFullScreenAdSource::OnDisplayed(const Platform::MediationAdInfo&) {
    // Ignores a repeated display and one that arrives after the show was given up, so a show opens
    // at most once.
    if (!_showRequested || _isShowing) return;
    _isShowing = true;
    _showParams->Result = AdActionResultType::Success;
    _events.Opened.Invoke(*_showParams);
}

void MaxFullScreenAdSource::OnDisplayFailed(const Platform::MediationError& error) {
    // Once the ad has been displayed, or the show has already failed, a failure no longer counts.
    // This keeps a time-out and a late network error from both reporting the same show.
    if (!_showRequested || _isShowing) return;
    _showRequested = false;
    _showParams->Result = AdActionResultType::Error;
    _showParams->Error = error.Code;
    _showParams->Message = error.Message;
    _events.Opened.Invoke(*_showParams);
    LoadAd();
    Finish(AdActionResultType::Error);
}

void MaxFullScreenAdSource::OnRewarded() {
    // The reward is reported at most once per show, and only while the ad is on screen.
    if (!_isShowing || _fullyWatched) return;
    _fullyWatched = true;
    _events.FullyWatched.Invoke(*_showParams);
}

void MaxFullScreenAdSource::OnRevenue(const Platform::MediationAdInfo& info) {
    // The record outlives the show, so revenue that arrives after closing still goes to the ad
    // that earned it.
    if (!_showParams) return;
    _showParams->RevenueUsd = info.Revenue;
    _events.Impression.Invoke(*_showParams);
}

void MaxFullScreenAdSource::OnHidden() {
    if (!_isShowing) return;
    _isShowing = false;
    _showRequested = false;
    // Closing a rewarded video before its reward ends as Skip, while an interstitial ends as
    // Success however soon it is closed.
    const bool skipped = Type() == AdType::RewardedVideo && !_fullyWatched;
    const AdActionResultType result = skipped ? AdActionResultType::Skip : AdActionResultType::Success;
    _showParams->Result = result;
    _events.Closed.Invoke(*_showParams);
    // The shown ad's placement and its fully-watched mark are forgotten.
    _fullyWatched = false;
    _dispatcher.SetCachedPlacement({});
    LoadAd();
    // The callback comes last, when the source is no longer showing and the next load is already
    // requested.
    Finish(result);
}

void MaxFullScreenAdSource::Finish(AdActionResultType result) {
    // The callback is taken out and the member emptied before the call. The caller may start
    // another show from inside it, and that show's callback must not be lost; it also means each
    // callback runs once.
    AdResultCallback callback = std::move(_showCallback);
    _showCallback = nullptr;
    if (callback) callback(result);
}

// ---------------------------------------------------------------- banner

MaxBannerSource::MaxBannerSource(Platform::IAdMediation& mediation, std::string adUnitId, AdvertisingEvents& events,
                                 std::shared_ptr<AdvertisingSettings> settings)
    : MaxAdSourceBase(mediation, AdType::Banner, std::move(adUnitId), events, std::move(settings)) {
    Platform::MediationListener l;
    // The banner has no separate load step here, so its display is reported as loaded and then
    // opened, with the same record.
    l.Displayed = [this](const Platform::MediationAdInfo& info) {
        auto p = Record(&info);
        p->Result = AdActionResultType::Success;
        _lastLoaded = p;
        _events.Loaded.Invoke(*p);
        _events.Opened.Invoke(*p);
    };
    l.RevenuePaid = [this](const Platform::MediationAdInfo& info) {
        auto p = Record(&info);
        _events.Impression.Invoke(*p);
    };
    _mediation.SetListener(Platform::AdFormat::Banner, std::move(l));
}

void MaxBannerSource::Show(AdShowParameters parameters) {
    if (!IsAdAvailable()) {
        if (parameters.ResultCallback) parameters.ResultCallback(AdActionResultType::NotAvailable);
        return;
    }
    _dispatcher.SetCachedPlacement(parameters.Placement);
    const bool wasShowing = _isShowing;
    _isShowing = true;
    // A repeated show changes the cached placement but does not call the network again. The
    // Success below means the request was taken; Opened follows when the banner is displayed.
    if (!wasShowing) _mediation.ShowBanner(_adUnitId, parameters.Placement);
    if (parameters.ResultCallback) parameters.ResultCallback(AdActionResultType::Success);
}

void MaxBannerSource::Hide(AdResultCallback callback) {
    // Closed is raised only if the banner was showing, yet the callback gets Success either way,
    // so hiding twice does no harm.
    if (_isShowing) {
        _isShowing = false;
        _mediation.HideBanner(_adUnitId);
        auto p = Record(nullptr);
        p->Result = AdActionResultType::Success;
        _events.Closed.Invoke(*p);
    }
    if (callback) callback(AdActionResultType::Success);
}

}  // namespace OrvixSDK::Module::Advertising
