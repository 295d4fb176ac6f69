/*
 * Turns reports about game progress, economics, remote config, app health, users, mediation and
 * ads into named events with properties, and hands them to one IAnalytics service. Methods fill a
 * property set and finish in Send, or in SendWithCustom where the caller may add parameters. Level
 * and stage reports first pass a gate on supported type and level sequence, then run overridable
 * steps around filling and sending, in a fixed order. Ad events share CreateParameters for their
 * common part. Little is remembered between calls: the game-ready latch, the type in process, the
 * background time and saved id hashes.
 */
#include "sdk/analytics/TopicBases.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Time.h"
#include "sdk/core/DataSaver.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Analytics {

// ---------------------------------------------------------------- base

void AnalyticsTopicBase::Send(std::string_view name, const AnalyticsProperties& properties, bool force) {
    // Without a service this does nothing, so the topic methods below build their properties and
    // call it without testing first.
    if (_service) _service->SendEvent(name, &properties, nullptr, force);
}

// Custom parameters cannot displace the event's own. They are resolved for this service's name
// into a separate set and merged under properties, which is changed in place. If the event already
// holds level number 12 and the caller adds the same key with 99, then 12 is sent and 99 appears
// in a warning.
void AnalyticsTopicBase::SendWithCustom(std::string_view name, AnalyticsProperties& properties,
                                        const CustomParameters& custom, bool force,
                                        std::string_view sourceLabel) {
    if (!_service) return;
    if (!custom.Empty()) {
        ScratchProperties resolved;
        custom.ResolveInto(_service->ServiceName(), *resolved);
        MergeUnder(properties, *resolved,
                   [&](std::string_view key, const AnalyticsValue& kept, const AnalyticsValue& rejected) {
                       SdkLog().LogWarning([&] {
                           std::string lower(sourceLabel);
                           // The cast to unsigned char is required: tolower is undefined for
                           // negative values, which a plain char can hold.
                           for (char& c : lower)
                               c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                           return fmt::format(
                               "[GameEventsAnalytics] {} parameter '{}' conflicts with a system parameter. "
                               "Decision: keep system value '{}'. Rejected {} source value '{}'.",
                               sourceLabel, key, ToText(kept), lower, ToText(rejected));
                       });
                   });
    }
    _service->SendEvent(name, &properties, nullptr, force);
}

// ---------------------------------------------------------------- game events

AbstractGameEventsAnalytics::AbstractGameEventsAnalytics(std::shared_ptr<IAnalytics> service,
                                                         const GameEventsConstants& constants,
                                                         std::optional<EventsSequenceLogicSettings> sequence,
                                                         GameEventsMask supported)
    : AnalyticsTopicBase(std::move(service)),
      _constants(constants),
      _sequence(std::move(sequence)),
      _supported(supported) {}

// Looked up on first use and then cached. A failed lookup is not remembered, so the next call
// tries again; callers must handle null until one succeeds.
IGameEventsAnalyticsService* AbstractGameEventsAnalytics::GameEventsService() {
    if (!_gameEvents) _gameEvents = Orvix::ServiceLocator().Resolve<IGameEventsAnalyticsService>();
    return _gameEvents.get();
}

bool AbstractGameEventsAnalytics::IsShouldNotify(int levelNumber) const {
    // The qualifier is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return Analytics::IsShouldNotify(SequenceSettings(), levelNumber);
}

// False while the game-events service is not bound, which leaves the repeat check in
// ShouldSendLevelCompleted in force.
bool AbstractGameEventsAnalytics::IgnoreLastNotifiedLevelCompleteValue() {
    IGameEventsAnalyticsService* s = GameEventsService();
    return s && s->IsLegacyEventSystemEnabled();
}

// Three checks in order: the level sequence can veto the event, the legacy event system then lets
// it through without a repeat check, and otherwise the level must be above the last one notified.
// With 7 as the last value, levels 5 and 7 are held back and 8 is sent. With no service there is
// nothing to compare with, so the event is sent. Wins and fails go through the same test.
bool AbstractGameEventsAnalytics::ShouldSendLevelCompleted(int levelNumber) {
    if (!IsShouldNotify(levelNumber)) return false;
    if (IgnoreLastNotifiedLevelCompleteValue()) return true;
    IGameEventsAnalyticsService* s = GameEventsService();
    return !s || s->LastNotifiedLevelCompleteValue() < levelNumber;
}

