#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/core/Logger.h"
#include "sdk/core/ServiceLocator.h"
#include "sdk/remoteconfig/RemoteConfigServiceInterfaces.h"

namespace OrvixSDK::Module::RemoteConfig {

// The base of providers: the status with its event, the fetch events, and the runtime-update
// listener's hand-over.
class AbstractRemoteConfigService : public IRemoteConfigService {
public:
    using Interfaces = TypeList<IRemoteConfigService>;

    AbstractRemoteConfigService(IServiceLocator& locator, ILogger& logger) : _locator(locator), _logger(logger) {}
    // The backend may be gone at tear-down: the destructor only drops the subscription.
    ~AbstractRemoteConfigService() override = default;

    RemoteConfigStatus Status() const override { return _status; }
    SdkEvent<RemoteConfigStatus>& StatusChanged() override { return _statusChanged; }
    SdkEvent<>& Fetched() override { return _fetched; }
    SdkEvent<>& ValuesUpdated() override { return _valuesUpdated; }
    SdkEvent<const RemoteConfigError&>& FetchError() override { return _fetchError; }
    std::string_view RemoteConfigLabel() const override { return "[RemoteConfig] "; }

    virtual void Dispose();
    // Subscribes to the update listener.
    void Initialize(const KeyValues& defaults) override;

    virtual RemoteConfigStatus GetActualStatus() = 0;
    virtual void CacheKeys() = 0;
    // Activates the values of a runtime update, then calls `activated` (not when it failed).
    virtual void UpdateValues(std::function<void()> activated) = 0;

protected:
    // Logs the change, stores it and always raises StatusChanged.
    void SetStatus(RemoteConfigStatus status);
    void OnFetchCompleted();
    void OnFetchFailed(ErrorType type, const std::string& text);
    void OnRuntimeUpdate();

    IServiceLocator& Locator() { return _locator; }
    ILogger& Logger() { return _logger; }
    std::shared_ptr<IRemoteConfigUpdateListener> UpdateListener() const { return _listener; }
    // Answers of the backend that arrive after this service is gone are dropped.
    std::weak_ptr<bool> AliveToken() const { return _alive; }

private:
    IServiceLocator& _locator;
    ILogger& _logger;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    RemoteConfigStatus _status = RemoteConfigStatus::NotInitialized;
    std::shared_ptr<IRemoteConfigUpdateListener> _listener;
    Engine::Subscription _listenerSubscription;
    SdkEvent<RemoteConfigStatus> _statusChanged;
    SdkEvent<> _fetched, _valuesUpdated;
    SdkEvent<const RemoteConfigError&> _fetchError;
};

}  // namespace OrvixSDK::Module::RemoteConfig
