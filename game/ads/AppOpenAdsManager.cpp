/*
 * Takes the mediation's app-open ad from initialization through load and show to the revenue
 * report. The constructor has the mediation initialized if needed; on success Initialize installs
 * the listener and requests the first ad, and from then on the listener's callbacks set the state
 * flags and raise the opened and closed events. LoadAppOpenAd and ShowAppOpenAd do nothing before
 * that point. ShowAppOpenAd leaves the placement in the events dispatcher, where the later
 * callbacks read it back.
 */
#include "game/ads/AppOpenAdsManager.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Trace.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"
#include "sdk/advertising/AdActionParams.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/AdvertisingSettings.h"
#include "sdk/core/Orvix.h"

namespace Game {

namespace {
Engine::Static<std::shared_ptr<AppOpenAdsManager>> s_instance{};

// An empty string counts as blank, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values other than EOF.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

void TraceAppOpen(const char* event, const std::string& placement) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("ad", {{"event", event}, {"type", "AppOpen"}, {"placement", placement}});
}

// The analytics service of that name among the bound ones, or null.
std::shared_ptr<OrvixSDK::Module::Analytics::IAnalytics> AnalyticsService(std::string_view name) {
    for (auto& service : OrvixSDK::Orvix::ServiceLocator().ResolveAll<OrvixSDK::Module::Analytics::IAnalytics>())
        if (service && service->ServiceName() == name) return service;
    return nullptr;
}
}  // namespace

// An instance already made by Create is returned as it is, so its ad unit takes precedence over
// the one in the settings.
AppOpenAdsManager& AppOpenAdsManager::Instance() {
    if (!s_instance.Get()) {
        auto settings = OrvixSDK::SettingsAssets::Get<OrvixSDK::AdvertisingSettings>();
        return Create(settings->_appOpenAdUnitId);
    }
    return *s_instance.Get();
}

AppOpenAdsManager& AppOpenAdsManager::Create(std::string adUnitId) {
    // The new manager is built before the old one is released. The old destructor may clear the
    // interface pointer, so registering comes after the assignment. References handed out earlier
    // do not survive the replacement.
    s_instance = std::make_shared<AppOpenAdsManager>(std::move(adUnitId));
    IAppOpenAdsManager::SetInstance(s_instance.Get().get());
    return *s_instance.Get();
}

