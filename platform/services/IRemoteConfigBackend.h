#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The outside remote-config service's answers, with the numbers it gives them.
enum class RemoteFetchStatus : int32_t { Success = 0, Failure = 1, Pending = 2 };
enum class RemoteFetchFailureReason : int32_t { Invalid = 0, Throttled = 1, Error = 2 };
enum class RemoteDependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* RemoteDependencyStatusName(RemoteDependencyStatus status);

// How an asynchronous call ended.
enum class RemoteTaskEnd { Completed, Faulted, Cancelled };

struct RemoteConfigInfo {
    // Unix time of the last successful fetch in milliseconds; 0 (the epoch) before any.
    int64_t FetchTimeMs = 0;
    RemoteFetchStatus LastFetchStatus = RemoteFetchStatus::Success;
    RemoteFetchFailureReason LastFetchFailureReason = RemoteFetchFailureReason::Invalid;
};

// The remote-config SDK (Firebase Remote Config's calls). Every callback arrives on a later
// frame, on the main thread. It keeps the last activated values across launches, like the real
// one, so a launch without network starts from them.
class IRemoteConfigBackend {
public:
    using Done = std::function<void(RemoteTaskEnd end, const std::string& error)>;

    virtual ~IRemoteConfigBackend() = default;
    virtual void CheckDependencies(std::function<void(RemoteTaskEnd, RemoteDependencyStatus)> done) = 0;
    virtual void SetDefaults(std::map<std::string, std::string> defaults, Done done) = 0;
    // Goes to the server unless the activated values are younger than the expiration.
    virtual void Fetch(int64_t cacheExpirationSeconds, Done done) = 0;
    // Makes the last fetched values the active ones; `changed` tells whether any value changed.
    virtual void Activate(std::function<void(RemoteTaskEnd, bool changed, const std::string& error)> done) = 0;
    virtual RemoteConfigInfo Info() const = 0;
    // Every key with a value: the activated ones and the defaults.
    virtual std::vector<std::string> Keys() const = 0;
    // The activated value, else the default; none for a key without either.
    virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
    virtual std::map<std::string, std::string> AllValues() const = 0;
    // Real-time updates: the listener gets the changed keys, or an error text. Empty removes it.
    virtual void SetConfigUpdateListener(
        std::function<void(const std::vector<std::string>& keys, const std::string& error)> listener) = 0;
};

// The current world's backend (the simulation in this build).
IRemoteConfigBackend& CurrentRemoteConfigBackend();

}  // namespace Platform
