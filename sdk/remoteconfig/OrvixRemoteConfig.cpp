/*
 * Keeps one cache of configuration values, built from the shipped defaults with the provider's
 * values laid over them, and serves typed reads from it. Each provider status change rebuilds the
 * cache, runs the settings appliers, refills the data records and only then tells listeners. A
 * lock freezes the cache until CheckForUpdates lifts it; records and appliers still run, but on
 * the frozen values. Initialize must come first, since it loads the defaults, connects the
 * provider and collects the records.
 */
#include "sdk/remoteconfig/OrvixRemoteConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

namespace OrvixSDK::Module::RemoteConfig {

void TraceRemote(std::string_view event, nlohmann::ordered_json fields) {
    if (!Engine::Trace::Enabled()) return;
    nlohmann::ordered_json line = {{"event", event}};
    // ordered_json keeps insertion order, so the event name stays first in the line. A field that
    // is itself called "event" would overwrite it.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    Engine::Trace::Write("remote", line);
}

namespace {
nlohmann::ordered_json KeyList(const KeyValues& values) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (auto& [k, v] : values) keys.push_back(k);
    return keys;
}
}  // namespace

OrvixRemoteConfig::OrvixRemoteConfig(IServiceLocator& locator, ILogger& logger,
                                     std::shared_ptr<IRemoteConfigDefaults> defaults)
    : _locator(locator), _logger(logger), _defaults(std::move(defaults)) {}

OrvixRemoteConfig::~OrvixRemoteConfig() = default;

std::string_view OrvixRemoteConfig::RemoteConfigLabel() const {
    return _service ? _service->RemoteConfigLabel() : std::string_view("[RemoteConfig] ");
}

void OrvixRemoteConfig::Initialize() {
    _analytics = _locator.Resolve<Analytics::IRemoteConfigAnalyticsService>();

    KeyValues defaults;
    std::string why;
    // Without usable defaults nothing starts: neither initialized flag is set, and actions waiting
    // for them stay queued.
    if (!_defaults || !_defaults->GetDefaults(defaults, why)) {
        _logger.LogError("[RemoteConfig] The remote defaults are unusable, remote configuration is not initialized: " +
                         (why.empty() ? std::string("no defaults asset") : why));
        return;
    }
    // A lock taken before initialization keeps the cache as it is, even against the defaults.
    if (!_cache.IsLocked()) _cache.SaveCache(RemoteConfigStatus::Defaults, defaults);

    _service = _locator.ResolveInterface<IRemoteConfigService>();
    if (_service) {
        _logger.LogInfo(std::string(_service->RemoteConfigLabel()) + " RemoteConfig service is " +
                        std::string(_service->ServiceTypeName()));
        // All handlers are connected before the provider's Initialize, so an event it raises while
        // starting is not missed. They capture this and last as long as _subscriptions holds them.
        _subscriptions.push_back(
            _service->StatusChanged().Subscribe([this](RemoteConfigStatus s) { OnProviderStatusChanged(s); }));
        _subscriptions.push_back(_service->ValuesUpdated().Subscribe([this] {
            auto values = ProviderValueMap();
            TraceRemote("update", {{"source", _service->ServiceName()}, {"keys", KeyList(_cache.GetKeyValues())}});
            // Analytics gets the provider's own values, while the trace lists the cache's keys;
            // the two can differ while the cache is locked.
            if (_analytics) _analytics->RemotesUpdate(_service->ServiceName(), values);
        }));
        _subscriptions.push_back(_service->FetchError().Subscribe([this](const RemoteConfigError& e) {
            TraceRemote("error", {{"error_type", ErrorTypeName(e.Type)}, {"log", e.Log}});
            _error.Invoke(e);
            if (_analytics) _analytics->RemotesResponseError(_service->ServiceName(), e.Log);
        }));
        _subscriptions.push_back(_service->Fetched().Subscribe([this] {
            auto values = ProviderValueMap();
            nlohmann::ordered_json keys = nlohmann::ordered_json::array();
            for (auto& [k, v] : values) keys.push_back(k);
            TraceRemote("activated", {{"source", _service->ServiceName()}, {"keys", keys}});
            if (_analytics) _analytics->RemotesResponse(_service->ServiceName(), values);
        }));
        _service->Initialize(defaults);
        TraceRemote("fetch_started", {{"source", _service->ServiceName()}});
        if (_analytics) _analytics->RemotesRequested(_service->ServiceName());
    } else {
        _logger.LogError("[RemoteConfig] No remote config service is bound; only the defaults are used");
    }

    // Records are collected once, here, so one bound later is not kept filled. Filling them before
    // the fetch gives their readers the cached values while the provider is still working.
    for (auto& data : _locator.ResolveAll<IRemoteConfigData>()) {
        _allData.push_back(data);
        if (!data->IsPermanent()) _nonPermanentData.push_back(data);
        FillAndNotify(*data);
    }

    if (_service) {
        // A Fetch that throws is only logged, so the steps below still run and waiting actions are
        // released.
        try {
            _service->Fetch();
        } catch (const std::exception& e) {
            _logger.LogError(fmt::format("{0} Fetch failed: {1}", _service->RemoteConfigLabel(), e.what()));
        }
    }
    // The flag is set before the event, so an action registered from inside a listener runs at
    // once instead of waiting for an event that has already fired.
    _isServiceInitialized = true;
    _serviceInitialized.Invoke();
    // Without a provider no status change will come: the defaults are final.
    if (!_service) OnProviderStatusChanged(RemoteConfigStatus::Defaults);
}