// Leaves a balance that is already in the properties alone. With no economics service or no
// balances the key is left out, so an event does not carry an empty map.
void AbstractGameEventsAnalytics::AddBalance(AnalyticsProperties& properties) {
    if (properties.Contains(_constants.Balance)) return;
    auto e = Orvix::ServiceLocator().Resolve<IEconomicsAnalyticsService>();
    if (!e || e->GetBalances().empty()) return;
    // Built as a new shared map, because the event's value holds it by shared pointer and it has
    // to outlive this call.
    auto balance = std::make_shared<AnalyticsProperties>();
    for (auto& [currency, amount] : e->GetBalances()) balance->Set(currency, amount);
    properties.Set(_constants.Balance,
                   AnalyticsValue(std::shared_ptr<const AnalyticsProperties>(std::move(balance))));
}

// The common path for a won and a lost level; the flag picks the event type, which in turn drives
// the support check, the hooks, the name and the force flag. Derived classes supply the content
// through FillLevelCompletedData.
void AbstractGameEventsAnalytics::NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                                                       const CustomParameters& custom) {
    const GameEventsMask type = completed ? GameEventsMask::LevelComplete : GameEventsMask::LevelFail;
    if (!Supports(type)) return;
    // Stored because FillLevelCompletedData is not given the type, yet needs it to add the extra
    // properties.
    _processingType = type;
    // Runs ahead of the sequence and repeat checks, so it is also called for a completion that is
    // then held back. In LevelEvent and StageEvent the sequence check comes first.
    BeforeProcessEvent(type, params.LevelNumber);
    if (!ShouldSendLevelCompleted(params.LevelNumber)) return;
    ScratchProperties properties;
    BeforeFillEventData(type, *properties);
    FillLevelCompletedData(params, *properties);
    SendWithCustom(GetLevelCompleteEventName(completed), *properties, custom, IsForceSend(type));
    AfterSend(type);
}

void DeepGameEventsAnalytics::FillLevelCompletedData(const LevelAnalyticsParams& params,
                                                     AnalyticsProperties& p) {
    p.Set(_constants.LevelNumber, params.LevelNumber);
    p.Set(_constants.LevelId, params.ResolvedLevelId());
    // Optional measurements are left out when the game did not supply them, so a missing time is
    // not reported as 0.
    if (params.TimeSeconds) p.Set(_constants.Time, *params.TimeSeconds);
    if (params.Progress) p.Set(_constants.Progress, *params.Progress);
    AddBalance(p);
    AddExtraProperties(_processingType, p);
}

// Shared tail of the level and stage events. Balance and extras go in before SendWithCustom, so
// they count as the event's own values and win over custom parameters with the same key. AfterSend
// comes last and runs even if there was no service to take the event.
void DeepGameEventsAnalytics::Finish(GameEventsMask type, std::string_view name, AnalyticsProperties& p,
                                     const CustomParameters& custom) {
    AddBalance(p);
    AddExtraProperties(type, p);
    SendWithCustom(name, p, custom, IsForceSend(type));
    AfterSend(type);
}

// Common body of start, continue, leave and prefail. An unsupported type or a level outside the
// sequence returns before the hooks run, so those hooks see just the events that go on to be
// built.
void DeepGameEventsAnalytics::LevelEvent(GameEventsMask type, std::string_view name,
                                         const LevelAnalyticsParams& params, bool withTime,
                                         const CustomParameters& custom) {
    if (!Supports(type) || !IsShouldNotify(params.LevelNumber)) return;
    BeforeProcessEvent(type, params.LevelNumber);
    ScratchProperties p;
    BeforeFillEventData(type, *p);
    p->Set(_constants.LevelNumber, params.LevelNumber);
    p->Set(_constants.LevelId, params.ResolvedLevelId());
    // withTime is false for a level start, so a time set in its params is ignored; the other three
    // callers pass true.
    if (withTime && params.TimeSeconds) p->Set(_constants.Time, *params.TimeSeconds);
    if (params.Progress) p->Set(_constants.Progress, *params.Progress);
    Finish(type, name, *p, custom);
}

void DeepGameEventsAnalytics::NotifyGameReady(const CustomParameters& custom) {
    // Reported once per object. An unsupported type returns without setting the latch.
    if (!Supports(GameEventsMask::GameReady) || _gameReadySent) return;
    // Set before the hooks and the send, so a repeated call made from inside them returns at once.
    _gameReadySent = true;
    ScratchProperties p;
    BeforeFillEventData(GameEventsMask::GameReady, *p);
    // Goes to SendWithCustom directly, not through Finish, so this event gets neither the balance
    // nor the extra properties.
    SendWithCustom(_constants.GameReady, *p, custom, IsForceSend(GameEventsMask::GameReady));
    AfterSend(GameEventsMask::GameReady);
}

