/*
 * Connects the SDK's analytics topics to the WispAnalytics library. The topic classes receive
 * game, user, ad and deep-link callbacks and are built around a shared IAnalytics, the interface
 * WispAnalyticsService offers. The service holds the settings and a WispAnalytics wrapper, and the
 * wrapper owns an IWispAnalyticsPlatform, which either forwards to the Android bridge or does
 * nothing. Data therefore moves from topic to service to wrapper to platform, changing from
 * property maps to JSON text on the way. Several topic callbacks have empty bodies, and a callback
 * stopped there never reaches the service.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/IAnalyticsSdks.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/TopicBases.h"

namespace OrvixSDK::Module::WispAnalytics {

using namespace OrvixSDK::Module::Analytics;

// The WispAnalytics settings asset.
struct WispAnalyticsSettings {
    static constexpr std::string_view SettingsFolderName = "WispAnalytics";
    static constexpr std::string_view AssetName = "WispAnalyticsSettings";
    static constexpr std::string_view DefaultServerName = "EU1";

    // The backend's key for this project; configuration, never written to a log.
    PerPlatform<std::string> APIKey;
    // Both platforms start with "EU1", so a settings object that has not been read yet still names
    // a server. The explicit std::string conversions are needed because a string_view does not
    // turn into a std::string implicitly.
    PerPlatform<std::string> ServerName{std::string(DefaultServerName), std::string(DefaultServerName)};

    // The Android and iOS accessors return references into this object, not copies. A caller that
    // needs the text after the settings are destroyed or read again must copy it.
    const std::string& AndroidApiKey() const { return APIKey.Android; }
    const std::string& IosApiKey() const { return APIKey.IPhone; }
    const std::string& PlatformApiKey() const { return APIKey.Current(); }
    const std::string& AndroidServerName() const { return ServerName.Android; }
    const std::string& IosServerName() const { return ServerName.IPhone; }
    const std::string& PlatformServerName() const { return ServerName.Current(); }
    void Read(SettingsReader& reader);
};

// ---------------------------------------------------------------- the engine-side wrapper

// The WispAnalytics library's calls: start, logging and events.
class IWispAnalyticsPlatform {
public:
    // WispAnalytics deletes its platform through a unique_ptr to this base class, so the
    // destructor has to be virtual for the derived part to be destroyed.
    virtual ~IWispAnalyticsPlatform() = default;
    // The views here and in the methods below can be relied on only during the call, and a
    // string_view need not end in a null character. An implementation that keeps the text, or
    // hands it to a C-style function, must make its own string first.
    virtual void Init(std::string_view instance, std::string_view apiKey) = 0;
    virtual void EnableLog(std::string_view instance, bool enabled) = 0;
    // Properties arrive as finished JSON text, so an implementation needs to know nothing about
    // AnalyticsProperties.
    virtual void LogEvent(std::string_view instance, std::string_view name, std::string_view json) = 0;
    virtual void SetAbProperties(std::string_view instance, std::string_view abbreviation, std::string_view json) = 0;
    virtual void ClearAbProperties(std::string_view instance) = 0;
    virtual void SetServer(std::string_view instance, std::string_view name) = 0;
    virtual void SetLibraryName(std::string_view instance, std::string_view name) = 0;
    virtual std::string GetLibraryVersion(std::string_view instance) = 0;
    virtual void SetCoppaEnabled(std::string_view instance, bool enabled) = 0;
    virtual void SetAppsFlyerId(std::string_view instance, std::string_view id) = 0;
    virtual void ForceSendEvents(std::string_view instance) = 0;
    // An empty stage means that no stage was given, which is not the same as stage 0.
    // Implementations must keep the two cases apart.
    virtual void SetGameLevelNumber(std::string_view instance, int level, std::optional<int> stage) = 0;
};

// The native library through the static methods of its bridge class.
class WispAnalyticsAndroid final : public IWispAnalyticsPlatform {
public:
    static constexpr std::string_view BridgeClass = "com.wispanalytics.bridge.plugins.WispAnalyticsPlugin";
    // Only a reference to the bridge is kept, so this object does not own it and the bridge must
    // outlive it.
    explicit WispAnalyticsAndroid(Platform::IWispAnalyticsBridge& bridge) : _bridge(bridge) {}
    // Does more than the interface name suggests: after init it also turns on foreground tracking
    // for the same instance. The tracking call comes second, so the bridge has already been told
    // of the instance and its key.
    void Init(std::string_view instance, std::string_view apiKey) override {
        _bridge.init(instance, apiKey);
        _bridge.enableForegroundTracking(instance);
    }
    void EnableLog(std::string_view i, bool enabled) override { _bridge.setDebug(i, enabled); }
    void LogEvent(std::string_view i, std::string_view name, std::string_view json) override {
        _bridge.logEvent(i, name, json);
    }
    void SetAbProperties(std::string_view i, std::string_view a, std::string_view json) override {
        _bridge.setAbProperties(i, a, json);
    }
    void ClearAbProperties(std::string_view i) override { _bridge.clearAbProperties(i); }
    void SetServer(std::string_view i, std::string_view name) override { _bridge.setServer(i, name); }
    void SetLibraryName(std::string_view i, std::string_view name) override { _bridge.setLibraryName(i, name); }
    std::string GetLibraryVersion(std::string_view i) override { return _bridge.getLibraryVersion(i); }
    // The bridge has two separate calls instead of one with a flag. Passing false is therefore an
    // action of its own that calls disableCoppaControl, not a call that leaves the current state
    // alone.
    void SetCoppaEnabled(std::string_view i, bool enabled) override {
        if (enabled)
            _bridge.enableCoppaControl(i);
        else
            _bridge.disableCoppaControl(i);
    }
    void SetAppsFlyerId(std::string_view i, std::string_view id) override { _bridge.setAppsFlyerId(i, id); }
    void ForceSendEvents(std::string_view i) override { _bridge.forceSendEvents(i); }
    void SetGameLevelNumber(std::string_view i, int level, std::optional<int> stage) override {
        _bridge.setGameLevelNumber(i, level, stage);
    }

private:
    Platform::IWispAnalyticsBridge& _bridge;
};

// A platform that does nothing (no library on this platform).
class WispAnalyticsDummy final : public IWispAnalyticsPlatform {
public:
    void Init(std::string_view, std::string_view) override {}
    void EnableLog(std::string_view, bool) override {}
    // The event is dropped, not queued for later, and as the method returns nothing the caller
    // gets no sign of it.
    void LogEvent(std::string_view, std::string_view, std::string_view) override {}
    void SetAbProperties(std::string_view, std::string_view, std::string_view) override {}
    void ClearAbProperties(std::string_view) override {}
    void SetServer(std::string_view, std::string_view) override {}
    void SetLibraryName(std::string_view, std::string_view) override {}
    // Gives callers a version text even without a library. It is the same text as
    // WispAnalytics::PackageVersion but a separate literal, so changing one leaves the other as it
    // was.
    std::string GetLibraryVersion(std::string_view) override { return "1.12.0"; }
    void SetCoppaEnabled(std::string_view, bool) override {}
    void SetAppsFlyerId(std::string_view, std::string_view) override {}
    void ForceSendEvents(std::string_view) override {}
    void SetGameLevelNumber(std::string_view, int, std::optional<int>) override {}
};

// Turns maps into JSON text, writes its log lines and calls the native side with the fixed
// instance name.
class WispAnalytics {
public:
    static constexpr std::string_view InstanceName = "$default_instance";
    static constexpr std::string_view LibraryName = "wispanalytics-bridge";
    static constexpr std::string_view PackageVersion = "1.12.0";
    static constexpr std::string_view Tag = "WISPANALYTICS";

    WispAnalytics();
    // Takes ownership of the given platform, so a caller can choose the implementation, for
    // example WispAnalyticsDummy to keep events away from the native library.
    explicit WispAnalytics(std::unique_ptr<IWispAnalyticsPlatform> platform);

    void Init(std::string_view apiKey);
    void EnableLog(bool enabled);
    void SetPrivacyRestrictionCoppa(bool enabled);
    void SetAppsFlyerId(std::string_view id);
    void SendEvent(std::string_view name);
    void SendEvent(std::string_view name, const AnalyticsProperties* properties);
    void SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>* properties);
    void RemoveAbProperties();
    void SetServer(std::string_view name);
    void ForceSendEvents();
    // SetGameLevelNumber(5) carries an empty stage, while SetGameLevelNumber(5, 0) carries a real
    // stage 0.
    void SetGameLevelNumber(int level, std::optional<int> stage = std::nullopt);
    bool IsLogEnabled() const { return _isLogEnabled; }

private:
    void Log(const std::string& line) const;
    std::unique_ptr<IWispAnalyticsPlatform> _platform;
    // Has no initial value here, unlike _enableCoppa, so every constructor must set it before
    // IsLogEnabled or Log can read it.
    bool _isLogEnabled;
    bool _enableCoppa = false;
    // There is one buffer per wrapper, so its text lasts only until the next event is written into
    // it. Do not keep a view of it across events, and do not let two threads write to it at once.
    std::string _json;  // reused between events
};

// ---------------------------------------------------------------- the adapter

// What other parts ask of WispAnalytics directly.
class IWispAnalytics {
public:
    virtual ~IWispAnalytics() = default;
    virtual void ForceSendEvents() = 0;
    virtual void SetAppsFlyerId(const std::string& userId) = 0;
    virtual void SetGameLevelNumber(int gameLevel, std::optional<int> levelStage = std::nullopt) = 0;
};

// The connection to WispAnalytics: start-up, events and A/B properties.
class WispAnalyticsService final : public AbstractAnalyticsService, public IWispAnalytics, public IAbTestsAnalytics {
public:
    using Interfaces = TypeList<IAnalytics, IWispAnalytics>;
    static constexpr std::string_view Name = "WispAnalytics";

    WispAnalyticsService();
    const std::string& ServiceName() const override { return _name; }
    int Priority() const override { return 10; }
    void ForceSendEvents() override;
    void SetAppsFlyerId(const std::string& userId) override;
    // The default stage is written again here and in IWispAnalytics. C++ picks a default argument
    // by the static type of the object in the call, so the two must stay equal or the same call
    // would pass different stages through the interface and through the class.
    void SetGameLevelNumber(int gameLevel, std::optional<int> levelStage = std::nullopt) override;
    // This and RemoveAbProperties implement IAbTestsAnalytics, which is a base of the class but is
    // not named in Interfaces.
    void SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>& p) override;
    // The wrapper's RemoveAbProperties and the platform's ClearAbProperties take no abbreviation,
    // so a removal that goes through them covers the whole instance and cannot be limited to one
    // test.
    void RemoveAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>& p) override;
    // The service keeps ownership, so callers must not delete the result or hold it longer than
    // the service lives. It is null whenever _wrapper holds nothing, so check it before use.
    WispAnalytics* Wrapper() { return _wrapper.get(); }

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    // Kept as a real std::string because ServiceName returns a const reference to one. Building a
    // string from Name inside that method would return a reference to a destroyed temporary.
    std::string _name{Name};
    std::shared_ptr<WispAnalyticsSettings> _settings;
    std::unique_ptr<WispAnalytics> _wrapper;
};

// The game events as WispAnalytics sends them.
class WispGameEventsAnalytics final : public DeepGameEventsAnalytics {
public:
    explicit WispGameEventsAnalytics(std::shared_ptr<IAnalytics> service);
    void SendScreenShow(std::string_view screen, std::optional<int> levelNumber, const CustomParameters& custom) override;
    void SendScreenAction(std::string_view screen, std::string_view action, std::optional<int> levelNumber,
                          const CustomParameters& custom) override;

protected:
    bool IgnoreLastNotifiedLevelCompleteValue() override { return true; }
    void BeforeProcessEvent(GameEventsMask type, int levelNumber) override;
    // This hook and AddExtraProperties receive the property map by non-const reference and can
    // edit it in place. BeforeProcessEvent receives only the event type and the level number.
    void BeforeFillEventData(GameEventsMask type, AnalyticsProperties& properties) override;
    void AddExtraProperties(GameEventsMask type, AnalyticsProperties& properties) override;
};

// The user's events and ids as WispAnalytics events.
class WispAnalyticsUser final : public AbstractUserIdAnalytics, public IUserAnalytics {
public:
    static constexpr std::string_view MigratedKey = "Orvix.WispAnalytics.OldIdKeysMigrated";
    explicit WispAnalyticsUser(std::shared_ptr<IAnalytics> service);
    void SendUserInfo(const AnalyticsProperties& userInfo) override;
    void SendOrvixSdkInitialized(const IOrvixInitInfo& info) override;
    void SendConsentFormClosed(const ICmpInfo& info) override;
    // This callback and the two below accept the notification and send nothing.
    void SendConsentUpdateFormShowAttempt(int) override {}
    void SendAppBackground() override {}
    void SendAppForeground() override {}
    void AppsFlyerIdChanged(const std::string& id) override;
    void FirebaseIdChanged(const std::string& id) override;
};

// The mediation's start-up as WispAnalytics events.
class WispMediationInitializationAnalytics final : public AbstractMediationInitializationAnalytics {
public:
    using AbstractMediationInitializationAnalytics::AbstractMediationInitializationAnalytics;
    // Only this callback is silenced. The others keep the behaviour of the base class.
    void MediationInit(std::string_view, std::string_view) override {}
};

// The banner events as WispAnalytics events.
class WispMediationBannerAdsAnalytics final : public AbstractMediationBannerAdsAnalyticsWithCounters {
public:
    using AbstractMediationBannerAdsAnalyticsWithCounters::AbstractMediationBannerAdsAnalyticsWithCounters;
    // These four bodies do not call the base class, so whatever it does in them is skipped as
    // well, not just the sending. Callbacks not listed here still run the base code.
    void AdLoaded(const IAdActionParams&) override {}
    void AdShow(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams&) override {}
    void AdClicked(const IAdActionParams&) override {}
};

// Interstitial and rewarded families without show, close and click, with the destroy events.
template <class Base>
class WispFullScreenAdsAnalytics final : public Base {
public:
    // The three event names are stored as views without copying, so they must point to text that
    // outlives this object, such as string literals. The two flags are fixed for the object's life
    // and decide whether AdFullyWatched is passed on and whether a replacement reason is added.
    WispFullScreenAdsAnalytics(std::shared_ptr<IAnalytics> service, std::string_view tryDestroy,
                               std::string_view destroy, std::string_view destroyError, bool fullyWatched,
                               bool replacementReason)
        : Base(std::move(service)),
          _tryDestroy(tryDestroy),
          _destroy(destroy),
          _destroyError(destroyError),
          _fullyWatched(fullyWatched),
          _replacementReason(replacementReason) {}
    void AdShow(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams&) override {}
    void AdClicked(const IAdActionParams&) override {}
    void AdFullyWatched(const IAdActionParams& params) override {
        // With the flag off the callback ends here. The Base:: prefix is needed, since a plain
        // call would come back to this override without end.
        if (_fullyWatched) Base::AdFullyWatched(params);
    }
    // The three destroy callbacks share SendDestroy and differ in the event name. Only
    // AdDestroyFailed passes true, which adds the error code and text.
    void AdTryDestroy(const IAdActionParams& params) override { SendDestroy(_tryDestroy, params, false); }
    void AdDestroyed(const IAdActionParams& params) override { SendDestroy(_destroy, params, false); }
    void AdDestroyFailed(const IAdActionParams& params) override { SendDestroy(_destroyError, params, true); }

protected:
    // An interstitial shown in place of another ad says why on every event.
    void AddAdParameters(const IAdActionParams& params, AnalyticsProperties& out) const override;

private:
    void SendDestroy(std::string_view name, const IAdActionParams& params, bool withError) {
        ScratchProperties p;
        // Base is a template parameter, so its members are found only through this->. Any Base
        // used here must provide CreateParameters, Mediation and Send.
        this->CreateParameters(params, false, true, true, *p);
        p->Set(AdAnalyticsParameters::Num, params.ShowInSessionCount());
        // Mediation may return null, and both branches then still set CreativeId and Revenue. With
        // mediation data, an empty unit id and revenue 0.02, the event gets CreativeId and Revenue
        // 0.02 but no AdUnitId from this step.
        if (const auto* m = this->Mediation(params)) {
            if (!m->AdUnitId().empty()) p->Set(AdAnalyticsParameters::AdUnitId, m->AdUnitId());
            p->Set(AdAnalyticsParameters::CreativeId, params.CreativeId());
            p->Set(AdAnalyticsParameters::Revenue, m->Revenue());
        } else {
            p->Set(AdAnalyticsParameters::CreativeId, params.CreativeId());
            // Keeps Revenue on the event without mediation data. A zero can therefore mean either
            // that there was no such data or that the ad's revenue was zero.
            p->Set(AdAnalyticsParameters::Revenue, 0.0);
        }
        if (withError) {
            p->Set(AdAnalyticsParameters::ErrorCode, params.ErrorCode());
            p->Set(AdAnalyticsParameters::ErrorText, params.ErrorMessage());
        }
        this->Send(name, *p);
    }
    std::string_view _tryDestroy, _destroy, _destroyError;
    bool _fullyWatched, _replacementReason;
};

// Ad replacements as WispAnalytics events.
class WispAdReplaceAnalytics final : public AnalyticsTopicBase, public IAdReplaceAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void AdReplaced(const AdReplacementData& data) override;
    // Static, so WispFullScreenAdsAnalytics can use it without a WispAdReplaceAnalytics object. As
    // the result is a view, it must refer to text that lasts beyond the call.
    static std::string_view ReplacementReason(AdReplacementType type);
};

// Defined down here because the body calls WispAdReplaceAnalytics::ReplacementReason, and that
// class must be declared in full first. It stays in the header so that each file using the
// template can instantiate it.
template <class Base>
void WispFullScreenAdsAnalytics<Base>::AddAdParameters(const IAdActionParams& params, AnalyticsProperties& out) const {
    // The property is added only if the flag is on and the ad has replacement data. Otherwise the
    // map is left untouched, so an ad that replaced nothing has no "replacement_reason" from here,
    // not an empty one.
    if (!_replacementReason) return;
    if (const AdReplacementData* r = params.GetAdReplacementData())
        out.Set("replacement_reason", WispAdReplaceAnalytics::ReplacementReason(r->ReplacementType));
}

// Deep links as WispAnalytics events.
class WispAnalyticsDeepLinkAnalytics final : public AbstractDeepLinkAnalytics {
public:
    using AbstractDeepLinkAnalytics::AbstractDeepLinkAnalytics;
    void DeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) override;
};

// Installs the service and registers the analytics objects it wants for each topic.
class WispAnalyticsInstaller final : public AbstractAnalyticsInstaller<WispAnalyticsService> {
public:
    WispAnalyticsInstaller();

protected:
    void InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) override;
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService& topic) override;
    void InstallAnalyticsUser(IUserAnalyticsService& topic) override;
    void InstallEconomicsAnalytics(IEconomicsAnalyticsService& topic) override;
    void InstallTutorialAnalytics(ITutorialAnalyticsService& topic) override;
    void InstallRateUsAnalytics(IRateUsAnalyticsService& topic) override;
    void InstallApplicationHealthAnalytics(IApplicationHealthAnalyticsService& topic) override;
    void InstallServiceResponseAnalytics(IServiceResponseAnalyticsService& topic) override;
    void InstallDeepLinkAnalytics(IDeepLinkAnalyticsService& topic) override;
    void InstallRemotesAnalytics(IRemoteConfigAnalyticsService& topic) override;
    // WispAnalyticsService implements IAbTestsAnalytics itself, so this topic has no separate
    // class here, unlike game events or deep links.
    void InstallAbTestsAnalytics(IAbTestsAnalyticsService& topic) override;
};

// The adapter's entry in the SDK's module list: registers its installer.
struct WispAnalyticsConfiguration {
    // Static in a struct without data, so it can be called by type name, with no object to create
    // or keep.
    static void Configure();
};

}  // namespace OrvixSDK::Module::WispAnalytics
