#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/engine/TypeName.h"
#include "sdk/core/IRemoteConfig.h"
#include "sdk/core/ServiceLocator.h"

namespace OrvixSDK::Module::RemoteConfig {

// The remote key of a field when it is not the field's name. No key (the default) falls back
// to the field name; an empty key is used as it is.
struct RemoteKeyOverride {
    const char* Key = nullptr;
};
// On a record: a permanent record (the default) is filled from the defaults and from the first
// provider values only.
struct RemoteConfigDataAttribute {
    bool IsPermanent = true;
};
// Marks a text field whose value must be well-formed JSON (within the bounded reader's limits).
struct RemoteJson {};

// One remotely filled field of a record: its name, the member, and its remote key.
template <class T, class M>
struct RemoteFieldDef {
    const char* name;
    M T::*member;
    RemoteKeyOverride keyOverride{};
    bool json = false;
    std::string_view Key() const { return keyOverride.Key ? std::string_view(keyOverride.Key) : name; }
};

template <class T, class M>
// A remotely filled field; the second form marks a text field that must hold JSON.
constexpr RemoteFieldDef<T, M> RemoteField(const char* name, M T::*member, RemoteKeyOverride key = {}) {
    return {name, member, key, false};
}
template <class T>
constexpr RemoteFieldDef<T, std::string> RemoteField(const char* name, std::string T::*member,
                                                      RemoteKeyOverride key, RemoteJson) {
    return {name, member, key, true};
}

// A record lists its fields once, in its own header, next to its permanence:
//
//     class PerformanceAnalyticsRemotes final : public AbstractRemoteData<PerformanceAnalyticsRemotes> {
//     public:
//         static constexpr RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = true};
//         bool FPSAnalyticsOn = true;
//         static constexpr auto RemoteFields() {
//             return std::tuple{RemoteField("FPSAnalyticsOn", &PerformanceAnalyticsRemotes::FPSAnalyticsOn)};
//         }
//     };
//
// Fields of types the filler does not read (arrays) may be listed; they are left alone.

// Where the filler takes values from: the map, and for keys missing from it either nothing (the
// field stays) or the typed getter (the provider's answer).
struct RemoteFillSource {
    const KeyValues* values = nullptr;
    IValuesGetter* missing = nullptr;
    // "Error during {0} update on field {1}: {2}" at installation, with two blanks before "on"
    // at run time.
    bool runtime = false;
};

// Remote values longer than this are refused (a record field is a setting, not a payload).
inline constexpr size_t kMaxRemoteValueBytes = 64 * 1024;

namespace Detail {
void ReportFieldError(const RemoteFillSource& source, std::string_view type, std::string_view field,
                      std::string_view why);
// Empty when the text is acceptable JSON, else why not.
std::string CheckRemoteJson(std::string_view text);

template <class M>
constexpr bool kFillable = std::is_same_v<M, std::string> || std::is_same_v<M, bool> ||
                           std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
                           std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_enum_v<M>;

// Parses a text into the field; empty on success, else why it was refused (the field stays).
template <class M>
std::string ParseInto(std::string_view text, bool json, M& out) {
    if (text.size() > kMaxRemoteValueBytes)
        return "a value of " + std::to_string(text.size()) + " bytes is longer than " +
               std::to_string(kMaxRemoteValueBytes);
    if constexpr (std::is_same_v<M, std::string>) {
        if (json)
            if (std::string why = CheckRemoteJson(text); !why.empty()) return why;
        out.assign(text);
    } else if constexpr (std::is_same_v<M, bool>) {
        auto v = ConfigValue::ParseBool(text);
        if (!v) return "'" + std::string(text) + "' is not a bool";
        out = *v;
    } else if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t>) {
        auto v = ConfigValue::ParseInteger(text);
        if (!v || *v < std::numeric_limits<M>::min() || *v > std::numeric_limits<M>::max())
            return "'" + std::string(text) + "' is not a " + (sizeof(M) == 4 ? "32" : "64") + "-bit integer";
        out = static_cast<M>(*v);
    } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
        std::string t(text);
        for (char& c : t)
            if (c == ',') c = '.';
        auto v = ConfigValue::ParseNumber(t);
        if (!v || (std::is_same_v<M, float> && std::fabs(*v) > std::numeric_limits<float>::max()))
            return "'" + std::string(text) + "' is not a number";
        out = static_cast<M>(*v);
    } else if constexpr (std::is_enum_v<M>) {
        auto v = ParseRemoteEnum<M>(text);
        if (!v) return "'" + std::string(text) + "' is not a member of " + Engine::TypeName<M>();
        out = *v;
    }
    return {};
}