void DeepGameEventsAnalytics::NotifyLevelStart(const LevelAnalyticsParams& params,
                                               const CustomParameters& custom) {
    LevelEvent(GameEventsMask::LevelStart, _constants.LevelStart, params, false, custom);
}
void DeepGameEventsAnalytics::NotifyLevelContinue(const LevelAnalyticsParams& params,
                                                  const CustomParameters& custom) {
    LevelEvent(GameEventsMask::LevelContinue, _constants.LevelContinue, params, true, custom);
}
void DeepGameEventsAnalytics::NotifyLevelLeave(const LevelAnalyticsParams& params,
                                               const CustomParameters& custom) {
    LevelEvent(GameEventsMask::LevelLeave, _constants.LevelLeave, params, true, custom);
}
void DeepGameEventsAnalytics::NotifyLevelPrefail(const LevelAnalyticsParams& params,
                                                 const CustomParameters& custom) {
    LevelEvent(GameEventsMask::LevelPrefail, _constants.LevelPrefail, params, true, custom);
}

// The keys that tie a stage to its level. The level id is the resolved one, as in level events;
// the stage id is the one key here that may be absent.
void DeepGameEventsAnalytics::StageIdentity(const StageAnalyticsParams& s, AnalyticsProperties& p) const {
    p.Set(_constants.LevelNumber, s.LevelNumber);
    p.Set(_constants.LevelId, s.ResolvedLevelId());
    p.Set(_constants.StageNumber, s.StageNumber);
    p.Set(_constants.StageCount, s.StageCount);
    if (s.StageId) p.Set(_constants.StageId, *s.StageId);
}

// Common body of the four stage events. A measurement is sent when two things hold: fields allows
// it for this event, and the game filled it in. The sequence check uses the level number, so the
// stages of a filtered level are filtered with it.
void DeepGameEventsAnalytics::StageEvent(GameEventsMask type, std::string_view name,
                                         const StageAnalyticsParams& s, StageFields fields,
                                         const CustomParameters& custom) {
    if (!Supports(type) || !IsShouldNotify(s.LevelNumber)) return;
    BeforeProcessEvent(type, s.LevelNumber);
    ScratchProperties p;
    BeforeFillEventData(type, *p);
    StageIdentity(s, *p);
    if (fields.result && s.Result) p->Set(_constants.Result, *s.Result);
    if (fields.time && s.TimeSeconds) p->Set(_constants.Time, *s.TimeSeconds);
    if (fields.progress && s.Progress) p->Set(_constants.Progress, *s.Progress);
    if (fields.continues && s.ContinueCount) p->Set(_constants.Continue, *s.ContinueCount);
    Finish(type, name, *p, custom);
}

void DeepGameEventsAnalytics::NotifyStageStart(const StageAnalyticsParams& s,
                                               const CustomParameters& custom) {
    // Designated initializers name the measurements this event may carry. They must follow the
    // declaration order of StageFields, or the code does not compile.
    StageEvent(GameEventsMask::StageStart, _constants.StageStart, s, {.time = true}, custom);
}
void DeepGameEventsAnalytics::NotifyStageFinish(const StageAnalyticsParams& s,
                                                const CustomParameters& custom) {
    // The one stage event that asks for the result.
    StageEvent(GameEventsMask::StageFinish, _constants.StageFinish, s,
               {.result = true, .time = true, .progress = true, .continues = true}, custom);
}
void DeepGameEventsAnalytics::NotifyStagePrefail(const StageAnalyticsParams& s,
                                                 const CustomParameters& custom) {
    StageEvent(GameEventsMask::StagePrefail, _constants.StagePrefail, s,
               {.time = true, .progress = true, .continues = true}, custom);
}
void DeepGameEventsAnalytics::NotifyStageContinue(const StageAnalyticsParams& s,
                                                  const CustomParameters& custom) {
    // Asks for no measurements, so the continue count in the params is not requested for this
    // event.
    StageEvent(GameEventsMask::StageContinue, _constants.StageContinue, s, {}, custom);
}

// Screen events are not tied to level progress: the level sequence is not consulted even when a
// level number is given, BeforeProcessEvent is not called, and neither balance nor extras are
// added.
void DeepGameEventsAnalytics::SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                                             const CustomParameters& custom) {
    if (!Supports(GameEventsMask::ScreenShow)) return;
    ScratchProperties p;
    BeforeFillEventData(GameEventsMask::ScreenShow, *p);
    p->Set(_constants.Screen, screen);
    if (levelNumber) p->Set(_constants.LevelNumber, *levelNumber);
    SendWithCustom(_constants.ScreenShow, *p, custom, IsForceSend(GameEventsMask::ScreenShow));
    AfterSend(GameEventsMask::ScreenShow);
}

