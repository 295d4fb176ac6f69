#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/IAnalyticsSdks.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/TopicBases.h"

namespace OrvixSDK::Module::AppsFlyer {

using namespace OrvixSDK::Module::Analytics;

// The AppsFlyer settings asset.
struct AppsFlyerSettings {
    static constexpr std::string_view SettingsFolderName = "AppsFlyer";
    static constexpr std::string_view AssetName = "AppsFlyerSettings";

    // The developer key AppsFlyer issued; configuration, never written to a log.
    PerPlatform<std::string> DevKey;
    std::string IosAppId;
    bool IsInitializationAnalyticsActive = false;

    const std::string& AndroidDevKey() const { return DevKey.Android; }
    const std::string& IosDevKey() const { return DevKey.IPhone; }
    void Read(SettingsReader& reader);
};

// Milestones of the AppsFlyer adapter: every 5th level up to 20, every 5th interstitial up to 15,
// every 5th rewarded up to 10, and the every-level and every-reward events.
class AppsFlyerAnalyticsOverridesSettings : public AnalyticsConstantsSettings {
public:
    static constexpr std::string_view SettingsFolderName = "AppsFlyer";
    static constexpr std::string_view AssetName = "AppsFlyerAnalyticsOverridesSettings";

    AppsFlyerAnalyticsOverridesSettings();
    const EventsSequenceLogicSettings& NewGameEventsSettings() const { return Pick(_newGame, _newGameDefault); }
    const EventsSequenceLogicSettings& NewRewardedEventsSettings() const {
        return Pick(_newRewarded, _newRewardedDefault);
    }
    void Read(SettingsReader& reader);

private:
    EventsSequenceLogicSettings _newGameDefault, _newRewardedDefault;
    PerPlatform<EventsSequenceLogicSettings> _newGame, _newRewarded;
};

// AppsFlyer's mediation-network numbers the SDK uses.
enum class MediationNetwork : int32_t { ApplovinMax = 3, Custom = 13 };

// One ad impression's revenue as AppsFlyer takes it.
struct AdRevenueData {
    std::string MonetizationNetwork;
    MediationNetwork Mediation = MediationNetwork::Custom;
    std::string CurrencyIso4217Code;
    double EventRevenue = 0;
};

// What other parts ask of AppsFlyer directly: ad revenue and the AppsFlyer user id.
class IAppsFlyerAnalytics {
public:
    virtual ~IAppsFlyerAnalytics() = default;
    virtual void SendAdRevenue(const AdRevenueData& data,
                               const std::vector<std::pair<std::string, std::string>>* extra = nullptr) = 0;
    virtual std::string GetUserId() const = 0;
};

// ---------------------------------------------------------------- listener and hub

// The scene component AppsFlyer calls back: its callbacks become these events.
class AppsFlyerListener final : public Engine::Component {
public:
    SdkEvent<const std::string&> ConversionDataSuccess;
    SdkEvent<const std::string&> ConversionDataFail;
    SdkEvent<const Platform::IAppsFlyerSdk::DeepLinkResult&> DeepLinkReceived;
    SdkEvent<std::string_view, std::string_view, int, std::string_view> RequestResponseReceived;

    // Conversion callbacks are AppsFlyer's from initSDK on.
    void Attach(Platform::IAppsFlyerSdk& sdk);
    void SubscribeToDeepLinkEvents();
    bool IsDestroyed() const { return _destroyed; }

private:
    void Start() override;
    void OnDestroy() override;
    Platform::IAppsFlyerSdk* _sdk = nullptr;
    Engine::Subscription _conversion, _conversionFail, _response, _deepLink;
    bool _destroyed = false, _deepLinkSubscribed = false;
};

// The static hub other code listens to.
class AppsFlyerEvents {
public:
    static constexpr std::string_view LogTag = "AppsFlyerEvents";
    static SdkEvent<>& SdkInitCalled();
    static SdkEvent<>& SdkStartCalled();
    static SdkEvent<const AnalyticsProperties&>& ConversionDataSuccess();
    static SdkEvent<const std::string&>& ConversionDataFail();
    static SdkEvent<const Platform::IAppsFlyerSdk::DeepLinkResult&>& DeepLinkReceived();
    // Subscribes the hub to the listener's events, once.
    static void SetAppsFlyerListener(AppsFlyerListener* listener);
    // The conversion text from AppsFlyer: parsed (bounded) and handed on when it is an object.
    static void OnConversionDataText(const std::string& text);
    static void OnDeepLink(const Platform::IAppsFlyerSdk::DeepLinkResult& result);
};

// ---------------------------------------------------------------- the service

// The connection to AppsFlyer: start-up, conversion and deep-link data, events and revenue.
class AppsFlyerAnalyticsService final : public AbstractAnalyticsService, public IAppsFlyerAnalytics {
public:
    using Interfaces = TypeList<IAnalytics, IAppsFlyerAnalytics>;
    static constexpr std::string_view Name = "AppsFlyer";
    // Seconds of real time between two reads of the device id.
    static constexpr double IdWatchSeconds = 30;