template <class M>
void ReadMissing(IValuesGetter& getter, std::string_view key, M& out, std::string& why) {
    if constexpr (std::is_same_v<M, std::string>) out = getter.GetString(key);
    else if constexpr (std::is_same_v<M, bool>) out = getter.GetBool(key);
    else if constexpr (std::is_same_v<M, int32_t>) out = getter.GetInt(key);
    else if constexpr (std::is_same_v<M, int64_t>) out = getter.GetLong(key);
    else if constexpr (std::is_same_v<M, float>) out = getter.GetFloat(key);
    else if constexpr (std::is_same_v<M, double>) out = getter.GetDouble(key);
    else if constexpr (std::is_enum_v<M>) {
        auto v = getter.GetEnum<M>(key);
        if (!v) why = "the provider has no member of " + Engine::TypeName<M>() + " for " + std::string(key);
        else out = *v;
    }
}

template <class T, class M>
void FillField(T& record, const RemoteFieldDef<T, M>& f, const RemoteFillSource& source) {
    if constexpr (kFillable<M>) {
        const std::string_view key = f.Key();
        std::string why;
        try {
            auto it = source.values ? source.values->find(key) : KeyValues::const_iterator{};
            if (source.values && it != source.values->end()) {
                why = ParseInto(it->second.StringValue(), f.json, record.*(f.member));
            } else if (source.missing) {
                M value = record.*(f.member);
                ReadMissing(*source.missing, key, value, why);
                if (why.empty() && f.json && std::is_same_v<M, std::string>)
                    if constexpr (std::is_same_v<M, std::string>) why = CheckRemoteJson(value);
                if (why.empty()) record.*(f.member) = std::move(value);
            }
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (!why.empty()) ReportFieldError(source, Engine::TypeName<T>(), f.name, why);
    }
}
}  // namespace Detail

// A record filled from remote values (bound as itself and as IRemoteConfigData).
class IRemoteConfigData {
public:
    virtual ~IRemoteConfigData() = default;
    virtual bool IsPermanent() const = 0;
    virtual const std::string& DataTypeName() const = 0;
    // Walks the record's field list; a field whose value is refused keeps its value (logged).
    virtual void Fill(const RemoteFillSource& source) = 0;
    virtual void UpdateNotify() = 0;
};

template <class T>
// Base of a remotely filled record T: raises Updated with the record after every fill.
class AbstractRemoteData : public IRemoteConfigData {
public:
    using Interfaces = TypeList<IRemoteConfigData>;

    SdkEvent<T&>& Updated() { return _updated; }
    void UpdateNotify() override { _updated.Invoke(static_cast<T&>(*this)); }
    bool IsPermanent() const override {
        if constexpr (requires { T::RemoteConfigData.IsPermanent; }) return T::RemoteConfigData.IsPermanent;
        return true;
    }
    const std::string& DataTypeName() const override { return Engine::TypeName<T>(); }
    void Fill(const RemoteFillSource& source) override {
        T& self = static_cast<T&>(*this);
        std::apply([&](const auto&... f) { (Detail::FillField(self, f, source), ...); }, T::RemoteFields());
    }

    // Creates the record and makes it resolvable as T and as IRemoteConfigData.
    static std::shared_ptr<T> RegisterInstance(IServiceLocator& locator) {
        auto instance = std::make_shared<T>();
        locator.Bind<T>().FromInstance(instance);
        return instance;
    }

private:
    SdkEvent<T&> _updated;
};

// The remote data types by name, for the "RemoteDataTypes" text resource: C++ cannot find a
// type by its name, so each record registers itself under its name once per process.
class RemoteDataTypes {
public:
    using RegisterFn = std::function<void(IServiceLocator&)>;

    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<AbstractRemoteData<T>, T>,
                      "a remote data type derives from AbstractRemoteData<T>");
        RegisterErased(std::move(name), [](IServiceLocator& l) { T::RegisterInstance(l); });
    }
    static void RegisterErased(std::string name, RegisterFn fn);
    // The registration of that name; null when no type has it.
    static const RegisterFn* Find(std::string_view name);
    // The names in a resource text: split on carriage returns and line feeds, empty lines dropped.
    static std::vector<std::string> ParseList(std::string_view text);
};

}  // namespace OrvixSDK::Module::RemoteConfig