std::map<std::string, std::string> OrvixRemoteConfig::ProviderValueMap() {
    std::map<std::string, std::string> out;
    if (_service)
        for (auto& [k, v] : _service->GetAllKeyValues()) out[k] = v.StringValue();
    return out;
}

// The first status of any kind completes the initialization, including one raised after a failed
// fetch.
void OrvixRemoteConfig::OnProviderStatusChanged(RemoteConfigStatus status) {
    _logger.LogInfo([&] {
        return fmt::format("{0} React to new Remote service status {1}", RemoteConfigLabel(), RemoteConfigStatusName(status));
    });
    // Cache, appliers and records are brought up to date before any event below, so listeners read
    // the new state.
    UpdateCache();
    LogAllKeyValues();
    TraceRemote("status", {{"status", RemoteConfigStatusName(_cache.Status())}, {"locked", _cache.IsLocked()}});
    if (!_isFullyInitialized) {
        _isFullyInitialized = true;
        _fullyInitialized.Invoke();
    }
    // Listeners receive the provider's status, which can differ from Status() while the cache is
    // locked.
    _statusChanged.Invoke(status);
}

void OrvixRemoteConfig::RefreshCache() {
    if (_cache.IsLocked()) return;
    // The provider's values over the shipped defaults: a provider that never got the defaults
    // (its dependency check failed) must not leave the readers with nothing.
    KeyValues values;
    std::string why;
    // The result is ignored on purpose of fallback: RemoteConfigDefaults leaves the map empty on
    // failure, and the provider's values then stand alone.
    if (_defaults) _defaults->GetDefaults(values, why);
    RemoteConfigStatus status = _cache.Status();
    if (_service) {
        // The provider wins on shared keys: defaults A=1, B=2 with a provider value B=3 give A=1,
        // B=3.
        for (auto& [k, v] : _service->GetAllKeyValues()) values.insert_or_assign(k, v);
        status = _service->Status();
    }
    _cache.SaveCache(status, std::move(values));
}

void OrvixRemoteConfig::UpdateRemoteData() {
    // The appliers read through IRemoteConfig, so they must run after RefreshCache to see the new
    // values.
    RemoteConfigSettingsApplierRunner::ApplyAll(&_locator);
    // Permanent records take part only in the first update and then keep their values; the others
    // follow every update.
    for (auto& data : _isFirstUpdate ? _allData : _nonPermanentData) FillAndNotify(*data);
    _isFirstUpdate = false;
}

void OrvixRemoteConfig::FillAndNotify(IRemoteConfigData& data) {
    RemoteFillSource source{&_cache.GetKeyValues(), this, true};
    data.Fill(source);
    data.UpdateNotify();
}

void OrvixRemoteConfig::FillFromDefaults(IRemoteConfigData& data, const KeyValues& defaults) {
    // With no getter behind the map, values come from the defaults alone. No notification is
    // raised, unlike in FillAndNotify.
    data.Fill(RemoteFillSource{&defaults, nullptr, false});
}

IRemoteConfig& OrvixRemoteConfig::StopFetch() {
    if (_service) _service->CancelFetch();
    return *this;
}

IRemoteConfig& OrvixRemoteConfig::LockStatus() {
    // Only the cache is frozen: the provider keeps fetching and raising events, and reads of keys
    // missing from the cache still go to it.
    _cache.SetLock(true);
    return *this;
}

IRemoteConfig& OrvixRemoteConfig::UpdateCache() {
    RefreshCache();
    UpdateRemoteData();
    return *this;
}

void OrvixRemoteConfig::CheckForUpdates() {
    if (_service) {
        TraceRemote("fetch_started", {{"source", _service->ServiceName()}});
        if (_analytics) _analytics->RemotesRequested(_service->ServiceName());
    }
    // The lock must be lifted before the fetch, or RefreshCache would drop the answer. An
    // exception from Fetch reaches the caller here, while Initialize catches it.
    _cache.SetLock(false);
    if (_service) _service->Fetch();
}

