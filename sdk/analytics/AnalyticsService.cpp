/*
 * Carries an analytics event from the caller to one outside service, and keeps the per-service
 * state consulted on the way. The pointer and custom-parameter overloads of SendEvent reduce their
 * input to a single property set, and the core overload then drops, caches or delivers it
 * according to the start-up status. Deliver runs the filter, merges the global parameters, records
 * the result in the ring of last events and calls the adapter. A successful start sends the cached
 * events down that same path, so filters and global parameters apply as they stand at delivery,
 * not at the original call.
 */
#include "sdk/analytics/AnalyticsService.h"

#include "platform/engine/Trace.h"
#include "sdk/analytics/AnalyticsJson.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Analytics {

// ---------------------------------------------------------------- global parameters

void AnalyticsGlobalParameters::Set(std::string_view key, const AnalyticsValue& value) {
    if (!key.empty()) _values.Set(key, value);
}

// Globals are written first and event properties over them, so the event wins: global level=3 with
// event level=5 leaves 5 in the output and logs 3 as rejected. The warning appears even when both
// values are equal.
void AnalyticsGlobalParameters::ApplyTo(const AnalyticsProperties& properties,
                                        AnalyticsProperties& out) const {
    out.CopyFrom(_values);
    for (const auto& [key, value] : properties) {
        if (const AnalyticsValue* global = _values.Find(key)) {
            // The explicit captures name references to the loop's structured bindings, which C++17
            // lambdas cannot capture directly.
            SdkLog().LogWarning([&, &key = key, &value = value] {
                return fmt::format(
                    "Global parameter '{}' conflicts with event parameter. Decision: keep event value '{}'. "
                    "Rejected global value '{}'.",
                    key, ToText(value), ToText(*global));
            });
        }
        out.Set(key, value);
    }
}

// The pointer refers to a map node. Nothing in this class erases nodes, so it stays valid while
// the registry lives, though later Set, Remove and Clear calls change what it shows.
const AnalyticsGlobalParameters* AnalyticsGlobalParametersRegistry::GetFor(
    std::string_view serviceName) const {
    auto it = _byService.find(serviceName);
    return it == _byService.end() ? nullptr : &it->second;
}

void AnalyticsGlobalParametersRegistry::Set(std::string_view key, const AnalyticsValue& value,
                                            AnalyticsServicesMask mask) {
    if (key.empty()) return;
    // Traced once per call, before the mask is split into services, and therefore also when the
    // mask names none.
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("report",
                             {{"report", "global_parameter"}, {"key", key}, {"value", ToJson(value)}});
    // Each named service gets its own copy of the value, so removing the key for one service later
    // leaves it in place for the others.
    for (std::string_view name : ServiceNamesOf(mask)) {
        auto it = _byService.find(name);
        if (it == _byService.end())
            it = _byService.emplace(std::string(name), AnalyticsGlobalParameters{}).first;
        it->second.Set(key, value);
    }
}

// Services without a parameter set are skipped rather than given an empty one.
void AnalyticsGlobalParametersRegistry::Remove(std::string_view key, AnalyticsServicesMask mask) {
    for (std::string_view name : ServiceNamesOf(mask))
        if (auto it = _byService.find(name); it != _byService.end()) it->second.Remove(key);
}

// The emptied set stays in the map, so GetFor then returns a non-null pointer to an empty set;
// callers have to test both cases.
void AnalyticsGlobalParametersRegistry::Clear(AnalyticsServicesMask mask) {
    for (std::string_view name : ServiceNamesOf(mask))
        if (auto it = _byService.find(name); it != _byService.end()) it->second.Clear();
}

std::map<std::string, AnalyticsProperties, std::less<>> AnalyticsGlobalParametersRegistry::GetAllSnapshots()
    const {
    std::map<std::string, AnalyticsProperties, std::less<>> out;
    for (auto& [name, params] : _byService) out.emplace(name, params.GetSnapshot());
    return out;
}

// ---------------------------------------------------------------- filters

IEventFilter* AnalyticsFilter::GetFilterForAnalytics(const IAnalytics& service) const {
    // The result is a borrowed pointer, good only until that service's filter is replaced. Null
    // means no filter, which ShouldSendEvent treats as permission to send.
    switch (ServiceMaskOf(service.ServiceName())) {
        case AnalyticsServicesMask::WispAnalytics:
            return _wisp.get();
        case AnalyticsServicesMask::AppMetrica:
            return _appMetrica.get();
        case AnalyticsServicesMask::AppsFlyer:
            return _appsFlyer.get();
        case AnalyticsServicesMask::GameAnalytics:
            return _gameAnalytics.get();
        case AnalyticsServicesMask::Facebook:
            return _facebook.get();
        case AnalyticsServicesMask::Firebase:
            return _firebase.get();
        default:
            return nullptr;
    }
}