// Follows the same path as SendScreenShow, with the action as an additional property.
void DeepGameEventsAnalytics::SendScreenAction(std::string_view screen, std::string_view action,
                                               std::optional<int> levelNumber,
                                               const CustomParameters& custom) {
    if (!Supports(GameEventsMask::ScreenAction)) return;
    ScratchProperties p;
    BeforeFillEventData(GameEventsMask::ScreenAction, *p);
    p->Set(_constants.Screen, screen);
    p->Set(_constants.Action, action);
    if (levelNumber) p->Set(_constants.LevelNumber, *levelNumber);
    SendWithCustom(_constants.ScreenAction, *p, custom, IsForceSend(GameEventsMask::ScreenAction));
    AfterSend(GameEventsMask::ScreenAction);
}

// ---------------------------------------------------------------- small topics

void CommonTutorialAnalytics::StepCompleted(std::string_view step, const CustomParameters& custom) {
    ScratchProperties p;
    p->Set(TutorialAnalyticsConstants::Step, step);
    // The small topics have no type mask or sequence, so a step is sent whenever a service exists.
    // The step key is set first and therefore wins over a custom parameter of the same name.
    SendWithCustom(TutorialAnalyticsConstants::StepCompleted, *p, custom);
}
void CommonTutorialAnalytics::StepSkipped(std::string_view step, const CustomParameters& custom) {
    ScratchProperties p;
    p->Set(TutorialAnalyticsConstants::Step, step);
    SendWithCustom(TutorialAnalyticsConstants::StepSkipped, *p, custom);
}

void CommonRateUsAnalytics::RateUs(std::string_view placement, std::string_view result,
                                   const CustomParameters& custom) {
    ScratchProperties p;
    p->Set(RateUsAnalyticsConstants::Placement, placement);
    p->Set(RateUsAnalyticsConstants::Result, result);
    SendWithCustom(RateUsAnalyticsConstants::Event, *p, custom);
}

// Shared by spending and earning, which differ in the event name alone. There is no custom
// parameter argument, so Send is used and no merge takes place.
void AbstractEconomicsAnalytics::SendCurrency(std::string_view name, const VirtualCurrencyAnalyticsParams& v,
                                              const std::map<std::string, int64_t>& balances) {
    namespace E = EconomicsAnalyticsConstants;
    ScratchProperties p;
    p->Set(E::Name, v.Name);
    p->Set(E::Category, v.Category);
    p->Set(E::Placement, v.Placement);
    p->Set(E::CurrentValue, v.CurrentValue);
    p->Set(E::Value, static_cast<int64_t>(v.Value));
    p->Set(E::Type, v.Type);
    // The balances come from the caller here, whereas AddBalance asks the locator for them. An
    // empty map adds no balance key.
    if (!balances.empty()) {
        auto balance = std::make_shared<AnalyticsProperties>();
        for (auto& [currency, amount] : balances) balance->Set(currency, amount);
        p->Set(E::Balance, AnalyticsValue(std::shared_ptr<const AnalyticsProperties>(std::move(balance))));
    }
    Send(name, *p);
}
void AbstractEconomicsAnalytics::CurrencySpent(const VirtualCurrencyAnalyticsParams& v,
                                               const std::map<std::string, int64_t>& balances) {
    SendCurrency(EconomicsAnalyticsConstants::Spend, v, balances);
}
void AbstractEconomicsAnalytics::CurrencyEarned(const VirtualCurrencyAnalyticsParams& v,
                                                const std::map<std::string, int64_t>& balances) {
    SendCurrency(EconomicsAnalyticsConstants::Earn, v, balances);
}

// Request, response, error and update events all carry the source, so the steps of one fetch can
// be matched by it.
void AbstractRemoteConfigAnalytics::RemotesRequested(std::string_view source) {
    ScratchProperties p;
    p->Set(RemoteConfigAnalyticsConstants::Source, source);
    Send(RemoteConfigAnalyticsConstants::Request, *p);
}
namespace {
// The values as a nested map of texts under "config_params".
std::shared_ptr<const AnalyticsProperties> ConfigParams(const std::map<std::string, std::string>& values) {
    // A new map per call: it is handed over as shared and const, so an event may keep it after the
    // caller's values are gone.
    auto map = std::make_shared<AnalyticsProperties>();
    for (const auto& [key, value] : values) map->Set(key, value);
    return map;
}
}  // namespace

