#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Event.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// When a deep link arrived: with the install, at launch, or while the app was running.
enum class DeepLinkType : int32_t { Install = 0, Startup = 1, Foreground = 2 };

// "Install", "Startup", "Foreground".
std::string_view DeepLinkTypeName(DeepLinkType type);

// A link's values by key, in the order they were set. Values are JSON values: texts for query
// parameters, anything for data that outside services deliver.
using DeepLinkDataMap = nlohmann::ordered_json::object_t;

// The data of one deep link. Activated is raised when the link arrives, Updated when an outside
// service later adds to it.
class IDeepLinkData {
public:
    virtual ~IDeepLinkData() = default;

    virtual DeepLinkType Type() const = 0;
    virtual bool IsActivated() const = 0;
    virtual const DeepLinkDataMap& Data() const = 0;
    virtual SdkEvent<const IDeepLinkData&>& Activated() = 0;
    virtual SdkEvent<const IDeepLinkData&>& Updated() = 0;
    // Drops every subscriber and the data.
    virtual void Dispose() = 0;

    // The value under the key; a null value when there is none.
    const nlohmann::ordered_json& operator[](const std::string& key) const;

    // True, with the value, when the key holds a value of type T: bool for true/false, an
    // integer type for a whole number inside its range, a floating type for any number,
    // std::string for a text; other types as the JSON library reads them.
    template <class T>
    bool TryGetTypedValue(const std::string& key, T& value) const;
};

// Deep-link data that its service fills in as the link is read.
class MutableDeepLinkData : public virtual IDeepLinkData {
public:
    explicit MutableDeepLinkData(DeepLinkType type) : _type(type) {}

    DeepLinkType Type() const override { return _type; }
    bool IsActivated() const override { return _isActivated; }
    const DeepLinkDataMap& Data() const override { return _data; }
    SdkEvent<const IDeepLinkData&>& Activated() override { return _activated; }
    SdkEvent<const IDeepLinkData&>& Updated() override { return _updated; }
    void Dispose() override;

    void SetData(DeepLinkDataMap data) { _data = std::move(data); }
    // Sets the data ordered by key, ignoring the case of ASCII letters (ties in byte order).
    void SetAndSortData(DeepLinkDataMap data);
    virtual void ClearData() { _data.clear(); }
    // Marks the data activated and raises Activated (again for every new link).
    virtual void InvokeActivated();
    virtual void InvokeUpdated();

private:
    DeepLinkType _type;
    bool _isActivated = false;
    DeepLinkDataMap _data;
    SdkEvent<const IDeepLinkData&> _activated;
    SdkEvent<const IDeepLinkData&> _updated;
};

// A source of deep links over a data interface T (derived from IDeepLinkData).
template <class T>
class IDeepLinkService {
public:
    virtual ~IDeepLinkService() = default;
    virtual SdkEvent<const T&>& DeepLinkDataUpdated() = 0;
    virtual SdkEvent<const T&>& DeepLinkDataActivated() = 0;
    virtual const T& StartupDeepLinkData() const = 0;
    virtual const T& LastForegroundDeepLinkData() const = 0;
    // The data of that type; null for a type this service does not keep.
    virtual const T* GetDeepLinkData(DeepLinkType type) const = 0;
    // Starts passing the data's activations and updates on as the service's events (once).
    virtual void Initialise() = 0;
};

// The common base: keeps the startup and last-foreground data (of the concrete type TData) and
// raises the service's events when they are activated or updated.
template <class T, class TData>
class AbstractDeepLinkService : public IDeepLinkService<T> {
    static_assert(std::is_base_of_v<T, TData> && std::is_base_of_v<MutableDeepLinkData, TData>,
                  "the data type must be a mutable data of the service's interface");

public:
    SdkEvent<const T&>& DeepLinkDataUpdated() override { return _updated; }
    SdkEvent<const T&>& DeepLinkDataActivated() override { return _activated; }
    const T& StartupDeepLinkData() const override { return _startup; }
    const T& LastForegroundDeepLinkData() const override { return _lastForeground; }
    const T* GetDeepLinkData(DeepLinkType type) const override {
        switch (type) {
            case DeepLinkType::Startup:
                return &_startup;
            case DeepLinkType::Foreground:
                return &_lastForeground;
            default:
                return nullptr;
        }
    }
    void Initialise() override {
        if (_isInitialised) return;
        _isInitialised = true;
        Forward(_startup);
        Forward(_lastForeground);
    }
    bool IsInitialised() const { return _isInitialised; }
    // Stops the forwarding and drops the service's subscribers.
    virtual void Dispose() {
        _subscriptions.clear();
        _activated.Clear();
        _updated.Clear();
    }

protected:
    TData& MutableStartupData() { return _startup; }
    TData& MutableLastForegroundData() { return _lastForeground; }
    // The handlers every activation and update goes through; subclasses may add to them.
    virtual void OnDeepLinkDataActivated(const TData& data) { _activated.Invoke(data); }
    virtual void OnDeepLinkDataUpdated(const TData& data) { _updated.Invoke(data); }
    // Passes a further data object's activations and updates to the handlers above.
    void Forward(TData& data) {
        _subscriptions.push_back(data.Activated().Subscribe(
            [this, &data](const IDeepLinkData&) { OnDeepLinkDataActivated(data); }));
        _subscriptions.push_back(
            data.Updated().Subscribe([this, &data](const IDeepLinkData&) { OnDeepLinkDataUpdated(data); }));
    }

private:
    SdkEvent<const T&> _activated;
    SdkEvent<const T&> _updated;
    TData _startup{DeepLinkType::Startup};
    TData _lastForeground{DeepLinkType::Foreground};
    bool _isInitialised = false;
    std::vector<Engine::Subscription> _subscriptions;
};

// ---------------------------------------------------------------- templates

template <class T>
bool IDeepLinkData::TryGetTypedValue(const std::string& key, T& value) const {
    const DeepLinkDataMap& data = Data();
    auto it = data.find(key);
    if (it == data.end()) return false;
    const nlohmann::ordered_json& v = it->second;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        value = v.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            const auto n = v.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            value = static_cast<T>(n);
            return true;
        }
        if (!v.is_number_integer()) return false;
        const auto n = v.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
        } else {
            if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<T>::max()) return false;
        }
        value = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return false;
        value = v.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        value = v.get<std::string>();
        return true;
    } else {
        try {
            value = v.get<T>();
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }
}

}  // namespace OrvixSDK