    AppsFlyerAnalyticsService();
    const std::string& ServiceName() const override { return _name; }
    std::string GetUserId() const override;
    void SendAdRevenue(const AdRevenueData& data,
                       const std::vector<std::pair<std::string, std::string>>* extra = nullptr) override;
    // Waits for the privacy acceptance, then initSDK (at install time).
    void PreInitialize();
    bool IsPreInitialized() const { return _preInitialized; }
    AppsFlyerListener* Listener() const { return _listener.Get(); }

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    Engine::Routine PreInitializeRoutine();
    Engine::Routine WatchId();
    void CreateListener();

    std::string _name{Name};
    std::shared_ptr<AppsFlyerSettings> _settings;
    Platform::IAppsFlyerSdk* _sdk = nullptr;
    Engine::Ref<AppsFlyerListener> _listener;
    Engine::Subscription _responses;
    bool _preInitialized = false;
    std::string _lastId;
    Platform::StringPairs _scratch;  // reused: forwarding allocates nothing once it has grown
};

// ---------------------------------------------------------------- milestones

// "af_level_achieved" + the level number, on the configured levels.
class AppsFlyerGameEventsAnalytics : public CoreProgressionAnalytics {
public:
    AppsFlyerGameEventsAnalytics(std::shared_ptr<IAnalytics> service, const EventsSequenceLogicSettings& sequence);

protected:
    void BeforeProcessEvent(GameEventsMask type, int levelNumber) override;
    std::string_view GetLevelCompleteEventName(bool) const override { return _name; }

private:
    std::string _name;
};

// "af_level_achieved" with "af_level", on every configured level, repeated wins included.
class AppsFlyerNewGameEventsAnalytics : public CoreProgressionAnalytics {
public:
    AppsFlyerNewGameEventsAnalytics(std::shared_ptr<IAnalytics> service, const EventsSequenceLogicSettings& sequence);

protected:
    bool IgnoreLastNotifiedLevelCompleteValue() override { return true; }
    void FillLevelCompletedData(const LevelAnalyticsParams& params, AnalyticsProperties& properties) override;
};

// Ad milestones and revenue for AppsFlyer and Firebase (the same names, each its own settings).
class MilestoneAdsAnalytics : public AbstractMediationAdsAnalyticsBase {
public:
    MilestoneAdsAnalytics(std::shared_ptr<IAnalytics> service, std::string logName,
                          EventsSequenceLogicSettings interstitial, EventsSequenceLogicSettings rewarded);
    void AdRequested(const IAdActionParams&) override {}
    void AdLoaded(const IAdActionParams&) override {}
    void AdLoadFailed(const IAdActionParams&) override {}
    void AdTryShow(const IAdActionParams&) override {}
    void AdShow(const IAdActionParams&) override {}
    void AdShowFailed(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams&) override {}
    void AdClicked(const IAdActionParams&) override {}
    void AdFullyWatched(const IAdActionParams& params) override;

