#pragma once

#include <array>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/TypeName.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/core/IEventFilter.h"
#include "sdk/core/Initializable.h"
#include "sdk/core/TypeId.h"

namespace OrvixSDK::Module::Analytics {

// One outside analytics service.
class IAnalytics : public virtual IInitializable {
public:
    // One of the names of the services mask ("AppsFlyer", "Firebase", ...).
    virtual const std::string& ServiceName() const = 0;
    virtual void SendEvent(std::string_view eventName, const AnalyticsProperties* properties = nullptr,
                           const AnalyticsProperties* customParameters = nullptr, bool force = false) = 0;
};

// ---------------------------------------------------------------- global parameters

// The global parameters of one service: added to every event it sends.
class AnalyticsGlobalParameters {
public:
    void Set(std::string_view key, const AnalyticsValue& value);
    bool Remove(std::string_view key) { return _values.Remove(key); }
    void Clear() { _values.Clear(); }
    AnalyticsProperties GetSnapshot() const { return _values; }
    const AnalyticsProperties& Values() const { return _values; }
    bool Empty() const { return _values.Empty(); }
    // out = the global parameters, then the event's own properties; an event property wins over a
    // global one of the same key, with a warning.
    void ApplyTo(const AnalyticsProperties& properties, AnalyticsProperties& out) const;

private:
    AnalyticsProperties _values;
};

// The parameters added to every event of a service (player level, ...), kept per service and
// set for the services of a mask.
class IAnalyticsGlobalParametersRegistry {
public:
    virtual ~IAnalyticsGlobalParametersRegistry() = default;
    // Null when that service has no parameters yet.
    virtual const AnalyticsGlobalParameters* GetFor(std::string_view serviceName) const = 0;
    const AnalyticsGlobalParameters* GetFor(const IAnalytics& service) const {
        return GetFor(service.ServiceName());
    }
    virtual void Set(std::string_view key, const AnalyticsValue& value, AnalyticsServicesMask mask) = 0;
    virtual void Remove(std::string_view key, AnalyticsServicesMask mask) = 0;
    virtual void Clear(AnalyticsServicesMask mask) = 0;
    virtual std::map<std::string, AnalyticsProperties, std::less<>> GetAllSnapshots() const = 0;
};

// The registry bound in the service locator: one parameter set per service name.
class AnalyticsGlobalParametersRegistry final : public IAnalyticsGlobalParametersRegistry {
public:
    using Interfaces = TypeList<IAnalyticsGlobalParametersRegistry>;

    const AnalyticsGlobalParameters* GetFor(std::string_view serviceName) const override;
    using IAnalyticsGlobalParametersRegistry::GetFor;
    // Empty keys are ignored; a service's set is created on first use.
    void Set(std::string_view key, const AnalyticsValue& value, AnalyticsServicesMask mask) override;
    void Remove(std::string_view key, AnalyticsServicesMask mask) override;
    void Clear(AnalyticsServicesMask mask) override;
    std::map<std::string, AnalyticsProperties, std::less<>> GetAllSnapshots() const override;

private:
    std::map<std::string, AnalyticsGlobalParameters, std::less<>> _byService;
};

// ---------------------------------------------------------------- filters

// The event filter of each analytics service (which events it may send), set from remote
// event control.
class IAnalyticsFilter {
public:
    virtual ~IAnalyticsFilter() = default;
    virtual std::shared_ptr<IEventFilter> WispAnalyticsFilter() const = 0;
    virtual std::shared_ptr<IEventFilter> AppMetricaAnalyticsFilter() const = 0;
    virtual std::shared_ptr<IEventFilter> AppsFlyerAnalyticsFilter() const = 0;
    virtual std::shared_ptr<IEventFilter> GameAnalyticsFilter() const = 0;
    virtual std::shared_ptr<IEventFilter> FacebookAnalyticsFilter() const = 0;
    virtual std::shared_ptr<IEventFilter> FirebaseAnalyticsFilter() const = 0;
    virtual void SetWispAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    virtual void SetAppMetricaAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    virtual void SetAppsFlyerAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    virtual void SetGameAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    virtual void SetFacebookAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    virtual void SetFirebaseAnalyticsFilter(std::shared_ptr<IEventFilter> filter) = 0;
    // The filter of the service's name; null for none or an unknown name.
    virtual IEventFilter* GetFilterForAnalytics(const IAnalytics& service) const = 0;
};

// The filters bound in the service locator, one field per service.
class AnalyticsFilter final : public IAnalyticsFilter {
public:
    using Interfaces = TypeList<IAnalyticsFilter>;

