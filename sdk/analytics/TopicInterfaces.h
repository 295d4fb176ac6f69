#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/core/AdvertisingTypes.h"
#include "sdk/core/IAnrChecker.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/SdkEvent.h"

// The topics of the analytics module: for each, the interface an adapter implements (its
// "analytics" object, registered by its installer) and the topic service that calls every
// registered object in turn.
namespace OrvixSDK::Module::Analytics {

// A game's own parameters added to an event.
using CustomParameters = AnalyticsEventCustomParameters;
// The empty custom parameters (default argument of the topic calls).
const CustomParameters& NoCustomParameters();

// ---------------------------------------------------------------- game events

// Game events: levels, stages and screens. Adapters implement the analytics objects; the
// game calls IGameEventsAnalyticsService, which keeps the current level and stage.

// The one core progression event: a level ended, won or lost.
class ICoreProgressionAnalytics {
public:
    virtual ~ICoreProgressionAnalytics() = default;
    virtual void NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                                      const CustomParameters& custom) = 0;
};

// The detailed level, stage and screen events of an analytics service.
class IDeepGameEventsAnalytics {
public:
    virtual ~IDeepGameEventsAnalytics() = default;
    virtual void NotifyGameReady(const CustomParameters& custom) = 0;
    virtual void NotifyLevelStart(const LevelAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyLevelContinue(const LevelAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyLevelLeave(const LevelAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyLevelPrefail(const LevelAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyStageStart(const StageAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyStageFinish(const StageAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyStagePrefail(const StageAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void NotifyStageContinue(const StageAnalyticsParams& params, const CustomParameters& custom) = 0;
    virtual void SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                                const CustomParameters& custom) = 0;
    virtual void SendScreenAction(std::string_view screen, std::string_view action,
                                  std::optional<int> levelNumber, const CustomParameters& custom) = 0;
};

// The game-events topic as the game sees it: forwards each event to every registered object
// and remembers the level and stage in progress.
class IGameEventsAnalyticsService {
public:
    virtual ~IGameEventsAnalyticsService() = default;
    virtual void NotifyGameReady(const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyLevelStart(const LevelAnalyticsParams& params,
                                  const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyLevelContinue(const LevelAnalyticsParams& params,
                                     const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                                      const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyLevelLeave(const LevelAnalyticsParams& params,
                                  const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyLevelPrefail(const LevelAnalyticsParams& params,
                                    const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyStageStart(const StageAnalyticsParams& params,
                                  const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyStageFinish(const StageAnalyticsParams& params,
                                   const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyStagePrefail(const StageAnalyticsParams& params,
                                    const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void NotifyStageContinue(const StageAnalyticsParams& params,
                                     const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void SendScreenShow(std::string_view screen, std::optional<int> levelNumber = std::nullopt,
                                const CustomParameters& custom = NoCustomParameters()) = 0;
    virtual void SendScreenAction(std::string_view screen, std::string_view action,
                                  std::optional<int> levelNumber = std::nullopt,
                                  const CustomParameters& custom = NoCustomParameters()) = 0;

    virtual bool IsLevelStarted() const = 0;
    virtual bool IsStageStarted() const = 0;
    virtual std::optional<int> CachedLevelNumber() const = 0;
    virtual const std::string& CachedLevelId() const = 0;
    virtual std::optional<int> CachedStageNumber() const = 0;
    virtual std::optional<int> CachedStageCount() const = 0;
    // The last level reported as won (0 when none), kept across launches.
    virtual int LastNotifiedLevelCompleteValue() const = 0;
    virtual bool IsLegacyEventSystemEnabled() const = 0;
    virtual SdkEvent<>& OnAnyEventSent() = 0;
};

// ---------------------------------------------------------------- mediation

// Ad mediation: the life of each ad (request to close), the mediation's start-up and ad
// replacements, reported by the advertising module.

// The per-ad events of one ad type, from request to destroy.
class IMediationAdsAnalytics {
public:
    virtual ~IMediationAdsAnalytics() = default;
    virtual void AdRequested(const IAdActionParams& params) = 0;
    virtual void AdLoaded(const IAdActionParams& params) = 0;
    virtual void AdLoadFailed(const IAdActionParams& params) = 0;
    virtual void AdTryShow(const IAdActionParams& params) = 0;
    virtual void AdShow(const IAdActionParams& params) = 0;
    virtual void AdShowFailed(const IAdActionParams& params) = 0;
    virtual void AdFullyWatched(const IAdActionParams& params) = 0;
    virtual void AdClosed(const IAdActionParams& params) = 0;
    virtual void AdClicked(const IAdActionParams& params) = 0;
    virtual void AdImpressionReceived(const IAdActionParams& params) = 0;
    virtual void AdTryDestroy(const IAdActionParams& params) = 0;
    virtual void AdDestroyed(const IAdActionParams& params) = 0;
    virtual void AdDestroyFailed(const IAdActionParams& params) = 0;
};

// One request of a custom mediation adapter.
struct CustomAdapterRequestInfo {
    AdType Type = AdType::None;
    std::string MediationName;
    std::string AdapterName;
    std::string AdUnitId;
    std::map<std::string, std::string> Data;
    double Seconds = 0;
    int ErrorCode = 0;
    std::string ErrorText;
};

// The mediation SDK's start-up and the requests of custom mediation adapters.
class IMediationInitializationAnalytics {
public:
    virtual ~IMediationInitializationAnalytics() = default;
    virtual void MediationInit(std::string_view mediation, std::string_view version) = 0;
    virtual void MediationInitSuccess(std::string_view mediation, std::string_view version) = 0;
    virtual void MediationInitFail(std::string_view mediation, std::string_view version) = 0;
    virtual void CustomAdapterRequestStart(const CustomAdapterRequestInfo& request) = 0;
    virtual void CustomAdapterRequestSuccess(const CustomAdapterRequestInfo& request) = 0;
    virtual void CustomAdapterRequestFail(const CustomAdapterRequestInfo& request) = 0;
    virtual void CustomAdapterRequestTimeout(const CustomAdapterRequestInfo& request) = 0;
};

// An ad of one type shown in place of another.
class IAdReplaceAnalytics {
public:
    virtual ~IAdReplaceAnalytics() = default;
    virtual void AdReplaced(const AdReplacementData& data) = 0;
};

// The mediation topic: forwards ad events to the objects registered for that ad type, and
// start-up and replacement events to every object.
class IMediationAnalyticsService : public IMediationAdsAnalytics,
                                   public IMediationInitializationAnalytics,
                                   public IAdReplaceAnalytics {
public:
    virtual void AddMediationAdsAnalytics(AdType type, std::shared_ptr<IMediationAdsAnalytics> analytics) = 0;
    virtual void AddMediationInitializationAnalytics(
        std::shared_ptr<IMediationInitializationAnalytics> a) = 0;
    virtual void AddAdReplaceAnalytics(std::shared_ptr<IAdReplaceAnalytics> analytics) = 0;
    void SendAdReplaced(const AdReplacementData& data) { AdReplaced(data); }
};

// ---------------------------------------------------------------- user

// One consent form as the consent module reports it: the form's number, and the consent
// strings and the time read when it closed.
class ICmpInfo {
public:
    virtual ~ICmpInfo() = default;
    // The IAB TCF consent string ("IABTCF_TCString"), empty when none is stored.
    virtual const std::string& TcfString() const = 0;
    // Google's additional-consent string ("IABTCF_AddtlConsent"), empty when none is stored.
    virtual const std::string& AdditionalConsents() const = 0;
    // The form's number: 1 for the first form the player ever saw.
    virtual int Num() const = 0;
    // Seconds of real time since start-up when the record was last refreshed.
    virtual float Time() const = 0;
    // "num", "tcf_string", "addtl_consents", "time" (text with two decimals).
    virtual AnalyticsProperties ToProperties() const = 0;
};

// The user's events: user info, SDK start-up, consent forms, app focus and conversion data.
class IUserAnalytics {
public:
    virtual ~IUserAnalytics() = default;
    virtual void SendUserInfo(const AnalyticsProperties& userInfo) = 0;
    virtual void SendOrvixSdkInitialized(const IOrvixInitInfo& info) = 0;
    virtual void SendConsentFormClosed(const ICmpInfo& info) = 0;
    virtual void SendConsentUpdateFormShowAttempt(int formNumber) = 0;
    virtual void SendAppBackground() = 0;
    virtual void SendAppForeground() = 0;
};

// The outside services' user ids, sent when they change.
class IUserIdAnalytics {
public:
    virtual ~IUserIdAnalytics() = default;
    virtual void AppsFlyerIdChanged(const std::string& id) = 0;
    virtual void FirebaseIdChanged(const std::string& id) = 0;
};

// Conversion (install attribution) data of one service.
class IConversionAnalytics {
public:
    virtual ~IConversionAnalytics() = default;
    virtual void SendConversion(std::string_view serviceName, const AnalyticsProperties& data) = 0;
};

// A service whose conversion data the user topic reports ("conversion_info" with "_service").
class IConversionSource {
public:
    virtual ~IConversionSource() = default;
    virtual std::string_view ServiceName() const = 0;
    virtual SdkEvent<const AnalyticsProperties&>& OnConversionDataReceived() = 0;
};

// The user topic: builds the user-info map and forwards the user's events to every object.
class IUserAnalyticsService {
public:
    virtual ~IUserAnalyticsService() = default;
    // Subscribes to the source: each data it raises is sent as that service's conversion.
    virtual void RegisterConversionSource(std::shared_ptr<IConversionSource> source) {
        if (source) RegisterConversionSource(source->ServiceName());
    }
    // Builds the user-info map on the main thread and hands it to every user analytics object.
    virtual void SendUserInfo() = 0;
    virtual void SendOrvixSdkInitialized(const IOrvixInitInfo& info) = 0;
    virtual void SendConsentFormClosed(const ICmpInfo& info) = 0;
    virtual void SendConsentUpdateFormShowAttempt(int formNumber) = 0;
    // A service whose conversion data is reported ("AppsFlyer", ...).
    virtual void RegisterConversionSource(std::string_view serviceName) = 0;
    virtual void SendConversion(std::string_view serviceName, const AnalyticsProperties& data) = 0;
    virtual void SendAppBackground() = 0;
    virtual void SendAppForeground() = 0;
    virtual void AppsFlyerIdChanged(const std::string& id) = 0;
    virtual void FirebaseIdChanged(const std::string& id) = 0;
    // The consent form closed / the consent-update form was asked for.
    void SendCmpClosed(const ICmpInfo& info) { SendConsentFormClosed(info); }
    void SendTryShowUpdateCmp(int formNumber) { SendConsentUpdateFormShowAttempt(formNumber); }
};

// ---------------------------------------------------------------- small topics

// Smaller topics, each an analytics object interface and the service the game or the SDK
// calls.

// Soft currency spent and earned, with the balances after the change.
class IEconomicsAnalytics {
public:
    virtual ~IEconomicsAnalytics() = default;
    virtual void CurrencySpent(const VirtualCurrencyAnalyticsParams& params,
                               const std::map<std::string, int64_t>& balances) = 0;
    virtual void CurrencyEarned(const VirtualCurrencyAnalyticsParams& params,
                                const std::map<std::string, int64_t>& balances) = 0;
};

// The economics topic: keeps the balances and sends them with every change.
class IEconomicsAnalyticsService {
public:
    virtual ~IEconomicsAnalyticsService() = default;
    virtual void CurrencySpent(const VirtualCurrencyAnalyticsParams& params) = 0;
    virtual void CurrencyEarned(const VirtualCurrencyAnalyticsParams& params) = 0;
    virtual void SetBalances(std::map<std::string, int64_t> balances) = 0;
    virtual const std::map<std::string, int64_t>& GetBalances() const = 0;
};

// Tutorial steps completed or skipped.
class ITutorialAnalytics {
public:
    virtual ~ITutorialAnalytics() = default;
    virtual void StepCompleted(std::string_view step, const CustomParameters& custom) = 0;
    virtual void StepSkipped(std::string_view step, const CustomParameters& custom) = 0;
};
// The tutorial topic: forwards to every registered object.
class ITutorialAnalyticsService : public ITutorialAnalytics {};

// The rate-us popup's outcome at a placement.
class IRateUsAnalytics {
public:
    virtual ~IRateUsAnalytics() = default;
    virtual void RateUs(std::string_view placement, std::string_view result,
                        const CustomParameters& custom) = 0;
};
// The rate-us topic: forwards to every registered object.
class IRateUsAnalyticsService : public IRateUsAnalytics {};

// The cross-promotion ads' events and their mediation's start-up.
class ICrossPromoAdsAnalytics {
public:
    virtual ~ICrossPromoAdsAnalytics() = default;
    virtual void VisibilityChanged(const IAdActionParams& params, bool visible) = 0;
    virtual void Clicked(const IAdActionParams& params) = 0;
    virtual void Show(const IAdActionParams& params) = 0;
    virtual void Impression(const IAdActionParams& params) = 0;
    virtual void Closed(const IAdActionParams& params) = 0;
    virtual void PlayError(const IAdActionParams& params) = 0;
    virtual void LoadingTimeout(const IAdActionParams& params) = 0;
    virtual void MediationInit(std::string_view mediation, std::string_view version) = 0;
    virtual void MediationInitSuccess(std::string_view mediation, std::string_view version) = 0;
    virtual void MediationInitFail(std::string_view mediation, std::string_view version) = 0;
};
// The cross-promotion topic: forwards to the objects registered for the ad type.
class ICrossPromoAnalyticsService : public ICrossPromoAdsAnalytics {
public:
    virtual void AddCrossPromoAdsAnalytics(AdType type,
                                           std::shared_ptr<ICrossPromoAdsAnalytics> analytics) = 0;
};

// Low memory and ANR (app not responding) events.
class IApplicationHealthAnalytics {
public:
    virtual ~IApplicationHealthAnalytics() = default;
    virtual void LogLowMemoryEvent(const AnalyticsProperties& data) = 0;
    virtual void LogAnrDetected(const AnalyticsProperties& data) = 0;
    virtual void LogAnrFalsePositive(const AnalyticsProperties& data) = 0;
    virtual void LogAnrPreviousSession(const AnalyticsProperties& data) = 0;
};
// Forwards to every health analytics object: low memory always, ANR events by the verbosity.
class IApplicationHealthAnalyticsService : public IApplicationHealthAnalytics {
public:
    virtual void SetAnrCheckerEventVerbosityLevel(AnrCheckerAnalyticsVerbosityLevel level) = 0;
    virtual AnrCheckerAnalyticsVerbosityLevel AnrCheckerAnalyticsVerbosity() const = 0;
};

// An outside service's answer to one request (name, code, message).
class IServiceResponseAnalytics {
public:
    virtual ~IServiceResponseAnalytics() = default;
    virtual void ResponseFromService(std::string_view serviceName, std::string_view requestName, int code,
                                     std::string_view message) = 0;
};
// The service-response topic: forwards to every registered object.
class IServiceResponseAnalyticsService : public IServiceResponseAnalytics {
public:
    void SendResponseFromService(std::string_view serviceName, std::string_view requestName, int code,
                                 std::string_view message) {
        ResponseFromService(serviceName, requestName, code, message);
    }
};

// A deep link received through an outside service.
class IDeepLinkAnalytics {
public:
    virtual ~IDeepLinkAnalytics() = default;
    virtual void DeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) = 0;
};
// The deep-link topic: forwards to every registered object.
class IDeepLinkAnalyticsService : public IDeepLinkAnalytics {
public:
    void SendDeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) {
        DeepLinkReceived(sourceServiceName, data);
    }
};

// Remote config requests, answers, errors and updates of one source.
class IRemoteConfigAnalytics {
public:
    virtual ~IRemoteConfigAnalytics() = default;
    virtual void RemotesRequested(std::string_view source) = 0;
    virtual void RemotesResponse(std::string_view source, const std::map<std::string, std::string>& configParams) = 0;
    virtual void RemotesResponseError(std::string_view source, std::string_view errorText) = 0;
    virtual void RemotesUpdate(std::string_view source, const std::map<std::string, std::string>& configParams) = 0;
};
// The remote-config topic: forwards to every registered object.
class IRemoteConfigAnalyticsService : public IRemoteConfigAnalytics {
public:
    void SendRemotesRequested(std::string_view source) { RemotesRequested(source); }
    void SendRemotesResponse(std::string_view source, const std::map<std::string, std::string>& configParams) {
        RemotesResponse(source, configParams);
    }
    void SendRemotesResponseError(std::string_view source, std::string_view errorText) {
        RemotesResponseError(source, errorText);
    }
    void SendRemotesUpdate(std::string_view source, const std::map<std::string, std::string>& configParams) {
        RemotesUpdate(source, configParams);
    }
};

// A/B test properties set or removed, per remote config service.
class IAbTestsAnalytics {
public:
    virtual ~IAbTestsAnalytics() = default;
    virtual void SetAbProperties(std::string_view remoteServiceAbbreviation,
                                 const std::map<std::string, std::string>& properties) = 0;
    virtual void RemoveAbProperties(std::string_view remoteServiceAbbreviation,
                                    const std::map<std::string, std::string>& properties) = 0;
};
// The A/B-test topic: forwards to every registered object.
class IAbTestsAnalyticsService : public IAbTestsAnalytics {};

// Not reported by this program; the topic exists so adapters can keep their hook.
class IPurchaseAnalyticsService {
public:
    virtual ~IPurchaseAnalyticsService() = default;
};

}  // namespace OrvixSDK::Module::Analytics
