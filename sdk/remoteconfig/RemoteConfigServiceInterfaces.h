#pragma once

#include <string>
#include <string_view>

#include "sdk/core/IRemoteConfig.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK::Module::RemoteConfig {

// A remote config provider that can be asked to fetch.
class IFetchable {
public:
    virtual ~IFetchable() = default;
    virtual void Fetch() = 0;
    virtual void CancelFetch() = 0;
    virtual SdkEvent<>& Fetched() = 0;
    virtual SdkEvent<>& ValuesUpdated() = 0;
    virtual SdkEvent<const RemoteConfigError&>& FetchError() = 0;
};

// A remote values provider (Firebase in this build).
class IRemoteConfigService : public IRemoteConfigStatus, public IFetchable, public IValuesGetter, public IValuesCollector {
public:
    virtual const std::string& ServiceName() const = 0;
    virtual std::string_view RemoteConfigLabel() const = 0;
    virtual void Initialize(const KeyValues& defaults) = 0;
    // The provider's class name, for the log line at start-up.
    virtual std::string_view ServiceTypeName() const = 0;
};

// Real-time updates of the provider's values.
class IRemoteConfigUpdateListener {
public:
    virtual ~IRemoteConfigUpdateListener() = default;
    virtual void StartTracking() = 0;
    virtual void StopTracking() = 0;
    virtual SdkEvent<>& Updated() = 0;
};

// The remote config values shipped with the build.
class IRemoteConfigDefaults {
public:
    virtual ~IRemoteConfigDefaults() = default;
    // The shipped defaults; false (and the reason) when the asset is unusable (a duplicate key).
    virtual bool GetDefaults(KeyValues& out, std::string& why) const = 0;
};

}  // namespace OrvixSDK::Module::RemoteConfig