    std::shared_ptr<IEventFilter> WispAnalyticsFilter() const override { return _wisp; }
    std::shared_ptr<IEventFilter> AppMetricaAnalyticsFilter() const override { return _appMetrica; }
    std::shared_ptr<IEventFilter> AppsFlyerAnalyticsFilter() const override { return _appsFlyer; }
    std::shared_ptr<IEventFilter> GameAnalyticsFilter() const override { return _gameAnalytics; }
    std::shared_ptr<IEventFilter> FacebookAnalyticsFilter() const override { return _facebook; }
    std::shared_ptr<IEventFilter> FirebaseAnalyticsFilter() const override { return _firebase; }
    void SetWispAnalyticsFilter(std::shared_ptr<IEventFilter> f) override { _wisp = std::move(f); }
    void SetAppMetricaAnalyticsFilter(std::shared_ptr<IEventFilter> f) override {
        _appMetrica = std::move(f);
    }
    void SetAppsFlyerAnalyticsFilter(std::shared_ptr<IEventFilter> f) override { _appsFlyer = std::move(f); }
    void SetGameAnalyticsFilter(std::shared_ptr<IEventFilter> f) override { _gameAnalytics = std::move(f); }
    void SetFacebookAnalyticsFilter(std::shared_ptr<IEventFilter> f) override { _facebook = std::move(f); }
    void SetFirebaseAnalyticsFilter(std::shared_ptr<IEventFilter> f) override { _firebase = std::move(f); }
    IEventFilter* GetFilterForAnalytics(const IAnalytics& service) const override;

private:
    std::shared_ptr<IEventFilter> _wisp, _appMetrica, _appsFlyer, _gameAnalytics, _facebook, _firebase;
};

// A filter that refuses the events of a list of names.
class BlockedEventsFilter final : public IEventFilter {
public:
    BlockedEventsFilter() = default;
    explicit BlockedEventsFilter(std::vector<std::string> blocked);
    bool CanSendEvent(std::string_view eventName) const override;
    std::vector<std::string> GetBlockedEvents() const override;

private:
    std::vector<std::string> _blocked;  // sorted
};

// ---------------------------------------------------------------- events cache

// Events sent before the service was ready, in order, replayed once it is.
class EventsCache {
public:
    static constexpr size_t Limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    struct Event {
        std::string Name;
        AnalyticsProperties Properties;
        bool Force = false;
    };

    // False (nothing stored) once the limit is reached.
    bool Add(std::string_view name, const AnalyticsProperties& properties, bool force);
    // Takes every stored event out, oldest first.
    std::deque<Event> TakeAll() { return std::exchange(_events, {}); }
    size_t Count() const { return _events.size(); }

private:
    std::deque<Event> _events;
};

// ---------------------------------------------------------------- the last events

// The last events that left each service (after filters and global parameters), for an
// engineer to read. A fixed ring of entries whose strings are reused: recording allocates
// nothing once every slot has grown.
class AnalyticsLastEvents {
public:
    static constexpr size_t kCapacity = 64;
    struct Entry {
        uint64_t Seq = 0;
        std::string Service;
        std::string Event;
        std::string Parameters;  // JSON object
    };