BlockedEventsFilter::BlockedEventsFilter(std::vector<std::string> blocked) : _blocked(std::move(blocked)) {
    // Sorting serves two steps: std::unique removes only adjacent duplicates, and CanSendEvent
    // uses a binary search. For example b, a, b becomes a, b.
    std::sort(_blocked.begin(), _blocked.end());
    _blocked.erase(std::unique(_blocked.begin(), _blocked.end()), _blocked.end());
}

bool BlockedEventsFilter::CanSendEvent(std::string_view eventName) const {
    // The transparent comparator compares the view with the stored strings without building a
    // temporary string. Names must match exactly, including case.
    return !std::binary_search(_blocked.begin(), _blocked.end(), eventName, std::less<>{});
}

std::vector<std::string> BlockedEventsFilter::GetBlockedEvents() const {
    return _blocked;
}

// ---------------------------------------------------------------- last events

void AnalyticsLastEvents::Record(std::string_view service, std::string_view event,
                                 const AnalyticsProperties& properties) {
    // The count before the increment picks the slot: with 64 entries recorded, the next goes to
    // slot 0, replaces Seq 1 and gets Seq 65. ForEach relies on this same mapping to walk
    // backwards.
    Entry& e = _ring[_count % kCapacity];
    e.Seq = ++_count;
    e.Service.assign(service);
    e.Event.assign(event);
    e.Parameters.clear();
    AppendJson(properties, e.Parameters);
}

// ---------------------------------------------------------------- cache

bool EventsCache::Add(std::string_view name, const AnalyticsProperties& properties, bool force) {
    if (_events.size() >= Limit) return false;
    _events.push_back({std::string(name), properties, force});
    return true;
}

// ---------------------------------------------------------------- service

AbstractAnalyticsService::AbstractAnalyticsService() {
    _statusSubscription = OnServiceInitialized().Subscribe([this](IInitializable*, InitializationStatus s) {
        _status = s;
        // A service that failed to start never sends: what it held is dropped (and counted)
        // instead of waiting for a start that will not come.
        if (s == InitializationStatus::Failed) {
            // TakeAll both empties the cache and yields the number held. With 3 events waiting,
            // the dropped count grows by 3, and each later SendEvent adds one more.
            const size_t held = _cache.TakeAll().size();
            _dropped += held;
            if (held > 0)
                SdkLog().LogWarning(ServiceName() + ": failed to start; " + std::to_string(held) +
                                    " cached events dropped");
        }
    });
}

IAnalyticsFilter* AbstractAnalyticsService::AnalyticsFilter() {
    // A null result is not remembered, so the lookup is repeated on later calls until a filter
    // registry is bound.
    if (!_filter) _filter = Orvix::ServiceLocator().Resolve<IAnalyticsFilter>();
    return _filter.get();
}

IEventFilter* AbstractAnalyticsService::EventFilter() {
    IAnalyticsFilter* filter = AnalyticsFilter();
    return filter ? filter->GetFilterForAnalytics(*this) : nullptr;
}

const AnalyticsProperties& AbstractAnalyticsService::AttachGlobalParameters(
    const AnalyticsProperties& properties, AnalyticsProperties& scratch) {
    if (!_globals) _globals = Orvix::ServiceLocator().Resolve<IAnalyticsGlobalParametersRegistry>();
    const AnalyticsGlobalParameters* globals = _globals ? _globals->GetFor(ServiceName()) : nullptr;
    // Without globals the caller's own object is returned and nothing is copied; otherwise the
    // result refers to scratch, which must outlive its use.
    if (!globals || globals->Empty()) return properties;
    globals->ApplyTo(properties, scratch);
    return scratch;
}

