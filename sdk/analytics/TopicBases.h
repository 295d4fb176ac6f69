#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsConstants.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/TopicInterfaces.h"

// Base classes of the adapters' analytics objects: the standard events of each topic. An adapter
// subclasses the ones it wants and hands each its service.
namespace OrvixSDK::Module::Analytics {

// Holds the analytics service (the connection) that an analytics object sends through.
class AnalyticsTopicBase {
public:
    explicit AnalyticsTopicBase(std::shared_ptr<IAnalytics> service) : _service(std::move(service)) {}
    virtual ~AnalyticsTopicBase() = default;
    IAnalytics* Service() const { return _service.get(); }

protected:
    void Send(std::string_view name, const AnalyticsProperties& properties, bool force = false);
    // The caller's custom parameters for this service merged under the system properties (a clash
    // keeps the system value, with a warning naming the source).
    void SendWithCustom(std::string_view name, AnalyticsProperties& properties,
                        const CustomParameters& custom, bool force = false,
                        std::string_view sourceLabel = "Custom");

private:
    std::shared_ptr<IAnalytics> _service;
};

// ---------------------------------------------------------------- game events

class IGameEventsAnalyticsService;

// The level-complete decision every adapter's game-events object shares.
class AbstractGameEventsAnalytics : public AnalyticsTopicBase, public ICoreProgressionAnalytics {
public:
    AbstractGameEventsAnalytics(std::shared_ptr<IAnalytics> service,
                                const GameEventsConstants& constants = GameEventsConstants::Default(),
                                std::optional<EventsSequenceLogicSettings> sequence = std::nullopt,
                                GameEventsMask supported = GameEventsMask::All);

    void NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                              const CustomParameters& custom) override;

    GameEventsMask SupportedEvents() const { return _supported; }
    const GameEventsConstants& Constants() const { return _constants; }
    const EventsSequenceLogicSettings* SequenceSettings() const { return _sequence ? &*_sequence : nullptr; }

protected:
    virtual void BeforeProcessEvent(GameEventsMask type, int levelNumber) {
        (void)type;
        (void)levelNumber;
    }
    virtual bool ShouldSendLevelCompleted(int levelNumber);
    // True: a level at or below the last reported win is reported again. Defaults to the legacy flag.
    virtual bool IgnoreLastNotifiedLevelCompleteValue();
    virtual bool IsShouldNotify(int levelNumber) const;
    virtual void BeforeFillEventData(GameEventsMask type, AnalyticsProperties& properties) {
        (void)type;
        (void)properties;
    }
    virtual void FillLevelCompletedData(const LevelAnalyticsParams& params, AnalyticsProperties& properties) {
        (void)params;
        (void)properties;
    }
    virtual std::string_view GetLevelCompleteEventName(bool completed) const {
        return completed ? _constants.LevelComplete : _constants.LevelFail;
    }
    virtual bool IsForceSend(GameEventsMask type) const {
        (void)type;
        return false;
    }
    virtual void AfterSend(GameEventsMask type) { (void)type; }

    bool Supports(GameEventsMask type) const { return HasFlag(_supported, type); }
    IGameEventsAnalyticsService* GameEventsService();
    // "balance" from the economics service, when it holds balances and the event has none.
    void AddBalance(AnalyticsProperties& properties);

    GameEventsConstants _constants;
    // The level-complete event being built (LevelComplete or LevelFail).
    GameEventsMask _processingType = GameEventsMask::LevelComplete;

private:
    std::optional<EventsSequenceLogicSettings> _sequence;
    GameEventsMask _supported;
    std::shared_ptr<IGameEventsAnalyticsService> _gameEvents;
};

// Reports only level completion (adapters that track progression and nothing else).
class CoreProgressionAnalytics : public AbstractGameEventsAnalytics {
public:
    using AbstractGameEventsAnalytics::AbstractGameEventsAnalytics;
};

// The full set of game events.
class DeepGameEventsAnalytics : public AbstractGameEventsAnalytics, public IDeepGameEventsAnalytics {
public:
    using AbstractGameEventsAnalytics::AbstractGameEventsAnalytics;

