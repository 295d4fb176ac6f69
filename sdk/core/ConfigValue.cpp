/*
 * Converts the text of a remote configuration value to a bool, integer, floating-point number or
 * bytes, and names the status and error enums. The static parsers return an empty optional when
 * the text does not fit. The value getters call them and put false, 0 or an empty array in its
 * place. Integers try an exact 64-bit parse first and fall back to the more lenient number parser,
 * which the floating-point getters also use.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "sdk/core/Logger.h"
#include "sdk/core/RemoteConfigTypes.h"

namespace OrvixSDK::Module::RemoteConfig {

std::string_view RemoteConfigStatusName(RemoteConfigStatus status) {
    switch (status) {
        case RemoteConfigStatus::NotInitialized: return "NotInitialized";
        case RemoteConfigStatus::Defaults: return "Defaults";
        case RemoteConfigStatus::Remotes: return "Remotes";
        case RemoteConfigStatus::Cached: return "Cached";
    }
    return "Unknown";
}

std::string_view ErrorTypeName(ErrorType type) {
    switch (type) {
        case ErrorType::FetchFailed: return "FetchFailed";
        case ErrorType::FetchPending: return "FetchPending";
        case ErrorType::ActivationFailed: return "ActivationFailed";
        case ErrorType::Cancelled: return "Cancelled";
        case ErrorType::Timeout: return "Timeout";
        case ErrorType::Other: return "Other";
    }
    return "Other";
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

constexpr std::string_view kCurrency = "\xC2\xA4";  // the invariant culture's currency sign

bool StripPrefix(std::string_view& s, std::string_view p) {
    if (s.substr(0, p.size()) != p) return false;
    s.remove_prefix(p.size());
    return true;
}
// The size check comes first because the unsigned subtraction would wrap around for a text shorter
// than the suffix.
bool StripSuffix(std::string_view& s, std::string_view p) {
    if (s.size() < p.size() || s.substr(s.size() - p.size()) != p) return false;
    s.remove_suffix(p.size());
    return true;
}
}  // namespace

std::optional<bool> ConfigValue::ParseBool(std::string_view text) {
    text = Trim(text);
    // Lowers only ASCII letters of the text, so `word` itself must be given in lower case. "TRUE"
    // matches, while "1" is no bool at all.
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true")) return true;
    if (equalsNoCase("false")) return false;
    return std::nullopt;
}

// Signs in front or behind, parentheses for a negative number, the currency sign, blanks,
// thousands separators (commas) in the whole part, a decimal point and an exponent.
std::optional<double> ConfigValue::ParseNumber(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = Trim(s.substr(1, s.size() - 2));
    }
    bool signSeen = false;
    // Takes at most one sign over all the calls below. In "-5-" the first minus is consumed, the
    // second stays in the text and the character loop rejects it.
    auto takeSign = [&](bool front) {
        if (s.empty() || signSeen) return;
        char c = front ? s.front() : s.back();
        if (c != '+' && c != '-') return;
        if (c == '-') negative = !negative;
        signSeen = true;
        s = front ? s.substr(1) : s.substr(0, s.size() - 1);
        s = Trim(s);
    };
    takeSign(true);
    if (StripPrefix(s, kCurrency)) s = Trim(s);
    // Tried again because the sign may stand on either side of the currency sign; this does
    // nothing if the first call already took one.
    takeSign(true);
    if (StripSuffix(s, kCurrency)) s = Trim(s);
    takeSign(false);
    // Nothing is left when the text was only a sign or a currency sign.
    if (s.empty() || s.size() > 400) return std::nullopt;
    std::string digits;
    digits.reserve(s.size());
    bool inWhole = true;
    for (char c : s) {
        // Commas are dropped without checking group sizes: "1,234.5" becomes "1234.5". After a
        // decimal point or exponent a comma is no longer skipped and makes the text invalid.
        if (c == ',' && inWhole) continue;
        if (c == '.' || c == 'e' || c == 'E') inWhole = false;
        // A sign inside the number is accepted only right after the exponent letter, as in "1e-3".
        // The loop checks characters, not structure, so "1.2.3" gets through it.
        const bool ok = (c >= '0' && c <= '9') || c == '.' || ((c == 'e' || c == 'E')) ||
                        ((c == '+' || c == '-') && !digits.empty() &&
                         (digits.back() == 'e' || digits.back() == 'E'));
        if (!ok) return std::nullopt;
        digits += c;
    }
    if (digits.empty() || digits.front() == 'e' || digits.front() == 'E') return std::nullopt;
    double value = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed: for "1.2.3" the parse stops at the second point and the
    // result is rejected. Overflow such as "1e999" fails here too.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int64_t> ConfigValue::ParseInteger(std::string_view text) {
    // Plain digits first, so 64-bit values beyond a double's precision stay exact.
    std::string_view t = Trim(text);
    int64_t exact = 0;
    if (!t.empty()) {
        // std::from_chars accepts a leading minus but no plus, so the plus is skipped.
        // "9007199254740993" (2^53 + 1) stays exact here, where a double would round it to an even
        // neighbour.
        auto r = std::from_chars(t.data() + (t.front() == '+' ? 1 : 0), t.data() + t.size(), exact);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return exact;
    }
    auto d = ParseNumber(text);
    // Accepts whole numbers in other notations: "1e3" gives 1000, "2.5" gives nothing. The upper
    // bound is exclusive because 2^63 does not fit in int64_t, and converting it would be
    // undefined behaviour.
    if (!d || *d != std::trunc(*d) || !(*d >= -0x1p63 && *d < 0x1p63)) return std::nullopt;
    return static_cast<int64_t>(*d);
}

bool ConfigValue::BoolValue() const { return ParseBool(_value).value_or(false); }

int32_t ConfigValue::IntValue() const {
    auto v = ParseInteger(_value);
    // Out of range gives 0 rather than the nearest limit, so "3000000000" reads as 0.
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(*v);
}

int64_t ConfigValue::LongValue() const { return ParseInteger(_value).value_or(0); }

double ConfigValue::DoubleValue() const {
    if (_value.empty()) return 0;
    std::string text = _value;
    // Makes a comma a decimal point before parsing: "1,5" gives 1.5, whereas ParseNumber on the
    // original text would drop the comma and give 15.
    for (char& c : text)
        if (c == ',') c = '.';
    return ParseNumber(text).value_or(0);
}

float ConfigValue::FloatValue() const {
    const double d = DoubleValue();
    // Checked before narrowing, since a double such as 1e39 has no finite float value; it gives 0.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return 0;
    return static_cast<float>(d);
}

std::optional<std::vector<uint8_t>> ConfigValue::DecodeBase64(std::string_view text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) clean += c;
    // Counted after blanks are removed, so line breaks inside the text do no harm, but missing
    // padding is an error. Empty text passes and yields an empty array, not a failure.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[i + static_cast<size_t>(k)];
            // Padding is accepted only as the third or fourth character of the last group. Once
            // one '=' is seen, a different character after it fails the check below, as in "QQ=A".
            if (c == '=' && i + 4 == clean.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;
            v[k] = sextet(c);
            if (v[k] < 0) return std::nullopt;
        }
        // Four 6-bit values make 24 bits, hence three bytes, less one for each '='. "QQ==" gives
        // 16, 16, 0, 0, so n is 0x410000 and the single byte 0x41 is written.
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

std::vector<uint8_t> ConfigValue::BytesValue() const {
    // An empty value returns before decoding and logs nothing; only malformed text reaches the
    // error below.
    if (_value.empty()) return {};
    if (auto bytes = DecodeBase64(_value)) return std::move(*bytes);
    SdkLog().LogError("\"" + _value + "\" cannot be parsed to BytesArray, returning empty array");
    return {};
}

}  // namespace OrvixSDK::Module::RemoteConfig