void AbstractAnalyticsService::SendEvent(std::string_view eventName, const AnalyticsProperties* properties,
                                         const AnalyticsProperties* customParameters, bool force) {
    // With no custom parameters there is nothing to merge, so the caller's properties go on
    // uncopied.
    if (!customParameters || customParameters->Empty()) {
        static const AnalyticsProperties kEmpty;
        SendEvent(eventName, properties ? *properties : kEmpty, force);
        return;
    }
    // The merge needs its own copy because the caller's properties are const. System values go in
    // first, so a custom value cannot replace them.
    ScratchProperties merged;
    if (properties) merged->CopyFrom(*properties);
    MergeUnder(*merged, *customParameters,
               [](std::string_view key, const AnalyticsValue& kept, const AnalyticsValue& rejected) {
                   SdkLog().LogWarning([&] {
                       return fmt::format(
                           "Custom parameter '{}' conflicts with a system parameter. Decision: keep system "
                           "value '{}'. Rejected custom source value '{}'.",
                           key, ToText(kept), ToText(rejected));
                   });
               });
    SendEvent(eventName, *merged, force);
}

void AbstractAnalyticsService::SendEvent(std::string_view eventName, const AnalyticsProperties& properties,
                                         const AnalyticsEventCustomParameters& customParameters, bool force) {
    if (customParameters.Empty()) return SendEvent(eventName, &properties, nullptr, force);
    ScratchProperties custom;
    // Custom parameters are resolved for this service's name. If none result, the pointer overload
    // sees an empty set and skips the merge.
    customParameters.ResolveInto(ServiceName(), *custom);
    SendEvent(eventName, &properties, &*custom, force);
}

bool AbstractAnalyticsService::ShouldSendEvent(std::string_view eventName) {
    if (IsBlank(eventName)) {
        SdkLog().LogError(ServiceName() + " : has empty event name");
        return false;
    }
    if (IEventFilter* filter = EventFilter(); filter && !filter->CanSendEvent(eventName)) {
        SdkLog().LogInfo(
            [&] { return fmt::format("{} : {} was blocked by filter", ServiceName(), eventName); });
        return false;
    }
    return true;
}

void AbstractAnalyticsService::SendEvent(std::string_view eventName, const AnalyticsProperties& properties,
                                         bool force) {
    // This must precede the readiness check: a failed service is never ready either, and its
    // events would otherwise pile up in the cache.
    if (_status == InitializationStatus::Failed) {
        ++_dropped;
        return;
    }
    if (!IsReady()) {
        // The name check and the filter run again when the event is replayed.
        if (IsBlank(eventName)) {
            SdkLog().LogError(ServiceName() + " : has empty event name");
            return;
        }
        if (_cache.Add(eventName, properties, force))
            SdkLog().LogInfo(
                [&] { return fmt::format("Event '{}' was added in {}'s cache", eventName, ServiceName()); });
        return;
    }
    Deliver(eventName, properties, force);
}

void AbstractAnalyticsService::Deliver(std::string_view eventName, const AnalyticsProperties& properties,
                                       bool force) {
    // The force flag does not bypass this check; it is only passed through to the adapter.
    if (!ShouldSendEvent(eventName)) return;
    ScratchProperties scratch;
    // Globals join here, so an event cached at level 1 and replayed after the global became 2 goes
    // out with 2.
    const AnalyticsProperties& outgoing = AttachGlobalParameters(properties, *scratch);
    // Counting and recording come before the hand-over, so an event whose adapter call throws
    // still appears in both.
    ++_sent;
    // A separate flag makes this a single lookup even when nothing is bound, unlike the filter and
    // globals, which are looked up again while null.
    if (!_lastEventsResolved) {
        _lastEvents = Orvix::ServiceLocator().Resolve<AnalyticsLastEvents>();
        _lastEventsResolved = true;
    }
    if (_lastEvents) _lastEvents->Record(ServiceName(), eventName, outgoing);
    SendEventToService(eventName, outgoing, force);
}

void AbstractAnalyticsService::OnInitialized() {
    // Relies on the constructor's subscription having stored the status already; with any other
    // status the cache is left untouched.
    if (_status != InitializationStatus::Success) return;
    SdkLog().LogInfo("Sending all cached events for " + ServiceName());
    // Events cached while replaying (none are, the service is ready now) would wait for the next call.
    for (EventsCache::Event& e : _cache.TakeAll()) {
        // Caught per event so that one failure does not lose the rest. The cache is already
        // emptied, so a failed event is not retried.
        try {
            Deliver(e.Name, e.Properties, e.Force);
        } catch (const std::exception& ex) {
            SdkLog().LogError(ServiceName() + ": a cached event failed: " + ex.what());
        } catch (...) {
            SdkLog().LogError(ServiceName() + ": a cached event failed");
        }
    }
}

}  // namespace OrvixSDK::Module::Analytics