void AbstractRemoteConfigAnalytics::RemotesResponse(std::string_view source,
                                                    const std::map<std::string, std::string>& configParams) {
    ScratchProperties p;
    p->Set(RemoteConfigAnalyticsConstants::Source, source);
    p->Set(RemoteConfigAnalyticsConstants::ConfigParams, AnalyticsValue(ConfigParams(configParams)));
    Send(RemoteConfigAnalyticsConstants::Response, *p);
}
void AbstractRemoteConfigAnalytics::RemotesResponseError(std::string_view source,
                                                         std::string_view errorText) {
    ScratchProperties p;
    p->Set(RemoteConfigAnalyticsConstants::Source, source);
    // The error text goes under the error type key; this event carries no config values.
    p->Set(RemoteConfigAnalyticsConstants::ErrorType, errorText);
    Send(RemoteConfigAnalyticsConstants::ResponseError, *p);
}
void AbstractRemoteConfigAnalytics::RemotesUpdate(std::string_view source,
                                                  const std::map<std::string, std::string>& configParams) {
    ScratchProperties p;
    p->Set(RemoteConfigAnalyticsConstants::Source, source);
    p->Set(RemoteConfigAnalyticsConstants::ConfigParams, AnalyticsValue(ConfigParams(configParams)));
    Send(RemoteConfigAnalyticsConstants::Update, *p);
}

void AbstractServicesResponseAnalytics::ResponseFromService(std::string_view service,
                                                            std::string_view request, int code,
                                                            std::string_view message) {
    namespace S = ServiceResponseAnalyticsConstants;
    ScratchProperties p;
    p->Set(S::ServiceName, service);
    p->Set(S::RequestName, request);
    p->Set(S::Code, code);
    p->Set(S::Message, message);
    Send(S::Event, *p);
}

// The health events pass the caller's properties through unchanged; the methods differ in the
// event name alone.
void AbstractApplicationHealthAnalytics::LogLowMemoryEvent(const AnalyticsProperties& data) {
    Send(HealthAnalyticsConstants::LowMemoryEvent, data);
}
void AbstractApplicationHealthAnalytics::LogAnrDetected(const AnalyticsProperties& data) {
    Send(HealthAnalyticsConstants::AnrEvent, data);
}
void AbstractApplicationHealthAnalytics::LogAnrFalsePositive(const AnalyticsProperties& data) {
    Send(HealthAnalyticsConstants::AnrFalsePositiveEvent, data);
}
void AbstractApplicationHealthAnalytics::LogAnrPreviousSession(const AnalyticsProperties& data) {
    Send(HealthAnalyticsConstants::AnrPreviousSessionEvent, data);
}

void AbstractUserAnalytics::SendUserInfo(const AnalyticsProperties& userInfo) {
    Send(UserAnalyticsConstants::ApplicationStart, userInfo);
}
// Sends nothing and just notes the time. A second call before the app returns replaces the first,
// so the interval counts from the latest one.
void AbstractUserAnalytics::SendAppBackground() {
    _backgroundSince = Engine::Clock::Now();
}
void AbstractUserAnalytics::SendAppForeground() {
    // A return with no recorded start, such as the first foreground after launch, sends nothing.
    if (!_backgroundSince) return;
    const double seconds = std::chrono::duration<double>(Engine::Clock::Now() - *_backgroundSince).count();
    // Cleared so that a second foreground call in a row does not report the same interval again.
    _backgroundSince.reset();
    ScratchProperties p;
    // Rounded to the nearest whole second: 12.4 is sent as 12 and 12.5 as 13.
    p->Set(UserAnalyticsConstants::TimeInBackground, static_cast<int64_t>(std::llround(seconds)));
    Send(UserAnalyticsConstants::AppForeground, *p);
}

void AbstractConversionAnalytics::SendConversion(std::string_view serviceName,
                                                 const AnalyticsProperties& data) {
    ScratchProperties p;
    p->Set(UserAnalyticsConstants::Service, serviceName);
    // The caller's entries are placed beside the service name at the top level, not in a nested
    // map.
    for (auto& [k, v] : data) p->Set(k, v);
    Send(UserAnalyticsConstants::ConversionInfo, *p);
}

