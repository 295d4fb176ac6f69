/*
 * Builds the advertising services, binds them in the service locator and sets them running.
 * InstallModule creates the manager and then one source and provider each for rewarded video,
 * interstitial and banner, with every source reporting to the manager's events. Initialize passes
 * those events to the trace and to mediation analytics, then starts a routine that ticks the
 * manager once a frame. The consent form and the web view lock and unlock the ad types through it.
 * Initialize finds the manager only through the locator, so InstallModule has to run first.
 */
#include "sdk/advertising/AdvertisingModule.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/services/IAdMediation.h"
#include "sdk/advertising/AdReplacementService.h"
#include "sdk/advertising/AdvertisingInspectorInfo.h"
#include "sdk/advertising/AdvertisingManager.h"
#include "sdk/advertising/AdvertisingProviders.h"
#include "sdk/advertising/MaxAdSources.h"
#include "sdk/advertising/OrvixAdvertising.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/core/AdvertisingSettings.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/TimedRoutineRunner.h"
#include "sdk/privacy/web/InAppWebPresenter.h"
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"

namespace OrvixSDK::Module::Advertising {

namespace {

// Returns before building any JSON when tracing is off. The line carries the reported ad type, and
// adds the type really shown only when the two differ, as they can when one type replaces another.
void TraceAd(const char* event, const IAdActionParams& p) {
    if (!Engine::Trace::Enabled()) return;
    nlohmann::ordered_json line{{"event", event},
                                {"type", AdTypeToString(OrvixAdvertising::ReportedAdType(p))},
                                {"placement", p.Placement()}};
    if (OrvixAdvertising::ReportedAdType(p) != p.GetAdType()) line["shown_type"] = AdTypeToString(p.GetAdType());
    if (p.ActionResultType() == AdActionResultType::Error || p.ActionResultType() == AdActionResultType::NotAvailable)
        line["error"] = p.ErrorMessage();
    // Revenue is written only for mediation records with a non-zero amount, so its absence from a
    // line means nothing was paid or nothing was known yet.
    if (auto* m = dynamic_cast<const IMediationAdActionParams*>(&p); m && m->Revenue() != 0) line["revenue"] = m->Revenue();
    Engine::Trace::Write("ad", line);
}

// The module's events, traced and passed on to the mediation analytics topic.
void FollowModuleEvents(AdvertisingEvents& e, std::vector<Engine::Subscription>& subs) {
    // Resolved anew for each event rather than once, so analytics may be bound later than this
    // module or not at all. A null result only skips the analytics call; the trace is written
    // either way.
    auto topic = [] () -> std::shared_ptr<Analytics::IMediationAnalyticsService> {
        auto manager = Orvix::ServiceLocator().Resolve<Analytics::IAnalyticsManager>();
        return manager ? manager->MediationAnalyticsService() : nullptr;
    };
    using Fn = void (Analytics::IMediationAdsAnalytics::*)(const IAdActionParams&);
    auto follow = [&](AdvertisingEvents::E& event, const char* name, Fn report) {
        // The name, method pointer and resolver are captured by value because the handler outlives
        // this function and its locals.
        subs.push_back(event.Subscribe([name, report, topic](const IAdActionParams& p) {
            TraceAd(name, p);
            if (auto t = topic()) ((*t).*report)(p);
        }));
    };
    using A = Analytics::IMediationAdsAnalytics;
    follow(e.Requested, "request", &A::AdRequested);
    follow(e.Loaded, "loaded", &A::AdLoaded);
    follow(e.LoadFailed, "load_failed", &A::AdLoadFailed);
    follow(e.TryShow, "show", &A::AdTryShow);
    follow(e.Closed, "closed", &A::AdClosed);
    follow(e.Clicked, "clicked", &A::AdClicked);
    follow(e.FullyWatched, "rewarded", &A::AdFullyWatched);
    follow(e.Impression, "impression", &A::AdImpressionReceived);
    follow(e.Destroyed, "destroyed", &A::AdDestroyed);
    // Opened stands apart from the table above because it carries both outcomes of a show. Success
    // goes to AdShow as "opened"; any other result, such as Error or NotAvailable, goes to
    // AdShowFailed as "show_failed".
    subs.push_back(e.Opened.Subscribe([topic](const IAdActionParams& p) {
        const bool ok = p.ActionResultType() == AdActionResultType::Success;
        TraceAd(ok ? "opened" : "show_failed", p);
        if (auto t = topic()) ok ? t->AdShow(p) : t->AdShowFailed(p);
    }));
}

// Holds the manager weakly, so the routine does not keep it alive and ends on the first frame
// after it is gone.
Engine::Routine TickSources(std::weak_ptr<AdvertisingManager> weak) {
    while (auto manager = weak.lock()) {
        manager->Tick(Engine::Time::RealtimeSinceStartup());
        // The strong reference must be dropped before the wait. A coroutine keeps its locals while
        // suspended, so otherwise the manager could never be released between frames.
        manager.reset();
        co_await Engine::NextFrame{};
    }
}

// Keeps the module's event subscriptions together, held by the static below after Initialize has
// returned.
struct ModuleState {
    std::vector<Engine::Subscription> subscriptions;
};
Engine::Static<std::shared_ptr<ModuleState>> s_state{};

}  // namespace

void AdvertisingModuleInitializer::InstallModule() {
    IServiceLocator& l = *ServiceLocator();
    auto settings = SettingsAssets::Get<AdvertisingSettings>();
    l.Bind<AdvertisingSettings>(settings);

    // Remote configuration changes the replacement switches; they start from the asset's values.
    auto remote = l.Resolve<RemoteConfig::AdvertisingRemoteSettings>();
    // An instance bound earlier is reused, so whoever already holds it and the replacement service
    // below work on the same switches.
    if (!remote) {
        remote = std::make_shared<RemoteConfig::AdvertisingRemoteSettings>();
        l.Bind<RemoteConfig::AdvertisingRemoteSettings>(remote);
    }
    remote->IsRewardedInterstitialReplaceEnabled.Android = settings->_isRewardedInterstitialReplaceEnabled.Android;
    remote->IsRewardedInterstitialReplaceEnabled.Ios = settings->_isRewardedInterstitialReplaceEnabled.Ios;
    remote->IsRewardedDestroyOnRevenueReplaceEnabled.Android = settings->_isRewardedDestroyOnRevenueReplaceEnabled.Android;
    remote->IsRewardedDestroyOnRevenueReplaceEnabled.Ios = settings->_isRewardedDestroyOnRevenueReplaceEnabled.Ios;

    auto replacement = std::make_shared<AdReplacementService>(remote);
    l.Bind<IAdReplacementService>(std::shared_ptr<IAdReplacementService>(replacement));

    // The manager comes before the sources because each source keeps a reference to the manager's
    // events, which therefore have to outlive the sources.
    auto manager = std::make_shared<AdvertisingManager>(replacement);
    Platform::IAdMediation& mediation = Platform::CurrentAdMediation();
    auto& events = manager->Events();
    manager->AddProvider(std::make_shared<RewardedProvider>(
        std::make_shared<MaxFullScreenAdSource>(mediation, AdType::RewardedVideo, settings->_rewardedAdUnitId, events,
                                                settings),
        settings));
    manager->AddProvider(std::make_shared<InterstitialProvider>(
        std::make_shared<MaxFullScreenAdSource>(mediation, AdType::Interstitial, settings->_interstitialAdUnitId,
                                                events, settings),
        settings));
    manager->AddProvider(std::make_shared<BannerProvider>(
        std::make_shared<MaxBannerSource>(mediation, settings->_bannerAdUnitId, events, settings), settings));
    // One manager is bound under two types: Initialize resolves the concrete class, while other
    // code can ask for the interface. The inspector info gets only a weak pointer and so does not
    // prolong the manager's life.
    l.Bind<AdvertisingManager>(manager);
    l.Bind<IAdvertisingManager>(std::shared_ptr<IAdvertisingManager>(manager));
    l.Bind<IAdvertisingInspectorInfo>(std::shared_ptr<IAdvertisingInspectorInfo>(
        std::make_shared<AdvertisingInspectorInfo>(std::weak_ptr<const AdvertisingManager>(manager))));
}

Engine::Routine AdvertisingModuleInitializer::Initialize() {
    IServiceLocator& l = *ServiceLocator();
    auto manager = l.Resolve<AdvertisingManager>();
    // With no manager there is nothing to start, yet the module still reports itself initialized.
    if (!manager) {
        SetInitialized();
        co_return;
    }
    auto state = std::make_shared<ModuleState>();
    s_state = state;
    // Subscribed before the manager is initialized, so that no event raised by the start-up is
    // missed.
    FollowModuleEvents(manager->Events(), state->subscriptions);

    // The start-up does not wait for the mediation: the sources load once it is up.
    Platform::CurrentAdMediation().Initialize([](bool success) {
        SdkLog().LogInfo(success ? "[Advertising] AppLovin MAX initialized" : "[Advertising] AppLovin MAX failed to initialize");
    });
    manager->Initialize();
    OrvixAdvertising::Bind(manager);

    // No ad shows over the consent form or an open web page.
    std::weak_ptr<AdvertisingManager> weak = manager;
    if (auto consent = l.Resolve<IConsentManager>()) {
        state->subscriptions.push_back(consent->OnConsentFormShowed().Subscribe([weak] {
            if (auto m = weak.lock()) m->LockAllAdTypes(AdBlockers::Cmp);
        }));
        state->subscriptions.push_back(consent->OnConsentFormClosed().Subscribe([weak] {
            if (auto m = weak.lock()) m->UnlockAllAdTypes(AdBlockers::Cmp);
        }));
    }
    if (auto web = l.Resolve<IWebView>()) {
        state->subscriptions.push_back(web->OnShowed().Subscribe([weak] {
            if (auto m = weak.lock()) m->LockAllAdTypes(AdBlockers::WebView);
        }));
        state->subscriptions.push_back(web->OnClosed().Subscribe([weak] {
            if (auto m = weak.lock()) m->UnlockAllAdTypes(AdBlockers::WebView);
        }));
    }
    if (auto runner = l.Resolve<ITimedRoutineRunner>()) runner->Run(TickSources(weak));
    // Nothing above is awaited, so this is reached while the mediation may still be starting.
    SetInitialized();
}

void AdvertisingModuleConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<AdvertisingModuleInitializer>());
}

}  // namespace OrvixSDK::Module::Advertising