AppOpenAdsManager::AppOpenAdsManager(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {
    _isAllowed = true;
    if (IsBlank(_adUnitId)) return;  // no ad unit: the manager stays inert
    Platform::IAdMediation& max = Platform::CurrentAdMediation();
    std::weak_ptr<bool> alive = _alive;
    if (max.IsInitialized()) {
        Initialize(max.IsInitializationSuccessful());
        return;
    }
    // The answer may come after this manager is gone. The weak pointer then fails to lock, and
    // this is not touched.
    max.Initialize([this, alive](bool success) {
        if (alive.lock()) Initialize(success);
    });
}

AppOpenAdsManager::~AppOpenAdsManager() {
    if (IAppOpenAdsManager::Instance() == this) IAppOpenAdsManager::SetInstance(nullptr);
}

void AppOpenAdsManager::Initialize(bool success) {
    // Only a failure before any success marks initialization as failed. Once initialized, a
    // further answer of either kind changes nothing, so the listener is installed once.
    if (!success || _isInitialized) {
        if (!_isInitialized) _isInitializationFailed = true;
        return;
    }
    // The listener's callbacks use the dispatcher without a null test, so it has to exist before
    // the listener is set.
    _eventsDispatcher = std::make_unique<OrvixSDK::Module::Advertising::AdvertisingSourceEventsDispatcher>(
        "AppLovin", OrvixSDK::AdType::AppOpen);
    _isInitialized = true;
    Platform::MediationListener l;
    l.Loaded = [this](const Platform::MediationAdInfo&) {
        // The loaded and failed flags are set but never cleared here, so they tell what has
        // happened since creation. IsAdReady tells whether an ad can be shown now.
        _isOpenAdLoaded = true;
        TraceAppOpen("loaded", CachedPlacement());
    };
    l.LoadFailed = [this](const std::string&, const Platform::MediationError& e) {
        _isOpenAdFailed = true;
        _isOpenAdLoadingFailed = true;
        TraceAppOpen("load_failed", CachedPlacement());
        (void)e;
    };
    l.Displayed = [this](const Platform::MediationAdInfo& info) {
        _isOpenAdShowing = true;
        TraceAppOpen("opened", CachedPlacement());
        auto params = _eventsDispatcher->Create(&info);
        params->PlacementName = CachedPlacement();
        _onAdOpened.Invoke(*params);
    };
    l.DisplayFailed = [this](const Platform::MediationAdInfo&, const Platform::MediationError&) {
        _isOpenAdShowing = false;
        // A failed display raises no event; code that waits for the ad to end has to watch this
        // flag as well.
        _isOpenAdFailed = true;
        TraceAppOpen("show_failed", CachedPlacement());
    };
    l.Hidden = [this](const Platform::MediationAdInfo& info) {
        _isOpenAdShowing = false;
        _isOpenAdClosed = true;
        TraceAppOpen("closed", CachedPlacement());
        auto params = _eventsDispatcher->Create(&info);
        params->PlacementName = CachedPlacement();
        _onAdClosed.Invoke(*params);
    };
    l.RevenuePaid = [this](const Platform::MediationAdInfo& info) { ReportRevenue(info); };
    // The listener goes in before the first request, so the result of that load is not missed.
    Platform::CurrentAdMediation().SetListener(Platform::AdFormat::AppOpen, std::move(l));
    LoadAppOpenAd();
}

bool AppOpenAdsManager::IsAdReady() const {
    return _isInitialized && Platform::CurrentAdMediation().IsAdReady(_adUnitId);
}

// Loading and showing do not read this flag, so callers check IsAllowed themselves. Allowing
// requests an ad only when none is ready.
void AppOpenAdsManager::SetIsAllowed(bool allowed) {
    _isAllowed = allowed;
    if (allowed && !IsAdReady()) LoadAppOpenAd();
}

void AppOpenAdsManager::LoadAppOpenAd() {
    if (!_isInitialized) return;
    // A ready ad is not requested again; the flag is set so that a caller waiting for a load can
    // go on.
    if (IsAdReady()) {
        _isOpenAdLoaded = true;
        return;
    }
    TraceAppOpen("request", CachedPlacement());
    Platform::CurrentAdMediation().LoadAd(Platform::AdFormat::AppOpen, _adUnitId);
}

void AppOpenAdsManager::ShowAppOpenAd(const std::string& placement) {
    // A second call while an ad is on screen is dropped before it can overwrite the placement that
    // ad's close event will carry.
    if (!_isInitialized || _isOpenAdShowing) return;
    // Stored ahead of the readiness test, so the placement changes even when there is no ad to
    // show.
    _eventsDispatcher->SetCachedPlacement(placement);
    if (!IsAdReady()) return;
    TraceAppOpen("show", placement);
    Platform::CurrentAdMediation().ShowAd(_adUnitId, placement);
}

const std::string& AppOpenAdsManager::CachedPlacement() const {
    // Before initialization there is no dispatcher; the static string keeps the returned reference
    // valid.
    static const std::string kNone;
    return _eventsDispatcher ? _eventsDispatcher->CachedPlacement() : kNone;
}

void AppOpenAdsManager::ReportRevenue(const Platform::MediationAdInfo& info) {
    auto params = _eventsDispatcher->Create(&info);
    params->PlacementName = CachedPlacement();
    using OrvixSDK::Module::Analytics::AnalyticsProperties;
    // AppsFlyer's ad revenue, never negative.
    if (auto appsFlyer = OrvixSDK::Orvix::ServiceLocator().ResolveInterface<OrvixSDK::Module::AppsFlyer::IAppsFlyerAnalytics>()) {
        OrvixSDK::Module::AppsFlyer::AdRevenueData revenue;
        revenue.MonetizationNetwork = params->AdNetworkName();
        revenue.Mediation = OrvixSDK::Module::AppsFlyer::MediationNetwork::ApplovinMax;
        revenue.CurrencyIso4217Code = "USD";
        // A revenue of -0.5 is sent to AppsFlyer as 0, while Firebase and the trace below receive
        // the value unchanged.
        revenue.EventRevenue = std::max(0.0, params->Revenue());
        appsFlyer->SendAdRevenue(revenue);
    }
    // Independent of the AppsFlyer report: if either service is missing, the other still gets its
    // data. Both Firebase events carry the same properties.
    if (auto firebase = AnalyticsService("Firebase")) {
        AnalyticsProperties p;
        p.Set("ad_platform", params->MediationName());
        p.Set("ad_source", params->AdNetworkName());
        p.Set("ad_unit_name", params->AdTypeName());
        p.Set("ad_format", params->AdFormatName());
        p.Set("placement", params->Placement());
        p.Set("currency", std::string("USD"));
        p.Set("value", params->Revenue());
        firebase->SendEvent("ad_impression", &p);
        firebase->SendEvent("custom_ad_impression", &p);
    }
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("ad", {{"event", "impression"},
                                    {"type", "AppOpen"},
                                    {"placement", params->Placement()},
                                    {"revenue", params->Revenue()}});
}

}  // namespace Game