// 32-bit FNV-1a: xor the byte first, then multiply, with unsigned wraparound. The results are
// saved between runs, so a change to the constants or to the order of the two steps would make
// known ids look changed. Bytes are read as unsigned so that non-ASCII ids hash alike whether or
// not plain char is signed.
uint32_t AbstractUserIdAnalytics::Hash(std::string_view id) {
    uint32_t h = 2166136261u;
    for (unsigned char c : id) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Compares the id with the hash saved under a key made from this object's prefix and saveKey, so
// different ids and services do not share an entry. The hash is what gets saved, not the id; two
// ids with the same hash would count as unchanged.
UserIdChangeStatus AbstractUserIdAnalytics::CheckDataForChanges(const std::string& id,
                                                                std::string_view saveKey) {
    auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>();
    // With no place to compare or save, the id counts as new on each call.
    if (!saver) return UserIdChangeStatus::New;
    const std::string key = fmt::format(UserIdHashKeyTemplate, _prefix, saveKey);
    // The saver stores int, so the upper half of the range turns negative: 2166136261 becomes
    // -2128831035. Equality still works, since both sides are converted alike.
    const int hash = static_cast<int>(Hash(id));
    // HasKey must come first: 0 is a possible hash, so the default from GetInt cannot stand for a
    // missing entry.
    UserIdChangeStatus status = !saver->HasKey(key)             ? UserIdChangeStatus::New
                                : saver->GetInt(key, 0) != hash ? UserIdChangeStatus::Changed
                                                                : UserIdChangeStatus::NoChanges;
    // Written when new or different, so the next check with the same id gives NoChanges and costs
    // no write.
    if (status != UserIdChangeStatus::NoChanges) saver->SetInt(key, hash, true);
    return status;
}

// ---------------------------------------------------------------- mediation init

std::string_view AbstractMediationInitializationAnalytics::AdTypeWord(AdType type) {
    // These words become part of event names through SendCustom. Other ad types share one word, so
    // their events cannot be told apart by name.
    switch (type) {
        case AdType::RewardedVideo:
            return "reward";
        case AdType::Interstitial:
            return "inter";
        case AdType::Banner:
            return "banner";
        default:
            return "unknown";
    }
}

// The start, success and fail events carry the same two properties; the fail event has no error
// details.
void AbstractMediationInitializationAnalytics::MediationInit(std::string_view m, std::string_view v) {
    ScratchProperties p;
    p->Set(AdAnalyticsParameters::Mediation, m);
    p->Set(AdAnalyticsParameters::Version, v);
    Send(AdAnalyticsEvents::MedSdkInit, *p);
}
void AbstractMediationInitializationAnalytics::MediationInitSuccess(std::string_view m, std::string_view v) {
    ScratchProperties p;
    p->Set(AdAnalyticsParameters::Mediation, m);
    p->Set(AdAnalyticsParameters::Version, v);
    Send(AdAnalyticsEvents::MedSdkInitSuccess, *p);
}
void AbstractMediationInitializationAnalytics::MediationInitFail(std::string_view m, std::string_view v) {
    ScratchProperties p;
    p->Set(AdAnalyticsParameters::Mediation, m);
    p->Set(AdAnalyticsParameters::Version, v);
    Send(AdAnalyticsEvents::MedSdkInitError, *p);
}

// Builds the events about requests made by custom adapters. The two flags say which parts of r are
// meaningful for the event at hand: a request that has just started has no duration, and just a
// failed one has an error.
void AbstractMediationInitializationAnalytics::SendCustom(std::string_view nameTemplate,
                                                          const CustomAdapterRequestInfo& r, bool withTime,
                                                          bool withError) {
    namespace P = AdAnalyticsParameters;
    AnalyticsProperties p;
    p.Set(P::Mediation, r.MediationName);
    p.Set(P::Adapter, r.AdapterName);
    // Sent as text with two decimals, so 1.234 seconds becomes "1.23".
    if (withTime) p.Set(P::Time, fmt::format("{:.2f}", r.Seconds));
    for (auto& [k, v] : r.Data) p.Set(k, v);
    if (withError) {
        // The error fields are set after the adapter's own data, and the ad unit id after both.
        p.Set(P::ErrorCode, r.ErrorCode);
        p.Set(P::ErrorText, r.ErrorText);
    }
    if (!r.AdUnitId.empty()) p.Set(P::AdUnitId, r.AdUnitId);
    // The template arrives as a string_view, which fmt cannot check at compile time, hence
    // fmt::runtime. A malformed template throws fmt::format_error at this point. For an
    // interstitial its placeholder is filled with "inter".
    Send(fmt::format(fmt::runtime(nameTemplate), AdTypeWord(r.Type)), p);
}

void AbstractMediationInitializationAnalytics::CustomAdapterRequestStart(const CustomAdapterRequestInfo& r) {
    SendCustom(AdAnalyticsEvents::CustomAdRequest, r, false, false);
}
void AbstractMediationInitializationAnalytics::CustomAdapterRequestSuccess(
    const CustomAdapterRequestInfo& r) {
    SendCustom(AdAnalyticsEvents::CustomAdResponse, r, true, false);
}
void AbstractMediationInitializationAnalytics::CustomAdapterRequestFail(const CustomAdapterRequestInfo& r) {
    SendCustom(AdAnalyticsEvents::CustomAdResponseError, r, true, true);
}
void AbstractMediationInitializationAnalytics::CustomAdapterRequestTimeout(
    const CustomAdapterRequestInfo& r) {
    // A timeout reports how long the request took but no error code or text, which sets it apart
    // from a failure.
    SendCustom(AdAnalyticsEvents::CustomAdResponseTimeout, r, true, false);
}

// ---------------------------------------------------------------- ad families

const IMediationAdActionParams* AbstractMediationAdsAnalyticsBase::Mediation(const IAdActionParams& params) {
    // The pointer form of dynamic_cast gives null for params of another kind, where the reference
    // form would throw. Callers must test the result.
    return dynamic_cast<const IMediationAdActionParams*>(&params);
}

// Fills the part that ad events have in common. The three flags are easy to swap at a call:
// impression, mediation, network, in that order. AddAdParameters runs last here, but still before
// the calling method sets its own keys.
void AbstractMediationAdsAnalyticsBase::CreateParameters(const IAdActionParams& params,
                                                         bool includeImpression, bool includeMediation,
                                                         bool includeNetwork,
                                                         AnalyticsProperties& out) const {
    if (includeMediation) out.Set(_names.Mediation, params.MediationName());
    // Params that are not mediation params have no impression data, so the flag then adds nothing.
    if (includeImpression)
        if (const IMediationAdActionParams* m = Mediation(params))
            for (auto& [k, v] : m->GetImpressionParameters()) out.Set(k, v);
    if (includeNetwork) out.Set(_names.AdNetwork, params.AdNetworkName());
    AddAdParameters(params, out);
}

namespace {
const std::string& UnitId(const IAdActionParams& params) {
    // Static, so the reference returned for non-mediation params stays valid after the call.
    static const std::string empty;
    auto* m = dynamic_cast<const IMediationAdActionParams*>(&params);
    return m ? m->AdUnitId() : empty;
}
// Params without mediation data report a revenue of 0, not a missing value.
double RevenueOf(const IAdActionParams& params) {
    auto* m = dynamic_cast<const IMediationAdActionParams*>(&params);
    return m ? m->Revenue() : 0.0;
}
}  // namespace

// The event names are matched by position, so their order must follow the fields of the base
// class's table. The last entry is the fully-watched event; it is left empty here, and
// SendShowFamily then sends nothing for it.
AbstractMediationInterstitialAdsAnalyticsWithCounters::AbstractMediationInterstitialAdsAnalyticsWithCounters(
    std::shared_ptr<IAnalytics> service)
    : AbstractMediationFullScreenAdsAnalyticsWithCounters(std::move(service),
                                                          {AdAnalyticsEvents::Interstitial::Request,
                                                           AdAnalyticsEvents::Interstitial::Response,
                                                           AdAnalyticsEvents::Interstitial::ResponseError,
                                                           AdAnalyticsEvents::Interstitial::TryShow,
                                                           AdAnalyticsEvents::Interstitial::Show,
                                                           AdAnalyticsEvents::Interstitial::ShowError,
                                                           AdAnalyticsEvents::Interstitial::Ilrd,
                                                           AdAnalyticsEvents::Interstitial::Close,
                                                           AdAnalyticsEvents::Interstitial::Click,
                                                           {}}) {}

// Same table as for interstitials, but with the last entry filled, so a fully watched ad is
// reported.
AbstractMediationRewardedAdsAnalyticsWithCounters::AbstractMediationRewardedAdsAnalyticsWithCounters(
    std::shared_ptr<IAnalytics> service)
    : AbstractMediationFullScreenAdsAnalyticsWithCounters(
          std::move(service),
          {AdAnalyticsEvents::Rewarded::Request, AdAnalyticsEvents::Rewarded::Response,
           AdAnalyticsEvents::Rewarded::ResponseError, AdAnalyticsEvents::Rewarded::TryShow,
           AdAnalyticsEvents::Rewarded::Show, AdAnalyticsEvents::Rewarded::ShowError,
           AdAnalyticsEvents::Rewarded::Ilrd, AdAnalyticsEvents::Rewarded::Close,
           AdAnalyticsEvents::Rewarded::Click, AdAnalyticsEvents::Rewarded::Full}) {}

// The flags ask for mediation without the network. The ad unit id, show count and retry count let
// a request be matched with its response.
void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdRequested(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, false, *p);
    p->Set(_names.AdUnitId, UnitId(a));
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Retry, a.RetryCount());
    Send(_events.Request, *p);
}

