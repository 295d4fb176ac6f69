/*
 * Turns a provider's fetch results and runtime updates into a status and events. A finished fetch
 * caches the keys, then raises the status, then the fetch event, so status listeners already find
 * the new keys cached. Runtime updates come from an optional listener, subscribed to in Initialize
 * and started by the first successful fetch.
 */
#include "sdk/remoteconfig/AbstractRemoteConfigService.h"

#include <fmt/format.h>

namespace OrvixSDK::Module::RemoteConfig {

void AbstractRemoteConfigService::Initialize(const KeyValues&) {
    _listener = _locator.ResolveInterface<IRemoteConfigUpdateListener>();
    if (_listener) _listenerSubscription = _listener->Updated().Subscribe([this] { OnRuntimeUpdate(); });
}

void AbstractRemoteConfigService::Dispose() {
    // The subscription goes first, so an update raised while tracking stops no longer reaches
    // OnRuntimeUpdate.
    _listenerSubscription.Reset();
    if (_listener) _listener->StopTracking();
    _listener.reset();
}

void AbstractRemoteConfigService::SetStatus(RemoteConfigStatus status) {
    _logger.LogInfo([&] {
        return fmt::format("{0} new remote service status: {1}, old: {2}", RemoteConfigLabel(),
                           RemoteConfigStatusName(status), RemoteConfigStatusName(_status));
    });
    _status = status;
    _statusChanged.Invoke(status);
}

void AbstractRemoteConfigService::OnFetchCompleted() {
    if (_listener) _listener->StartTracking();
    CacheKeys();
    SetStatus(GetActualStatus());
    _fetched.Invoke();
}

void AbstractRemoteConfigService::OnFetchFailed(ErrorType type, const std::string& text) {
    CacheKeys();
    // A failed fetch raises a status too, which lets OrvixRemoteConfig complete its initialization
    // with the values at hand.
    SetStatus(GetActualStatus());
    _fetchError.Invoke(RemoteConfigError{type, text});
}

void AbstractRemoteConfigService::OnRuntimeUpdate() {
    if (_status == RemoteConfigStatus::NotInitialized) return;
    UpdateValues([this] {
        // The status goes first because OrvixRemoteConfig refreshes its cache on it, and its
        // ValuesUpdated handler then traces that cache's keys.
        SetStatus(RemoteConfigStatus::Remotes);
        _valuesUpdated.Invoke();
        _logger.LogInfo([&] {
            std::string keys;
            for (auto& [k, v] : GetAllKeyValues()) keys += (keys.empty() ? "" : ", ") + k + ": " + v.StringValue();
            return std::string(RemoteConfigLabel()) + "Remote updated values: " + keys;
        });
    });
}

}  // namespace OrvixSDK::Module::RemoteConfig
