/*
 * Declares the service behind each analytics topic, together with TopicHandlers, the template that
 * finds and calls a topic's handlers. A call comes in through a service's interface method, may
 * update a little state, and is then run on each handler found in the locator. Mediation and
 * cross-promotion differ: their handlers must first be added to lists held by the service.
 * TopicHandlers members are built here without the any-thread option and share a buffer between
 * calls, so calls to one service must not overlap across threads.
 */
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/ServiceLocator.h"

namespace OrvixSDK::Module::Analytics {

namespace Detail {
// Logs an analytics object that threw; the topic goes on with the next one.
void ReportTopicHandlerError(const char* topic, const char* what);
// Only declared here, so that the template below can use it while the definition stays with the
// includes of the source file.
IServiceLocator& Locator();
}  // namespace Detail

// Every analytics object registered for interface I (an exact binding of I with its instances,
// else every binding usable as I), called one after another. A handler that throws is logged and
// the others still run. The resolved list lives in a reused buffer, so a call allocates nothing
// once it has grown; a nested call (a handler reporting through the same topic) uses its own list.
template <class I>
class TopicHandlers {
public:
    // The topic pointer is kept, not copied, so it has to outlive the object; the services below
    // pass string literals. With anyThread set, each call resolves into a list of its own and
    // touches no shared member.
    explicit TopicHandlers(const char* topic, bool anyThread = false)
        : _topic(topic), _anyThread(anyThread) {}

    // Looks the handlers up again on each call, so one bound after the service was built is
    // reached by the next event. Returns normally even when handlers throw, since Run catches what
    // they throw.
    template <class F>
    void ForEach(F&& call) {
        // A nested call must not use _buffer, because clearing it would pull the list from under
        // the outer loop. If handler A reports through the same topic, the inner call fills its
        // own list, runs it to the end and returns, and the outer loop goes on with handler B.
        // Neither _depth nor _buffer is locked, so without anyThread the calls have to come from
        // one thread.
        if (_anyThread || _depth > 0) {
            std::vector<std::shared_ptr<void>> local;
            Collect(local);
            Run(local, call);
            return;
        }
        // Raised before Collect, so a report made while the handlers are being resolved is already
        // treated as nested.
        ++_depth;
        _buffer.clear();
        Collect(_buffer);
        Run(_buffer, call);
        // Drops the shared pointers at once, so this object does not keep handlers alive between
        // events; the vector keeps its capacity for the next call.
        _buffer.clear();
        --_depth;
    }

private:
    // Static, as it uses nothing but the locator and the list it is given. It adds to out without
    // clearing it, which is why ForEach passes an empty list.
    static void Collect(std::vector<std::shared_ptr<void>>& out) {
        IServiceLocator& locator = Detail::Locator();
        if (BindInfoBase* binding = locator.FindErased(TypeIdOf<I>()))
            binding->ResolveManyErased(out);
        else
            locator.ResolveAllErased(TypeIdOf<I>(), out, false);
    }
    // Takes the callable by reference and runs the same one for each handler, so it must be fit to
    // be called many times. With no handlers, it is not called at all.
    template <class F>
    void Run(const std::vector<std::shared_ptr<void>>& handlers, F& call) {
        for (const auto& h : handlers) {
            // An entry may be null; skipping it keeps the dereference below valid.
            if (!h) continue;
            try {
                call(*static_cast<I*>(h.get()));
            } catch (const std::exception& e) {
                Detail::ReportTopicHandlerError(_topic, e.what());
            } catch (...) {
                Detail::ReportTopicHandlerError(_topic, nullptr);
            }
        }
    }

    // Used only in the log line for a handler that threw.
    const char* _topic;
    bool _anyThread;
    // Is 1 while the outermost call runs and 0 otherwise: nested calls return before the
    // increment, so it goes no higher.
    int _depth = 0;
    // Belongs to the outermost call alone and is empty between calls.
    std::vector<std::shared_ptr<void>> _buffer;
};

// ---------------------------------------------------------------- game events

// The topic services: one per topic, bound in the service locator under its interface. Each
// forwards a call to every analytics object registered for the topic (TopicHandlers).

// Game events: keeps the level and stage in progress and the last level won.
class GameEventsAnalyticsService final : public IGameEventsAnalyticsService {
public:
    using Interfaces = TypeList<IGameEventsAnalyticsService>;

