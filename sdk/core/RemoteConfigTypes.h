#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvixSDK::Module::RemoteConfig {

// Where the current values come from.
enum class RemoteConfigStatus : int32_t { NotInitialized = 0, Defaults = 1, Remotes = 2, Cached = 3 };
std::string_view RemoteConfigStatusName(RemoteConfigStatus status);

// Why a remote config fetch or activation failed.
enum class ErrorType : int32_t {
    FetchFailed = 0,
    FetchPending = 1,
    ActivationFailed = 2,
    Cancelled = 3,
    Timeout = 4,
    Other = 5
};
std::string_view ErrorTypeName(ErrorType type);

// A failed fetch or activation: its kind and the provider's text.
struct RemoteConfigError {
    ErrorType Type = ErrorType::Other;
    std::string Log;
};

// One remote value. It keeps the text it was built from; the typed reads parse that text and
// never throw (a text that does not parse reads as the type's zero value).
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string value) : _value(std::move(value)) {}

    const std::string& Value() const { return _value; }
    const std::string& StringValue() const { return _value; }
    // True only for the word "true" in any letter case, blanks around it allowed.
    bool BoolValue() const;
    int32_t IntValue() const;
    int64_t LongValue() const;
    // A decimal comma reads as a point ("1,5" is 1.5).
    float FloatValue() const;
    double DoubleValue() const;
    // Base64; malformed text logs an error and gives an empty array.
    std::vector<uint8_t> BytesValue() const;

    // The strict forms the record filler uses: none when the text is not a value of the type.
    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<int64_t> ParseInteger(std::string_view text);  // any number style, integral
    static std::optional<double> ParseNumber(std::string_view text);    // any number style
    static std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

    friend bool operator==(const ConfigValue& a, const ConfigValue& b) { return a._value == b._value; }

private:
    std::string _value;
};

// Remote config values by key.
using KeyValues = std::map<std::string, ConfigValue, std::less<>>;

}  // namespace OrvixSDK::Module::RemoteConfig
