#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/services/IRemoteConfigBackend.h"
#include "sdk/core/Settings.h"
#include "sdk/remoteconfig/AbstractRemoteConfigService.h"

namespace OrvixSDK::Module::RemoteConfig {

// The Firebase remote config settings asset.
struct FirebaseRemoteConfigSettings {
    static constexpr std::string_view SettingsFolderName = "Firebase.RemoteConfig";
    static constexpr std::string_view AssetName = "FirebaseRemoteConfigSettings";

    int _expirationTimeInSeconds = 43200;
    bool _isRuntimeUpdateSupported = false;
    void Read(SettingsReader& reader);
};

// Firebase's real-time config updates, forwarded as Updated while tracking.
class FirebaseRemoteConfigUpdateListener final
    : public IRemoteConfigUpdateListener,
      public std::enable_shared_from_this<FirebaseRemoteConfigUpdateListener> {
public:
    using Interfaces = TypeList<IRemoteConfigUpdateListener>;
    FirebaseRemoteConfigUpdateListener(Platform::IRemoteConfigBackend& backend, bool isRuntimeUpdateSupported)
        : _backend(backend), _isRuntimeUpdateSupported(isRuntimeUpdateSupported) {}

    void StartTracking() override;
    void StopTracking() override;
    SdkEvent<>& Updated() override { return _updated; }
    bool IsTracking() const { return _isTracking; }

private:
    Platform::IRemoteConfigBackend& _backend;
    bool _isRuntimeUpdateSupported;
    bool _isTracking = false;
    SdkEvent<> _updated;
};

// The remote values provider over Firebase Remote Config: defaults pushed once the dependency
// check succeeded, fetch and activate, the status decision, typed reads and runtime updates.
class FirebaseRemoteConfigService final : public AbstractRemoteConfigService {
public:
    static constexpr const char* INIT_REQUEST_NAME = "RemoteConfigInit";
    static constexpr const char* SET_DEFAULTS_REQUEST_NAME = "RemoteConfigSetDefaults";
    static constexpr int64_t REMOTES_FETCH_THRESHOLD_SECONDS = 3;

    // Without settings (no asset) the cache expiration is 0.
    FirebaseRemoteConfigService(IServiceLocator& locator, ILogger& logger, Platform::IRemoteConfigBackend& backend,
                                std::shared_ptr<const FirebaseRemoteConfigSettings> settings);

    const std::string& ServiceName() const override { return _serviceName; }
    std::string_view RemoteConfigLabel() const override { return "[RemoteConfig] [Firebase] "; }
    std::string_view ServiceTypeName() const override { return "FirebaseRemoteConfigService"; }

    void Initialize(const KeyValues& defaults) override;
    void Fetch() override;
    void CancelFetch() override;
    KeyValues GetAllKeyValues() override;
    bool GetBool(std::string_view key) override;
    std::string GetString(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    int64_t GetLong(std::string_view key) override;
    float GetFloat(std::string_view key) override;
    double GetDouble(std::string_view key) override;
    std::vector<uint8_t> GetBytes(std::string_view key) override;

    RemoteConfigStatus GetActualStatus() override;
    void CacheKeys() override;
    void UpdateValues(std::function<void()> activated) override;

    // Every key the provider knows that starts with the prefix (the A/B reader's query).
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;

private:
    std::optional<std::string> Known(std::string_view key);
    void OnFetchDone(uint64_t fetch, Platform::RemoteTaskEnd end, const std::string& error);
    void Activate(std::function<void()> activated);
    void ReportServiceResponse(const char* request, int code, const std::string& message);

    Platform::IRemoteConfigBackend& _backend;
    std::shared_ptr<const FirebaseRemoteConfigSettings> _settings;
    std::string _serviceName = "FBS";
    std::set<std::string, std::less<>> _remoteKeys;
    bool _fetchCancelled = false;
    uint64_t _fetch = 0;         // the running fetch's number; a cancelled one's answer is ignored
    bool _fetchRunning = false;
};

// The Firebase remote config provider's entry in the SDK's module list.
struct FirebaseRemoteConfigConfigurator {
    // Binds the update listener and the provider, and adds the A/B reader, when Firebase is the
    // preferred remote service.
    static void Configure();
};

}  // namespace OrvixSDK::Module::RemoteConfig