    void Record(std::string_view service, std::string_view event, const AnalyticsProperties& properties);
    // Newest first; at most `limit` entries of that service (every service when empty).
    template <class F>
    void ForEach(std::string_view service, size_t limit, F&& fn) const {
        const uint64_t n = _count < kCapacity ? _count : kCapacity;
        size_t given = 0;
        for (uint64_t i = 0; i < n && given < limit; ++i) {
            const Entry& e = _ring[(_count - 1 - i) % kCapacity];
            if (!service.empty() && e.Service != service) continue;
            fn(e);
            ++given;
        }
    }
    uint64_t Count() const { return _count; }

private:
    std::array<Entry, kCapacity> _ring;
    uint64_t _count = 0;
};

// ---------------------------------------------------------------- base of adapter services

// The connection to one outside analytics SDK. Every event passes: custom parameters merged under
// the system ones, the name check and this service's filter, then (once the service has started
// successfully) the global parameters and SendEventToService; before that it waits in the cache.
class AbstractAnalyticsService : public AbstractInitializable, public IAnalytics {
public:
    using Interfaces = TypeList<IAnalytics>;

    AbstractAnalyticsService();

    void SendEvent(std::string_view eventName, const AnalyticsProperties* properties = nullptr,
                   const AnalyticsProperties* customParameters = nullptr, bool force = false) override;
    void SendEvent(std::string_view eventName, const AnalyticsProperties& properties,
                   const AnalyticsEventCustomParameters& customParameters, bool force = false);
    // The type name for start-up ordering and logs: the concrete service's own type name.
    const std::string& ServiceTypeName() const override {
        if (_typeName.empty()) _typeName = Engine::TypeNameOf(typeid(*this));
        return _typeName;
    }

    // Started and reported Success: events go straight out.
    bool IsReady() const { return IsInitialized() && _status == InitializationStatus::Success; }
    InitializationStatus Status() const { return _status; }
    size_t CachedEventsCount() const { return _cache.Count(); }
    // Events refused because the service failed to start (held ones included).
    uint64_t DroppedEventsCount() const { return _dropped; }
    // Events handed to the outside SDK.
    uint64_t SentEventsCount() const { return _sent; }

protected:
    // Name check, filter, then out or into the cache.
    virtual void SendEvent(std::string_view eventName, const AnalyticsProperties& properties, bool force);
    // The adapter hands the event to its outside SDK.
    virtual void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                                    bool force) = 0;
    virtual bool ShouldSendEvent(std::string_view eventName);

    IAnalyticsFilter* AnalyticsFilter();
    IEventFilter* EventFilter();
    // The properties with this service's global parameters; either `properties` itself (no
    // globals) or `scratch` filled with the merge.
    const AnalyticsProperties& AttachGlobalParameters(const AnalyticsProperties& properties,
                                                      AnalyticsProperties& scratch);
    // Replays the cache (only after Success).
    void OnInitialized() override;

private:
    void Deliver(std::string_view eventName, const AnalyticsProperties& properties, bool force);

    EventsCache _cache;
    uint64_t _dropped = 0, _sent = 0;
    mutable std::string _typeName;
    std::shared_ptr<AnalyticsLastEvents> _lastEvents;
    bool _lastEventsResolved = false;
    InitializationStatus _status = InitializationStatus::None;
    Engine::Subscription _statusSubscription;
    std::shared_ptr<IAnalyticsFilter> _filter;
    std::shared_ptr<IAnalyticsGlobalParametersRegistry> _globals;
};

// Merges `from` under `into`: keys `into` already has keep their value, each clash is reported
// through onClash(key, kept, rejected); the others are added.
template <class OnClash>
void MergeUnder(AnalyticsProperties& into, const AnalyticsProperties& from, OnClash&& onClash) {
    for (const auto& [key, value] : from) {
        if (const AnalyticsValue* existing = into.Find(key))
            onClash(key, *existing, value);
        else
            into.Set(key, value);
    }
}

}  // namespace OrvixSDK::Module::Analytics