    void NotifyGameReady(const CustomParameters& custom) override;
    void NotifyLevelStart(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyLevelContinue(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyLevelLeave(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyLevelPrefail(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageStart(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageFinish(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStagePrefail(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageContinue(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                        const CustomParameters& custom) override;
    void SendScreenAction(std::string_view screen, std::string_view action, std::optional<int> levelNumber,
                          const CustomParameters& custom) override;

protected:
    void FillLevelCompletedData(const LevelAnalyticsParams& params, AnalyticsProperties& properties) override;
    // Extra properties of an adapter (performance data and the like), added last.
    virtual void AddExtraProperties(GameEventsMask type, AnalyticsProperties& properties) {
        (void)type;
        (void)properties;
    }

private:
    void LevelEvent(GameEventsMask type, std::string_view name, const LevelAnalyticsParams& params,
                    bool withTime, const CustomParameters& custom);
    // Which of a stage's optional fields an event carries (always in this order).
    struct StageFields {
        bool result = false, time = false, progress = false, continues = false;
    };
    void StageEvent(GameEventsMask type, std::string_view name, const StageAnalyticsParams& params,
                    StageFields fields, const CustomParameters& custom);
    void StageIdentity(const StageAnalyticsParams& params, AnalyticsProperties& properties) const;
    void Finish(GameEventsMask type, std::string_view name, AnalyticsProperties& properties,
                const CustomParameters& custom);

    bool _gameReadySent = false;
};

// ---------------------------------------------------------------- small topics

// Tutorial steps as the service's standard events.
class CommonTutorialAnalytics : public AnalyticsTopicBase, public ITutorialAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void StepCompleted(std::string_view step, const CustomParameters& custom) override;
    void StepSkipped(std::string_view step, const CustomParameters& custom) override;
};

// The rate-us outcome as the service's standard event.
class CommonRateUsAnalytics : public AnalyticsTopicBase, public IRateUsAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void RateUs(std::string_view placement, std::string_view result, const CustomParameters& custom) override;
};

// Currency spent and earned as the service's standard events.
class AbstractEconomicsAnalytics : public AnalyticsTopicBase, public IEconomicsAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void CurrencySpent(const VirtualCurrencyAnalyticsParams& params,
                       const std::map<std::string, int64_t>& balances) override;
    void CurrencyEarned(const VirtualCurrencyAnalyticsParams& params,
                        const std::map<std::string, int64_t>& balances) override;

protected:
    void SendCurrency(std::string_view name, const VirtualCurrencyAnalyticsParams& params,
                      const std::map<std::string, int64_t>& balances);
};

// Remote config requests, answers and updates as the service's standard events.
class AbstractRemoteConfigAnalytics : public AnalyticsTopicBase, public IRemoteConfigAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void RemotesRequested(std::string_view source) override;
    void RemotesResponse(std::string_view source, const std::map<std::string, std::string>& configParams) override;
    void RemotesResponseError(std::string_view source, std::string_view errorText) override;
    void RemotesUpdate(std::string_view source, const std::map<std::string, std::string>& configParams) override;
};

// An outside service's answer as the service's standard event.
class AbstractServicesResponseAnalytics : public AnalyticsTopicBase, public IServiceResponseAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void ResponseFromService(std::string_view serviceName, std::string_view requestName, int code,
                             std::string_view message) override;
};

// Low memory and ANR events as the service's standard events.
class AbstractApplicationHealthAnalytics : public AnalyticsTopicBase, public IApplicationHealthAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void LogLowMemoryEvent(const AnalyticsProperties& data) override;
    void LogAnrDetected(const AnalyticsProperties& data) override;
    void LogAnrFalsePositive(const AnalyticsProperties& data) override;
    void LogAnrPreviousSession(const AnalyticsProperties& data) override;
};

// Sends nothing by itself: adapters decide what a deep link becomes.
class AbstractDeepLinkAnalytics : public AnalyticsTopicBase, public IDeepLinkAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void DeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) override {
        (void)sourceServiceName;
        (void)data;
    }
};