    void NotifyGameReady(const CustomParameters& custom) override;
    void NotifyLevelStart(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyLevelContinue(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    // A false completed reports a loss: it ends the level just the same but leaves the last win as
    // it was.
    void NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                              const CustomParameters& custom) override;
    void NotifyLevelLeave(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyLevelPrefail(const LevelAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageStart(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageFinish(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStagePrefail(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    void NotifyStageContinue(const StageAnalyticsParams& params, const CustomParameters& custom) override;
    // The level number is optional because a screen may be shown outside a level.
    void SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                        const CustomParameters& custom) override;
    void SendScreenAction(std::string_view screen, std::string_view action, std::optional<int> levelNumber,
                          const CustomParameters& custom) override;

    // True from a level start or continue until NotifyLevelCompleted, won or lost. Leaving a level
    // or a prefail does not change it.
    bool IsLevelStarted() const override { return _levelStarted; }
    // True from a stage start or continue until the stage finishes or the level is completed; a
    // stage prefail leaves it true.
    bool IsStageStarted() const override { return _stageStarted; }
    // Empty when no level is cached, which keeps a level numbered 0 apart from no level.
    std::optional<int> CachedLevelNumber() const override { return _levelNumber; }
    // An empty text when no level is cached. The reference is to the field itself, so a caller
    // that needs the id after the level ends has to copy it.
    const std::string& CachedLevelId() const override { return _levelId; }
    // Still holds the number of a finished stage, so check IsStageStarted to learn whether that
    // stage is open.
    std::optional<int> CachedStageNumber() const override { return _stageNumber; }
    // Updated by each of the four stage calls, including finish and prefail.
    std::optional<int> CachedStageCount() const override { return _stageCount; }
    int LastNotifiedLevelCompleteValue() const override;
    bool IsLegacyEventSystemEnabled() const override;
    // Raised once at the end of each Notify and Send call, after the handlers and after any change
    // to the cached state.
    SdkEvent<>& OnAnyEventSent() override { return _onAnyEventSent; }

private:
    void CacheLevel(const LevelAnalyticsParams& params);
    void ClearCache();
    // Logs a count that has dropped since the last stage call and stores the new one either way.
    void CheckStageCount(int count);

    // Receives level completions and nothing else; the other events go through _deep. A handler
    // that wants both must be found under both interfaces.
    TopicHandlers<ICoreProgressionAnalytics> _core{"GameEvents"};
    TopicHandlers<IDeepGameEventsAnalytics> _deep{"GameEvents"};
    SdkEvent<> _onAnyEventSent;
    bool _levelStarted = false;
    bool _stageStarted = false;
    // Set by the level and stage calls and emptied together by ClearCache.
    std::optional<int> _levelNumber, _stageNumber, _stageCount;
    std::string _levelId;
    // Empty means not read from the saver yet, which is not the same as 0. Mutable because the
    // const getter fills it on first use.
    mutable std::optional<int> _lastNotified;
};

// ---------------------------------------------------------------- mediation

// Ad events to the objects registered for the ad's type; start-up and replacements to all.
class MediationAnalyticsService final : public IMediationAnalyticsService {
public:
    using Interfaces = TypeList<IMediationAnalyticsService>;

    // The service shares ownership of what is added and has no method to remove it, so an added
    // object lives at least as long as the service.
    void AddMediationAdsAnalytics(AdType type, std::shared_ptr<IMediationAdsAnalytics> analytics) override;
    void AddMediationInitializationAnalytics(std::shared_ptr<IMediationInitializationAnalytics> a) override;
    void AddAdReplaceAnalytics(std::shared_ptr<IAdReplaceAnalytics> analytics) override;

    // This and the ad events that follow only pair a name for the log with the interface method to
    // call; the lookup by ad type and the error handling sit in ForType. A new ad event needs the
    // same pair, with the name matching the method.
    void AdRequested(const IAdActionParams& p) override {
        ForType("AdRequested", p, &IMediationAdsAnalytics::AdRequested);
    }
    void AdLoaded(const IAdActionParams& p) override {
        ForType("AdLoaded", p, &IMediationAdsAnalytics::AdLoaded);
    }
    void AdLoadFailed(const IAdActionParams& p) override {
        ForType("AdLoadFailed", p, &IMediationAdsAnalytics::AdLoadFailed);
    }
    void AdTryShow(const IAdActionParams& p) override {
        ForType("AdTryShow", p, &IMediationAdsAnalytics::AdTryShow);
    }
    void AdShow(const IAdActionParams& p) override { ForType("AdShow", p, &IMediationAdsAnalytics::AdShow); }
    void AdShowFailed(const IAdActionParams& p) override {
        ForType("AdShowFailed", p, &IMediationAdsAnalytics::AdShowFailed);
    }
    void AdFullyWatched(const IAdActionParams& p) override {
        ForType("AdFullyWatched", p, &IMediationAdsAnalytics::AdFullyWatched);
    }
    void AdClosed(const IAdActionParams& p) override {
        ForType("AdClosed", p, &IMediationAdsAnalytics::AdClosed);
    }
    void AdClicked(const IAdActionParams& p) override {
        ForType("AdClicked", p, &IMediationAdsAnalytics::AdClicked);
    }
    void AdImpressionReceived(const IAdActionParams& p) override {
        ForType("AdImpressionReceived", p, &IMediationAdsAnalytics::AdImpressionReceived);
    }
    void AdTryDestroy(const IAdActionParams& p) override {
        ForType("AdTryDestroy", p, &IMediationAdsAnalytics::AdTryDestroy);
    }
    void AdDestroyed(const IAdActionParams& p) override {
        ForType("AdDestroyed", p, &IMediationAdsAnalytics::AdDestroyed);
    }
    void AdDestroyFailed(const IAdActionParams& p) override {
        ForType("AdDestroyFailed", p, &IMediationAdsAnalytics::AdDestroyFailed);
    }

    // From here on, events carry no ad type and go to each object in the list for start-up or for
    // replacements.
    void MediationInit(std::string_view mediation, std::string_view version) override;
    void MediationInitSuccess(std::string_view mediation, std::string_view version) override;
    void MediationInitFail(std::string_view mediation, std::string_view version) override;
    void CustomAdapterRequestStart(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestSuccess(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestFail(const CustomAdapterRequestInfo& request) override;
    void CustomAdapterRequestTimeout(const CustomAdapterRequestInfo& request) override;
    void AdReplaced(const AdReplacementData& data) override;

private:
    // The member pointer fixes the signature: only events that take nothing but the ad parameters
    // can go through here.
    void ForType(const char* operation, const IAdActionParams& params,
                 void (IMediationAdsAnalytics::*call)(const IAdActionParams&));
    template <class T, class F>
    static void Each(const std::vector<std::shared_ptr<T>>& list, F&& call);

    // Keyed by ad type, with an entry made when the first object is added for that type. Within a
    // type, objects are called in the order they were added.
    std::map<AdType, std::vector<std::shared_ptr<IMediationAdsAnalytics>>> _ads;
    std::vector<std::shared_ptr<IMediationInitializationAnalytics>> _init;
    std::vector<std::shared_ptr<IAdReplaceAnalytics>> _replace;
};

// ---------------------------------------------------------------- user

// The AppsFlyer and Firebase ids as the adapters learn them; also kept in the core's id storage.
class UserInfo {
public:
    // Raises AppsFlyerIdChanged only if the trimmed id differs from the current one, but writes to
    // the id storage on each call.
    void SetAppsFlyerId(const std::string& id);
    void SetFirebaseId(const std::string& id);
    // This spelling and the next forward to the setters above, so both spellings share the same
    // trimming, storage and event.
    void SetAppsFlyerID(const std::string& id) { SetAppsFlyerId(id); }
    void SetFirebaseID(const std::string& id) { SetFirebaseId(id); }
    // Refers to the live field: a later set changes what the reference shows, so copy the id to
    // keep an old value.
    const std::string& AppsFlyerId() const { return _appsFlyerId; }
    const std::string& FirebaseId() const { return _firebaseId; }
    // The event passes the new id only; a subscriber that needs the previous one has to remember
    // it.
    SdkEvent<const std::string&>& AppsFlyerIdChanged() { return _appsFlyerChanged; }
    SdkEvent<const std::string&>& FirebaseIdChanged() { return _firebaseChanged; }

private:
    std::string _appsFlyerId, _firebaseId;
    SdkEvent<const std::string&> _appsFlyerChanged, _firebaseChanged;
};

// Fills the user-info map from the engine's and the platform's device facts.
void BuildUserInfo(AnalyticsProperties& out);

// The user's events, user info and the conversion data of the registered sources.
class UserAnalyticsService final : public IUserAnalyticsService {
public:
    using Interfaces = TypeList<IUserAnalyticsService>;

    // Subscribes to the init observer, the application's foreground and background and the id
    // changes of UserInfo (whichever are bound).
    UserAnalyticsService();

    // May return before anything is sent, since the work is queued when a main thread dispatcher
    // is bound.
    void SendUserInfo() override;
    void SendOrvixSdkInitialized(const IOrvixInitInfo& info) override;
    void SendConsentFormClosed(const ICmpInfo& info) override;
    void SendConsentUpdateFormShowAttempt(int formNumber) override;
    // Records a name only; its conversions have to be sent through SendConversion. The overload
    // below also subscribes to the source and sends its data by itself.
    void RegisterConversionSource(std::string_view serviceName) override;
    void RegisterConversionSource(std::shared_ptr<IConversionSource> source) override;
    void SendConversion(std::string_view serviceName, const AnalyticsProperties& data) override;
    void SendAppBackground() override;
    void SendAppForeground() override;
    // Reached through the UserInfo event when an id is set there; calling it directly informs the
    // handlers but does not store the id.
    void AppsFlyerIdChanged(const std::string& id) override;
    void FirebaseIdChanged(const std::string& id) override;
    // Names from both overloads, in order of registration and without duplicates.
    const std::vector<std::string>& ConversionSources() const { return _conversionSources; }

private:
    void SendUserInfoNow();

    TopicHandlers<IUserAnalytics> _user{"User"};
    TopicHandlers<IUserIdAnalytics> _ids{"User"};
    TopicHandlers<IConversionAnalytics> _conversion{"User"};
    std::vector<std::string> _conversionSources;
    // Owns the sources whose raw pointers are captured by the lambdas behind _subscriptions.
    std::vector<std::shared_ptr<IConversionSource>> _sources;
    // Declared after the handler sets and _sources on purpose of order: members are destroyed in
    // reverse, so the handles go first, while what their lambdas use still exists.
    std::vector<Engine::Subscription> _subscriptions;
};

// ---------------------------------------------------------------- small topics

// Currency spent and earned, sent with the balances it keeps.
class EconomicsAnalyticsService final : public IEconomicsAnalyticsService {
public:
    using Interfaces = TypeList<IEconomicsAnalyticsService>;
    void CurrencySpent(const VirtualCurrencyAnalyticsParams& params) override;
    void CurrencyEarned(const VirtualCurrencyAnalyticsParams& params) override;
    // Replaces the whole map and does not merge: after gold 100 and gems 5, setting only gold 70
    // leaves no gems entry.
    void SetBalances(std::map<std::string, int64_t> balances) override { _balances = std::move(balances); }
    // Refers to the map that the next SetBalances replaces.
    const std::map<std::string, int64_t>& GetBalances() const override { return _balances; }

private:
    TopicHandlers<IEconomicsAnalytics> _handlers{"Economics"};
    // Changed only by SetBalances; spending and earning just pass it along.
    std::map<std::string, int64_t> _balances;
};

// Tutorial steps.
class TutorialAnalyticsService final : public ITutorialAnalyticsService {
public:
    using Interfaces = TypeList<ITutorialAnalyticsService>;
    // The step is a view, valid for the length of the call, so a handler that keeps it has to copy
    // the text.
    void StepCompleted(std::string_view step, const CustomParameters& custom) override;
    void StepSkipped(std::string_view step, const CustomParameters& custom) override;

private:
    TopicHandlers<ITutorialAnalytics> _handlers{"Tutorial"};
};

// Rate-us outcomes.
class RateUsAnalyticsService final : public IRateUsAnalyticsService {
public:
    using Interfaces = TypeList<IRateUsAnalyticsService>;
    void RateUs(std::string_view placement, std::string_view result, const CustomParameters& custom) override;

private:
    TopicHandlers<IRateUsAnalytics> _handlers{"RateUs"};
};

// Cross-promotion ad events, by ad type.
class CrossPromoAnalyticsService final : public ICrossPromoAnalyticsService {
public:
    using Interfaces = TypeList<ICrossPromoAnalyticsService>;
    // Objects have to be added here to receive cross-promotion events; a binding in the service
    // locator is not looked at for this topic.
    void AddCrossPromoAdsAnalytics(AdType type, std::shared_ptr<ICrossPromoAdsAnalytics> analytics) override;
    void VisibilityChanged(const IAdActionParams& params, bool visible) override;
    void Clicked(const IAdActionParams& params) override;
    void Show(const IAdActionParams& params) override;
    void Impression(const IAdActionParams& params) override;
    void Closed(const IAdActionParams& params) override;
    void PlayError(const IAdActionParams& params) override;
    void LoadingTimeout(const IAdActionParams& params) override;
    void MediationInit(std::string_view mediation, std::string_view version) override;
    void MediationInitSuccess(std::string_view mediation, std::string_view version) override;
    void MediationInitFail(std::string_view mediation, std::string_view version) override;

private:
    // For events tied to an ad: reaches the objects added for that type, and does nothing for a
    // type with none.
    template <class F>
    void ForType(AdType type, F&& call);
    // For start-up events: reaches each object once, even one added for several types.
    template <class F>
    void ForAll(F&& call);
    std::map<AdType, std::vector<std::shared_ptr<ICrossPromoAdsAnalytics>>> _byType;
};

// Low memory always; ANR events as far as the verbosity allows.
class ApplicationHealthAnalyticsService final : public IApplicationHealthAnalyticsService {
public:
    using Interfaces = TypeList<IApplicationHealthAnalyticsService>;
    void LogLowMemoryEvent(const AnalyticsProperties& data) override;
    // Only at verbosity All.
    void LogAnrDetected(const AnalyticsProperties& data) override;
    void LogAnrFalsePositive(const AnalyticsProperties& data) override;
    // At Minimal or All.
    void LogAnrPreviousSession(const AnalyticsProperties& data) override;
    // Takes effect from the next report; reports dropped at a lower level are not kept or sent
    // later.
    void SetAnrCheckerEventVerbosityLevel(AnrCheckerAnalyticsVerbosityLevel level) override {
        _verbosity = level;
    }
    AnrCheckerAnalyticsVerbosityLevel AnrCheckerAnalyticsVerbosity() const override { return _verbosity; }

private:
    // Main thread only: the checker hands its reports over before they reach this service.
    TopicHandlers<IApplicationHealthAnalytics> _handlers{"ApplicationHealth"};
    // The initial level lets through ANR reports from the previous session, but neither live
    // detections nor false positives.
    AnrCheckerAnalyticsVerbosityLevel _verbosity = AnrCheckerAnalyticsVerbosityLevel::Minimal;
};

// Outside services' answers.
class ServiceResponseAnalyticsService final : public IServiceResponseAnalyticsService {
public:
    using Interfaces = TypeList<IServiceResponseAnalyticsService>;
    // Both names and the message are views that need to stay valid only while the call runs.
    void ResponseFromService(std::string_view serviceName, std::string_view requestName, int code,
                             std::string_view message) override;

private:
    TopicHandlers<IServiceResponseAnalytics> _handlers{"ServiceResponse"};
};

// Deep links received.
class DeepLinkAnalyticsService final : public IDeepLinkAnalyticsService {
public:
    using Interfaces = TypeList<IDeepLinkAnalyticsService>;
    // The data is passed by reference to one handler after another, so a handler that works with
    // it later needs its own copy.
    void DeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) override;

private:
    TopicHandlers<IDeepLinkAnalytics> _handlers{"DeepLink"};
};

// Remote config requests and answers.
class RemoteConfigAnalyticsService final : public IRemoteConfigAnalyticsService {
public:
    using Interfaces = TypeList<IRemoteConfigAnalyticsService>;
    void RemotesRequested(std::string_view source) override;
    void RemotesResponse(std::string_view source, const std::map<std::string, std::string>& configParams) override;
    // Reports a failed fetch by its text alone; no parameters go with it, unlike a response or an
    // update.
    void RemotesResponseError(std::string_view source, std::string_view errorText) override;
    void RemotesUpdate(std::string_view source, const std::map<std::string, std::string>& configParams) override;

private:
    TopicHandlers<IRemoteConfigAnalytics> _handlers{"RemoteConfig"};
};

// A/B test properties.
class AbTestsAnalyticsService final : public IAbTestsAnalyticsService {
public:
    using Interfaces = TypeList<IAbTestsAnalyticsService>;
    void SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>& p) override;
    // Takes the properties as well as the abbreviation, because the service does not remember what
    // was set before.
    void RemoveAbProperties(std::string_view abbreviation,
                            const std::map<std::string, std::string>& p) override;

private:
    TopicHandlers<IAbTestsAnalytics> _handlers{"AbTests"};
};

// The purchase topic's placeholder service.
class PurchaseAnalyticsService final : public IPurchaseAnalyticsService {
public:
    using Interfaces = TypeList<IPurchaseAnalyticsService>;
};

}  // namespace OrvixSDK::Module::Analytics