void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdLoaded(const IAdActionParams& a) {
    ScratchProperties p;
    // Unlike the request, a loaded ad includes its network.
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.AdUnitId, UnitId(a));
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Retry, a.RetryCount());
    p->Set(_names.Revenue, RevenueOf(a));
    p->Set(_names.CreativeId, a.CreativeId());
    Send(_events.Response, *p);
}

// Same identity as the request, plus the error. The network is left out, as in the request.
void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdLoadFailed(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, false, *p);
    p->Set(_names.AdUnitId, UnitId(a));
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Retry, a.RetryCount());
    p->Set(_names.ErrorCode, a.ErrorCode());
    p->Set(_names.ErrorText, a.ErrorMessage());
    Send(_events.ResponseError, *p);
}

void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdTryShow(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Placement, a.Placement());
    p->Set(_names.CreativeId, a.CreativeId());
    // Volume and mute state are read at the moment of the attempt, and the volume is sent as text
    // with two decimals. The other full-screen events do not carry them.
    p->Set(_names.VolumeMusicValue, fmt::format("{:.2f}", SoundUtility::Volume()));
    p->Set(_names.VolumeMusicMuted, SoundUtility::IsMuted());
    Send(_events.TryShow, *p);
}

void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdShow(const IAdActionParams& a) {
    SendShowFamily(_events.Show, a);
}

