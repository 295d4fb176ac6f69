#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/Logger.h"
#include "sdk/core/RemoteData.h"
#include "sdk/core/ServiceLocator.h"
#include "sdk/remoteconfig/RemoteConfigServiceInterfaces.h"

namespace OrvixSDK::Module::RemoteConfig {

// The remote configuration: the values in use (defaults, then the provider's), the remote data
// records kept filled from them, and the settings appliers run on every refresh.
class OrvixRemoteConfig final : public IRemoteConfig {
public:
    using Interfaces = TypeList<IRemoteConfig>;

    OrvixRemoteConfig(IServiceLocator& locator, ILogger& logger, std::shared_ptr<IRemoteConfigDefaults> defaults);
    ~OrvixRemoteConfig() override;

    // ---- IRemoteConfig
    bool IsServiceInitialized() const override { return _isServiceInitialized; }
    bool IsFullyInitialized() const override { return _isFullyInitialized; }
    const RemotesCache& Cache() const override { return _cache; }
    void Initialize() override;
    IRemoteConfig& StopFetch() override;
    IRemoteConfig& LockStatus() override;
    IRemoteConfig& UpdateCache() override;
    void CheckForUpdates() override;
    void LogAllKeyValues() override;
    void InvokeOnFullyInitialized(std::function<void(RemoteConfigStatus)> action) override;
    void InvokeOnFullyInitialized(std::function<void()> action) override;
    void InvokeOnServiceInitialized(std::function<void()> action) override;
    SdkEvent<const RemoteConfigError&>& Error() override { return _error; }
    SdkEvent<>& ServiceInitialized() override { return _serviceInitialized; }
    SdkEvent<>& FullyInitialized() override { return _fullyInitialized; }
    std::string_view RemoteConfigLabel() const override;

    // ---- IRemoteConfigStatus, IValuesCollector
    RemoteConfigStatus Status() const override { return _cache.Status(); }
    SdkEvent<RemoteConfigStatus>& StatusChanged() override { return _statusChanged; }
    KeyValues GetAllKeyValues() override { return _cache.GetKeyValues(); }

    // ---- IValuesGetter: the cache first, then the provider
    bool GetBool(std::string_view key) override;
    std::string GetString(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    int64_t GetLong(std::string_view key) override;
    float GetFloat(std::string_view key) override;
    double GetDouble(std::string_view key) override;
    std::vector<uint8_t> GetBytes(std::string_view key) override;

    // Fills a record from the defaults map at installation: only keys present are written.
    static void FillFromDefaults(IRemoteConfigData& data, const KeyValues& defaults);

    // The log lines of LogAllKeyValues, split below 991 characters (exposed for tests).
    static std::vector<std::string> FormatKeyValues(std::string_view label, RemoteConfigStatus status,
                                                    const KeyValues& values);

private:
    const ConfigValue* Find(std::string_view key) const;
    void OnProviderStatusChanged(RemoteConfigStatus status);
    void RefreshCache();
    void UpdateRemoteData();
    void FillAndNotify(IRemoteConfigData& data);
    std::map<std::string, std::string> ProviderValueMap();

    IServiceLocator& _locator;
    ILogger& _logger;
    std::shared_ptr<IRemoteConfigDefaults> _defaults;
    std::shared_ptr<IRemoteConfigService> _service;
    std::shared_ptr<Analytics::IRemoteConfigAnalyticsService> _analytics;
    std::vector<std::shared_ptr<IRemoteConfigData>> _allData, _nonPermanentData;
    bool _isFirstUpdate = true;
    bool _isServiceInitialized = false, _isFullyInitialized = false;
    RemotesCache _cache;
    SdkEvent<const RemoteConfigError&> _error;
    SdkEvent<RemoteConfigStatus> _statusChanged;
    SdkEvent<> _serviceInitialized, _fullyInitialized;
    std::vector<Engine::Subscription> _subscriptions;
};

// Runs every settings applier bound in the locator; one that throws is logged and the others run.
struct RemoteConfigSettingsApplierRunner {
    static void ApplyAll(IServiceLocator* locator);
};

// The base of appliers: resolves IRemoteConfig and hands it to ApplyOverrides.
class RemoteConfigSettingsApplierBase : public IRemoteConfigSettingsApplier {
public:
    using Interfaces = TypeList<IRemoteConfigSettingsApplier>;
    explicit RemoteConfigSettingsApplierBase(IServiceLocator& locator) : _locator(locator) {}
    void ApplyCurrentPlatformOverrides() override;

protected:
    virtual void ApplyOverrides(IRemoteConfig& remoteConfig) = 0;
    IServiceLocator& Locator() { return _locator; }

private:
    IServiceLocator& _locator;
};

// Writes one trace line of kind "remote" (when the trace is on).
void TraceRemote(std::string_view event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

}  // namespace OrvixSDK::Module::RemoteConfig