// The user's events as the service's standard events.
class AbstractUserAnalytics : public AnalyticsTopicBase, public IUserAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void SendUserInfo(const AnalyticsProperties& userInfo) override;
    void SendOrvixSdkInitialized(const IOrvixInitInfo& info) override { (void)info; }
    void SendConsentFormClosed(const ICmpInfo& info) override { (void)info; }
    void SendConsentUpdateFormShowAttempt(int formNumber) override { (void)formNumber; }
    // Remembers when the application went to the background.
    void SendAppBackground() override;
    // "app_fg" with the seconds spent in the background, rounded.
    void SendAppForeground() override;

private:
    std::optional<std::chrono::system_clock::time_point> _backgroundSince;
};

// Conversion data as the service's standard event.
class AbstractConversionAnalytics : public AnalyticsTopicBase, public IConversionAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void SendConversion(std::string_view serviceName, const AnalyticsProperties& data) override;
};

// What CheckDataForChanges found: the same id, a first id, or a different one.
enum class UserIdChangeStatus : int32_t { NoChanges = 0, New = 1, Changed = 2 };

// Detects changed ids through a 32-bit hash kept under "Orvix.Analytics.{prefix}.{saveKey}".
class AbstractUserIdAnalytics : public AnalyticsTopicBase, public IUserIdAnalytics {
public:
    AbstractUserIdAnalytics(std::shared_ptr<IAnalytics> service, std::string prefix)
        : AnalyticsTopicBase(std::move(service)), _prefix(std::move(prefix)) {}
    // Stores the new hash unless NoChanges.
    UserIdChangeStatus CheckDataForChanges(const std::string& id, std::string_view saveKey);
    // FNV-1a over the id's bytes: stable across launches and builds.
    static uint32_t Hash(std::string_view id);

private:
    std::string _prefix;
};