// Carries what SendShowFamily sends, plus the error code and text.
void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdShowFailed(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Placement, a.Placement());
    p->Set(_names.ErrorCode, a.ErrorCode());
    p->Set(_names.ErrorText, a.ErrorMessage());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(_events.ShowError, *p);
}

// Show, full watch, close and click share one set of properties and differ by name, so a key added
// here reaches all four.
void AbstractMediationFullScreenAdsAnalyticsWithCounters::SendShowFamily(std::string_view name,
                                                                         const IAdActionParams& a) {
    // An empty name means this ad format has no such event; returning early also avoids building
    // the properties.
    if (name.empty()) return;
    ScratchProperties p;
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Placement, a.Placement());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(name, *p);
}

void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdFullyWatched(const IAdActionParams& a) {
    SendShowFamily(_events.Full, a);
}
void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdClosed(const IAdActionParams& a) {
    SendShowFamily(_events.Close, a);
}
void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdClicked(const IAdActionParams& a) {
    SendShowFamily(_events.Click, a);
}

void AbstractMediationFullScreenAdsAnalyticsWithCounters::AdImpressionReceived(const IAdActionParams& a) {
    ScratchProperties p;
    // The one full-screen event that asks for the impression parameters, which come from the
    // mediation params.
    CreateParameters(a, true, true, false, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(_events.Ilrd, *p);
}

// Carries just the common part: no show count, retry count or ad unit id, unlike the full-screen
// request.
void AbstractMediationBannerAdsAnalyticsWithCounters::AdRequested(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, false, *p);
    Send(AdAnalyticsEvents::Banner::Request, *p);
}

// Sends no ad unit id or revenue, unlike the full-screen version.
void AbstractMediationBannerAdsAnalyticsWithCounters::AdLoaded(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Retry, a.RetryCount());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(AdAnalyticsEvents::Banner::Response, *p);
}

void AbstractMediationBannerAdsAnalyticsWithCounters::AdLoadFailed(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, false, *p);
    // The failed load is the one banner event here that names the ad unit.
    p->Set(_names.AdUnitId, UnitId(a));
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Retry, a.RetryCount());
    p->Set(_names.ErrorCode, a.ErrorCode());
    p->Set(_names.ErrorText, a.ErrorMessage());
    Send(AdAnalyticsEvents::Banner::ResponseError, *p);
}

// Showing and closing a banner use the same event name; the visible property tells them apart, On
// here and Off in AdClosed. CreateParameters is not called, so mediation, network and the
// AddAdParameters extras are absent from both.
void AbstractMediationBannerAdsAnalyticsWithCounters::AdShow(const IAdActionParams& a) {
    ScratchProperties p;
    p->Set(_names.Visible, AdAnalyticsParameters::On);
    p->Set(_names.Placement, a.Placement());
    Send(AdAnalyticsEvents::Banner::Visible, *p);
}

void AbstractMediationBannerAdsAnalyticsWithCounters::AdClosed(const IAdActionParams& a) {
    ScratchProperties p;
    p->Set(_names.Visible, AdAnalyticsParameters::Off);
    p->Set(_names.Placement, a.Placement());
    Send(AdAnalyticsEvents::Banner::Visible, *p);
}

// A click does carry the common part, with the network, in contrast to the visibility events.
void AbstractMediationBannerAdsAnalyticsWithCounters::AdClicked(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, false, true, true, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.Placement, a.Placement());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(AdAnalyticsEvents::Banner::Click, *p);
}

// Same flags and keys as the full-screen impression event, under the banner's own name.
void AbstractMediationBannerAdsAnalyticsWithCounters::AdImpressionReceived(const IAdActionParams& a) {
    ScratchProperties p;
    CreateParameters(a, true, true, false, *p);
    p->Set(_names.Num, a.ShowInSessionCount());
    p->Set(_names.CreativeId, a.CreativeId());
    Send(AdAnalyticsEvents::Banner::Ilrd, *p);
}

}  // namespace OrvixSDK::Module::Analytics
