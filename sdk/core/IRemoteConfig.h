#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/TypeName.h"
#include "sdk/core/RemoteConfigTypes.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK::Module::RemoteConfig {

// An enumeration read from a remote text: a member name through an ADL function
// `bool TryParseEnum(std::string_view, E&)` when the enumeration has one, else its number.
template <class E>
std::optional<E> ParseRemoteEnum(std::string_view text) {
    static_assert(std::is_enum_v<E>);
    E value{};
    if constexpr (requires { TryParseEnum(text, value); }) {
        if (TryParseEnum(text, value)) return value;
    }
    auto n = ConfigValue::ParseInteger(text);
    if (!n || *n < static_cast<int64_t>(std::numeric_limits<std::underlying_type_t<E>>::min()) ||
        *n > static_cast<int64_t>(std::numeric_limits<std::underlying_type_t<E>>::max()))
        return std::nullopt;
    return static_cast<E>(*n);
}

// Typed reads of remote config values by key.
class IValuesGetter {
public:
    virtual ~IValuesGetter() = default;
    virtual bool GetBool(std::string_view key) = 0;
    virtual std::string GetString(std::string_view key) = 0;
    virtual int32_t GetInt(std::string_view key) = 0;
    virtual int64_t GetLong(std::string_view key) = 0;
    virtual float GetFloat(std::string_view key) = 0;
    virtual double GetDouble(std::string_view key) = 0;
    virtual std::vector<uint8_t> GetBytes(std::string_view key) = 0;
    // Case-sensitive parse of the string value; none when it is no member.
    template <class E>
    std::optional<E> GetEnum(std::string_view key) {
        return ParseRemoteEnum<E>(GetString(key));
    }
};

// Every remote config key with its value.
class IValuesCollector {
public:
    virtual ~IValuesCollector() = default;
    virtual KeyValues GetAllKeyValues() = 0;
};

// Where the remote config values come from now (none yet, defaults, remotes, cache) and its changes.
class IRemoteConfigStatus {
public:
    virtual ~IRemoteConfigStatus() = default;
    virtual RemoteConfigStatus Status() const = 0;
    virtual SdkEvent<RemoteConfigStatus>& StatusChanged() = 0;
};

// The values in use and where they come from. A locked cache keeps both through later fetches
// until it is unlocked.
class RemotesCache {
public:
    RemoteConfigStatus Status() const { return _status; }
    bool IsLocked() const { return _isLocked; }
    const KeyValues& GetKeyValues() const { return _keyValues; }
    void SaveCache(RemoteConfigStatus status, KeyValues data) {
        if (_isLocked) return;
        _status = status;
        _keyValues = std::move(data);
    }
    void SetLock(bool locked) { _isLocked = locked; }

private:
    RemoteConfigStatus _status = RemoteConfigStatus::NotInitialized;
    bool _isLocked = false;
    KeyValues _keyValues;
};

// The remote configuration as other modules see it (bound as IRemoteConfig).
class IRemoteConfig : public IValuesGetter, public IValuesCollector, public IRemoteConfigStatus {
public:
    virtual bool IsServiceInitialized() const = 0;
    virtual bool IsFullyInitialized() const = 0;
    virtual const RemotesCache& Cache() const = 0;
    virtual void Initialize() = 0;
    virtual IRemoteConfig& StopFetch() = 0;
    virtual IRemoteConfig& LockStatus() = 0;
    virtual IRemoteConfig& UpdateCache() = 0;
    virtual void CheckForUpdates() = 0;
    virtual void LogAllKeyValues() = 0;
    virtual void InvokeOnFullyInitialized(std::function<void(RemoteConfigStatus)> action) = 0;
    virtual void InvokeOnFullyInitialized(std::function<void()> action) = 0;
    virtual void InvokeOnServiceInitialized(std::function<void()> action) = 0;
    virtual SdkEvent<const RemoteConfigError&>& Error() = 0;
    virtual SdkEvent<>& ServiceInitialized() = 0;
    virtual SdkEvent<>& FullyInitialized() = 0;
    // The provider's label, for the unsupported-type error of GetValue.
    virtual std::string_view RemoteConfigLabel() const = 0;

    // The getter chosen by T (enumeration, text, int, bool, float, double, long, bytes); any other
    // T throws std::invalid_argument, as does an enumeration text that is no member.
    template <class T>
    T GetValue(std::string_view key) {
        if constexpr (std::is_enum_v<T>) {
            auto v = GetEnum<T>(key);
            if (!v) throw std::invalid_argument(std::string(RemoteConfigLabel()) + " cannot parse " + std::string(key));
            return *v;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return GetString(key);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return GetInt(key);
        } else if constexpr (std::is_same_v<T, bool>) {
            return GetBool(key);
        } else if constexpr (std::is_same_v<T, float>) {
            return GetFloat(key);
        } else if constexpr (std::is_same_v<T, double>) {
            return GetDouble(key);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return GetLong(key);
        } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
            return GetBytes(key);
        } else {
            throw std::invalid_argument(std::string(RemoteConfigLabel()) + " Couldn't find Value for type " +
                                        Engine::TypeName<T>() + " with key " + std::string(key) +
                                        ". Please use supported types listed in OrvixSdk documentation.");
        }
    }
};

// Pushes remote values into settings; run on every refresh of the values.
class IRemoteConfigSettingsApplier {
public:
    virtual ~IRemoteConfigSettingsApplier() = default;
    virtual void ApplyCurrentPlatformOverrides() = 0;
};

}  // namespace OrvixSDK::Module::RemoteConfig