std::vector<std::string> OrvixRemoteConfig::FormatKeyValues(std::string_view label, RemoteConfigStatus status,
                                                            const KeyValues& values) {
    std::vector<std::string> parts;
    const std::string first = fmt::format("{0} Current values for {1} status:", label, RemoteConfigStatusName(status));
    std::string text = first;
    // The opening part carries no number, so the first continuation is headed "part 2".
    int part = 2;
    for (auto& [key, value] : values) {
        text += '\n';
        // With 900 characters collected, the new line break included, a 90-character value stays
        // in this part and a 91-character one starts the next.
        if (text.size() + value.StringValue().size() >= 991) {
            parts.push_back(text + "\n...");
            text = fmt::format("... {0} part {1}\n", first, part++);
        }
        text += key;
        text += ": ";
        text += value.StringValue();
    }
    // The last part is always added, so an empty map still yields the heading.
    parts.push_back(std::move(text));
    return parts;
}

void OrvixRemoteConfig::LogAllKeyValues() {
    if (_logger.GetLogLevel() != LogLevel::Info) return;
    for (auto& line : FormatKeyValues(RemoteConfigLabel(), _cache.Status(), _cache.GetKeyValues())) _logger.LogInfo(line);
}

void OrvixRemoteConfig::InvokeOnFullyInitialized(std::function<void(RemoteConfigStatus)> action) {
    if (!action) return;
    if (_isFullyInitialized) return action(Status());
    // The event fires once at most, so a queued action runs once; it gets the status held at that
    // moment, not the one at registration.
    _fullyInitialized.SubscribeForever([this, action] { action(Status()); });
}

void OrvixRemoteConfig::InvokeOnFullyInitialized(std::function<void()> action) {
    if (!action) return;
    if (_isFullyInitialized) return action();
    _fullyInitialized.SubscribeForever(std::move(action));
}

void OrvixRemoteConfig::InvokeOnServiceInitialized(std::function<void()> action) {
    if (!action) return;
    if (_isServiceInitialized) return action();
    _serviceInitialized.SubscribeForever(std::move(action));
}

// ---------------------------------------------------------------- reads

const ConfigValue* OrvixRemoteConfig::Find(std::string_view key) const {
    // The pointer leads into the cache, so it must be used before the next refresh.
    auto it = _cache.GetKeyValues().find(key);
    return it == _cache.GetKeyValues().end() ? nullptr : &it->second;
}

// A cached key always wins, which keeps answers stable under a lock. A missing one is asked of the
// provider, then falls back to false. The other getters follow the same path with their own empty
// value, but only this one and GetFloat log the miss.
bool OrvixRemoteConfig::GetBool(std::string_view key) {
    if (auto* v = Find(key)) return v->BoolValue();
    _logger.LogWarning(fmt::format("{0} {1} was not in bool type using direct from service", key, ""));
    return _service ? _service->GetBool(key) : false;
}
std::string OrvixRemoteConfig::GetString(std::string_view key) {
    if (auto* v = Find(key)) return v->StringValue();
    return _service ? _service->GetString(key) : std::string();
}
int32_t OrvixRemoteConfig::GetInt(std::string_view key) {
    if (auto* v = Find(key)) return v->IntValue();
    return _service ? _service->GetInt(key) : 0;
}
int64_t OrvixRemoteConfig::GetLong(std::string_view key) {
    if (auto* v = Find(key)) return v->LongValue();
    return _service ? _service->GetLong(key) : 0;
}
float OrvixRemoteConfig::GetFloat(std::string_view key) {
    if (auto* v = Find(key)) return v->FloatValue();
    _logger.LogWarning(fmt::format("{0} {1} was not in float type using direct from service", key, ""));
    return _service ? _service->GetFloat(key) : 0.0f;
}
double OrvixRemoteConfig::GetDouble(std::string_view key) {
    if (auto* v = Find(key)) return v->DoubleValue();
    return _service ? _service->GetDouble(key) : 0.0;
}
std::vector<uint8_t> OrvixRemoteConfig::GetBytes(std::string_view key) {
    if (auto* v = Find(key)) return v->BytesValue();
    return _service ? _service->GetBytes(key) : std::vector<uint8_t>{};
}

// ---------------------------------------------------------------- appliers

void RemoteConfigSettingsApplierRunner::ApplyAll(IServiceLocator* locator) {
    if (!locator) return;
    // Appliers are resolved anew on every run, so one bound later joins the next refresh, unlike
    // the data records.
    for (auto& applier : locator->ResolveAll<IRemoteConfigSettingsApplier>()) {
        try {
            applier->ApplyCurrentPlatformOverrides();
        } catch (const std::exception& e) {
            SdkLog().LogError(fmt::format("[RemoteConfigSettingsApplier] ApplyCurrentPlatformOverrides failed: {0}", e.what()));
        }
    }
}

void RemoteConfigSettingsApplierBase::ApplyCurrentPlatformOverrides() {
    // When no IRemoteConfig is bound the applier is skipped without an error.
    if (auto remoteConfig = _locator.ResolveInterface<IRemoteConfig>()) ApplyOverrides(*remoteConfig);
}

}  // namespace OrvixSDK::Module::RemoteConfig