// The mediation's start-up and custom adapter requests as the service's standard events.
class AbstractMediationInitializationAnalytics : public AnalyticsTopicBase,
                                                 public IMediationInitializationAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void MediationInit(std::string_view mediation, std::string_view version) override;
    void MediationInitSuccess(std::string_view mediation, std::string_view version) override;
    void MediationInitFail(std::string_view mediation, std::string_view version) override;
    void CustomAdapterRequestStart(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestSuccess(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestFail(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestTimeout(const CustomAdapterRequestInfo& request) override;
    // "reward", "inter", "banner" or "unknown" (app-open included).
    static std::string_view AdTypeWord(AdType type);

private:
    void SendCustom(std::string_view nameTemplate, const CustomAdapterRequestInfo& request, bool withTime,
                    bool withError);
};

// ---------------------------------------------------------------- ad families with show counters

// Names of the parameters the ad families write; adapters may rename them.
struct AdParameterNames {
    std::string_view Mediation = AdAnalyticsParameters::Mediation;
    std::string_view AdNetwork = AdAnalyticsParameters::AdNetwork;
    std::string_view AdUnitId = AdAnalyticsParameters::AdUnitId;
    std::string_view Num = AdAnalyticsParameters::Num;
    std::string_view Retry = AdAnalyticsParameters::Retry;
    std::string_view Revenue = AdAnalyticsParameters::Revenue;
    std::string_view CreativeId = AdAnalyticsParameters::CreativeId;
    std::string_view ErrorCode = AdAnalyticsParameters::ErrorCode;
    std::string_view ErrorText = AdAnalyticsParameters::ErrorText;
    std::string_view Placement = AdAnalyticsParameters::Placement;
    std::string_view VolumeMusicValue = AdAnalyticsParameters::VolumeMusicValue;
    std::string_view VolumeMusicMuted = AdAnalyticsParameters::VolumeMusicMuted;
    std::string_view Visible = AdAnalyticsParameters::Visible;
};

// Shared parts of the ad families below: the parameters of an ad event; destroy events send
// nothing.
class AbstractMediationAdsAnalyticsBase : public AnalyticsTopicBase, public IMediationAdsAnalytics {
public:
    using AnalyticsTopicBase::AnalyticsTopicBase;
    void AdTryDestroy(const IAdActionParams&) override {}
    void AdDestroyed(const IAdActionParams&) override {}
    void AdDestroyFailed(const IAdActionParams&) override {}

protected:
    // "med" when asked, the impression map when asked, then "ad_network" when asked, then what
    // the adapter adds (AddAdParameters).
    void CreateParameters(const IAdActionParams& params, bool includeImpression, bool includeMediation,
                          bool includeNetwork, AnalyticsProperties& out) const;
    // An adapter's own parameters of every ad event it sends; none by default.
    virtual void AddAdParameters(const IAdActionParams& params, AnalyticsProperties& out) const {
        (void)params;
        (void)out;
    }
    static const IMediationAdActionParams* Mediation(const IAdActionParams& params);

    AdParameterNames _names;
};

// The event names of one full-screen ad family (request to click).
struct FullScreenAdEventNames {
    std::string_view Request, Response, ResponseError, TryShow, Show, ShowError, Ilrd, Close, Click, Full;
};

// A full-screen ad family: each event carries the ad's show counts ("num", "retry").
class AbstractMediationFullScreenAdsAnalyticsWithCounters : public AbstractMediationAdsAnalyticsBase {
public:
    AbstractMediationFullScreenAdsAnalyticsWithCounters(std::shared_ptr<IAnalytics> service,
                                                        FullScreenAdEventNames events)
        : AbstractMediationAdsAnalyticsBase(std::move(service)), _events(events) {}
    void AdRequested(const IAdActionParams& params) override;
    void AdLoaded(const IAdActionParams& params) override;
    void AdLoadFailed(const IAdActionParams& params) override;
    void AdTryShow(const IAdActionParams& params) override;
    void AdShow(const IAdActionParams& params) override;
    void AdShowFailed(const IAdActionParams& params) override;
    void AdFullyWatched(const IAdActionParams& params) override;
    void AdClosed(const IAdActionParams& params) override;
    void AdClicked(const IAdActionParams& params) override;
    void AdImpressionReceived(const IAdActionParams& params) override;

protected:
    FullScreenAdEventNames _events;

private:
    void SendShowFamily(std::string_view name, const IAdActionParams& params);
};

// The interstitial family with its event names.
class AbstractMediationInterstitialAdsAnalyticsWithCounters
    : public AbstractMediationFullScreenAdsAnalyticsWithCounters {
public:
    explicit AbstractMediationInterstitialAdsAnalyticsWithCounters(std::shared_ptr<IAnalytics> service);
    void AdFullyWatched(const IAdActionParams&) override {}
};

// The rewarded family with its event names.
class AbstractMediationRewardedAdsAnalyticsWithCounters
    : public AbstractMediationFullScreenAdsAnalyticsWithCounters {
public:
    explicit AbstractMediationRewardedAdsAnalyticsWithCounters(std::shared_ptr<IAnalytics> service);
};

// The banner family: requests, loads, shows and clicks with the ad's counts.
class AbstractMediationBannerAdsAnalyticsWithCounters : public AbstractMediationAdsAnalyticsBase {
public:
    using AbstractMediationAdsAnalyticsBase::AbstractMediationAdsAnalyticsBase;
    void AdRequested(const IAdActionParams& params) override;
    void AdLoaded(const IAdActionParams& params) override;
    void AdLoadFailed(const IAdActionParams& params) override;
    void AdTryShow(const IAdActionParams&) override {}
    void AdShow(const IAdActionParams& params) override;
    void AdShowFailed(const IAdActionParams&) override {}
    void AdFullyWatched(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams& params) override;
    void AdClicked(const IAdActionParams& params) override;
    void AdImpressionReceived(const IAdActionParams& params) override;
};

}  // namespace OrvixSDK::Module::Analytics