    // The milestone test of a show count: the ad type picks the settings.
    static bool IsShouldNotify(AdType type, const EventsSequenceLogicSettings& settings, int count);

protected:
    bool RewardEventsOn() const;
    std::string _logName;
    EventsSequenceLogicSettings _interstitial, _rewarded;
    std::string _nameBuffer;
};

// The milestone ad events, plus every impression's revenue.
class AppsFlyerMediationAdsAnalytics final : public MilestoneAdsAnalytics {
public:
    using MilestoneAdsAnalytics::MilestoneAdsAnalytics;
    void AdImpressionReceived(const IAdActionParams& params) override;
    // "AppLovin" → ApplovinMax; anything else → Custom (an unknown name is logged).
    static MediationNetwork MediationOf(std::string_view mediationName);
};

// The rewarded-video milestones of the new-rewarded sequence.
class AppsFlyerNewRewardedAdsAnalytics final : public AbstractMediationAdsAnalyticsBase {
public:
    AppsFlyerNewRewardedAdsAnalytics(std::shared_ptr<IAnalytics> service, EventsSequenceLogicSettings rewarded)
        : AbstractMediationAdsAnalyticsBase(std::move(service)), _rewarded(std::move(rewarded)) {}
    void AdRequested(const IAdActionParams&) override {}
    void AdLoaded(const IAdActionParams&) override {}
    void AdLoadFailed(const IAdActionParams&) override {}
    void AdTryShow(const IAdActionParams&) override {}
    void AdShow(const IAdActionParams&) override {}
    void AdShowFailed(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams&) override {}
    void AdClicked(const IAdActionParams&) override {}
    void AdImpressionReceived(const IAdActionParams&) override {}
    void AdFullyWatched(const IAdActionParams& params) override;

private:
    EventsSequenceLogicSettings _rewarded;
};

// ---------------------------------------------------------------- conversion data

// Turns AppsFlyer's conversion data into "conversion_info", once per change of the data.
class AppsFlyerConversionSource final : public IConversionSource {
public:
    static constexpr std::string_view HashKey = "OrvixSDK.AppsFlyer.ConversionHash";
    AppsFlyerConversionSource();
    std::string_view ServiceName() const override { return AppsFlyerAnalyticsService::Name; }
    SdkEvent<const AnalyticsProperties&>& OnConversionDataReceived() override { return _received; }
    // Removes the device ids, sorts, and raises the event unless the data was reported before.
    void Handle(const AnalyticsProperties& data);
    // The 32-bit hash of the pairs' text, without "is_first_launch".
    static uint32_t Hash(const AnalyticsProperties& sorted);
    // The map without "idfa" and "advertising_id" (and more keys), sorted by key ignoring case.
    static AnalyticsProperties Sorted(const AnalyticsProperties& data, std::initializer_list<std::string_view> drop);

private:
    SdkEvent<const AnalyticsProperties&> _received;
    Engine::Subscription _subscription;
};

// ---------------------------------------------------------------- deep links

// Resolved AppsFlyer links: the install (deferred) link is cached and reported once across
// launches; the others are reported as they come.
class AppsFlyerDeepLinkService final {
public:
    static constexpr std::string_view InstallKey = "OXSDK_APPSFLYER_DEEPLINK_INSTALL";
    static constexpr std::string_view SentInstallHashKey = "OXSDK_APPSFLYER_SENT_INSTALL_HASH";
    void Initialise();
    void Dispose() { _subscriptions.clear(); }
    const AnalyticsProperties& InstallDeepLinkData() const { return _install; }
    const AnalyticsProperties& LastForegroundDeepLinkData() const { return _foreground; }
    void OnDeepLinkReceived(const Platform::IAppsFlyerSdk::DeepLinkResult& result);
    // Copies the map without "click_event", then sets every entry of the "click_event" map.
    static AnalyticsProperties Flatten(const nlohmann::json& parameters);

private:
    void Report(std::string_view type, const AnalyticsProperties& data);
    void CacheInstall();
    AnalyticsProperties _install, _foreground;
    bool _installCanBeUpdated = true;
    std::vector<Engine::Subscription> _subscriptions;
};

// ---------------------------------------------------------------- installer

// Installs the service and registers the analytics objects it wants for each topic.
class AppsFlyerInstaller final : public AbstractAnalyticsInstaller<AppsFlyerAnalyticsService> {
public:
    AppsFlyerInstaller();

protected:
    void Install() override;
    void InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) override;
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService& topic) override;
    void InstallAnalyticsUser(IUserAnalyticsService& topic) override;

private:
    std::shared_ptr<AppsFlyerAnalyticsOverridesSettings> _overrides;
};

// The adapter's entry in the SDK's module list: registers its installer.
struct AppsFlyerConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::AppsFlyer
