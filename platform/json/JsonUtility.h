#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/json/JsonField.h"
#include "platform/json/JsonLimits.h"

namespace Engine {

using OrderedJson = nlohmann::ordered_json;

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The double that prints as the shortest decimal reading back as this float: JSON numbers
// are doubles, and storing the float's own binary value would print "0.10000000149011612"
// for 0.1f. Reading that double and narrowing it gives the same float again; for the rare
// float where the double rounding of decimal -> double -> float lands on a neighbour
// (7.038531e-26 is one), the exact value is stored instead.
inline double FloatToJsonDouble(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    const double shortest = std::strtod(buf, nullptr);
    return static_cast<float>(shortest) == f ? shortest : static_cast<double>(f);
}

template <class T>
OrderedJson Write(const T& value);

template <class T>
OrderedJson WriteRecord(const T& record) {
    OrderedJson obj = OrderedJson::object();
    std::apply([&](const auto&... f) { ((obj[f.name] = Write(record.*(f.member))), ...); },
               JsonAccess::Fields<T>());
    return obj;
}

template <class T>
OrderedJson Write(const T& value) {
    if constexpr (JsonRecord<T>) {
        return WriteRecord(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return OrderedJson(value);
    } else if constexpr (std::is_enum_v<T>) {
        return OrderedJson(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (kIsInteger<T>) {
        return OrderedJson(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return OrderedJson(FloatToJsonDouble(value));
    } else if constexpr (std::is_same_v<T, double>) {
        return OrderedJson(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return OrderedJson(value);
    } else if constexpr (IsVector<T>::value) {
        OrderedJson arr = OrderedJson::array();
        for (const auto& e : value) arr.push_back(Write<typename T::value_type>(e));
        return arr;
    } else {
        static_assert(sizeof(T) == 0, "type not supported by JsonUtility");
    }
}

template <class I>
bool ReadInteger(const OrderedJson& j, I& out) {
    if (j.is_number_float()) {
        // 6335.0 is the number 6335; 1.5 and values outside the type's range are not.
        const double d = j.get<double>();
        if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
              d <= static_cast<double>(std::numeric_limits<I>::max())) ||
            d != std::trunc(d))
            return false;
        // Limits of 64-bit types round up as doubles: 2^63 passes the check above.
        if constexpr (sizeof(I) >= sizeof(int64_t)) {
            if (d >= 0x1p63 && std::is_signed_v<I>) return false;
            if (d >= 0x1p64) return false;
        }
        out = static_cast<I>(d);
        return true;
    }
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (!std::in_range<I>(v)) return false;
        out = static_cast<I>(v);
        return true;
    }
    return false;
}

// What a strict read found: the path of the first field whose value has the wrong type or
// range ("GameInfo.CurrentLevelID", "PlayerInventory.PlayerItems[2].Amount"). A lenient read
// passes no report and keeps the field's value instead.
struct StrictReport {
    std::string field;
};

// Each Read leaves `out` as it was when the JSON value has the wrong type or range. With a
// report, a wrong value anywhere inside fails the whole read and the report names it.
template <class T>
bool Read(const OrderedJson& j, T& out, StrictReport* strict = nullptr);

// Puts `outer` in front of the path a nested read reported ("" when it found the fault itself).
inline void PrefixField(StrictReport* strict, std::string_view outer) {
    if (!strict) return;
    std::string inner = std::move(strict->field);
    strict->field.assign(outer);
    if (!inner.empty()) {
        if (inner.front() != '[') strict->field += '.';
        strict->field += inner;
    }
}

template <class T>
bool ReadRecord(const OrderedJson& j, T& record, StrictReport* strict = nullptr) {
    if (!j.is_object()) return false;
    bool ok = true;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (!ok) return;
                    auto it = j.find(f.name);
                    if (it == j.end() || Read(*it, record.*(f.member), strict) || !strict) return;
                    PrefixField(strict, f.name);
                    ok = false;
                }(),
                ...);
        },
        JsonAccess::Fields<T>());
    return ok;
}

template <class T>
bool Read(const OrderedJson& j, T& out, StrictReport* strict) {
    if constexpr (JsonRecord<T>) {
        return ReadRecord(j, out, strict);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> v{};
        if (!ReadInteger(j, v)) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (kIsInteger<T>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        // Doubles up to half a float step above FLT_MAX still round to FLT_MAX (its shortest
        // decimal "3.4028235e+38" is one of them); larger ones would be infinite.
        constexpr double kMax = std::numeric_limits<float>::max();
        constexpr double kLimit = kMax + 0x1p103;
        if (!(std::fabs(d) < kLimit)) return false;
        out = std::fabs(d) > kMax ? static_cast<float>(std::copysign(kMax, d)) : static_cast<float>(d);
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!j.is_number()) return false;
        out = j.get<double>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        // One element of the wrong type makes the whole field keep its value.
        if (!j.is_array()) return false;
        T items;
        items.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type item{};
            if (!Read(e, item, strict)) {
                PrefixField(strict, "[" + std::to_string(items.size()) + "]");
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "type not supported by JsonUtility");
    }
}

// Compact output has no white space; pretty output indents by 4 spaces. Invalid UTF-8 in a
// string is written as U+FFFD instead of throwing.
inline std::string Dump(const OrderedJson& j, bool prettyPrint) {
    return j.dump(prettyPrint ? 4 : -1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Parses without throwing; a discarded value means the text is not JSON or breaks the
// limits on outside JSON (see JsonLimits), and `why` (when given) says which.
inline OrderedJson Parse(std::string_view text, std::string* why = nullptr) {
    return ParseBoundedJson<OrderedJson>(text, why);
}

}  // namespace json_detail

// How a read treats a known key whose value has the wrong type or range (a string where a
// number belongs, null for a nested record, 3000000000 for a 32-bit field).
enum class JsonRead {
    Lenient,  // the field keeps its value and the rest of the text loads
    Strict,   // the read fails and its error names the field
};

// Serializer for plain records (see JsonField). Supported field types: bool, integers,
// float, double, std::string, enums (as integers), nested records and std::vector of any of
// these. Reading keeps the record's value for every missing key and ignores unknown keys, so
// older and newer texts load; a value of the wrong type is skipped or refused (JsonRead).
// An integer field accepts an integral number written as a float (6335.0). Only a JSON object
// is accepted at the top level.
class JsonUtility {
public:
    template <JsonRecord T>
    static std::string ToJson(const T& record, bool prettyPrint = false) {
        return json_detail::Dump(json_detail::WriteRecord(record), prettyPrint);
    }

    // Parses `text` into `out`: on success every declared field of `out` holds the text's
    // value or the record's default; on failure `out` is untouched and `error` (if given)
    // says why. Never throws.
    template <JsonRecord T>
    static bool TryFromJson(std::string_view text, T& out, std::string* error = nullptr,
                            JsonRead mode = JsonRead::Lenient) {
        T fresh{};
        if (!TryOverwrite(text, fresh, error, mode)) return false;
        std::apply([&](const auto&... f) { ((out.*(f.member) = std::move(fresh.*(f.member))), ...); },
                   JsonAccess::Fields<T>());
        return true;
    }

    // A record from `text`; a default record (and a logged error) when the text is not a
    // JSON object.
    template <JsonRecord T>
    static T FromJson(std::string_view text) {
        T record{};
        FromJsonOverwrite(text, record);
        return record;
    }

    // Overwrites the fields present in `text`, keeping the others. Logs an error and leaves
    // the record untouched when the text is not a JSON object.
    template <JsonRecord T>
    static bool FromJsonOverwrite(std::string_view text, T& record) {
        std::string error;
        if (TryOverwrite(text, record, &error)) return true;
        Debug::LogError("JsonUtility: " + error);
        return false;
    }

    // Sets every declared field back to the record's default; undeclared members stay.
    template <JsonRecord T>
    static void ResetFields(T& record) {
        T fresh{};
        std::apply([&](const auto&... f) { ((record.*(f.member) = std::move(fresh.*(f.member))), ...); },
                   JsonAccess::Fields<T>());
    }

private:
    template <class T>
    static bool TryOverwrite(std::string_view text, T& record, std::string* error,
                             JsonRead mode = JsonRead::Lenient) {
        std::string why;
        OrderedJson doc = json_detail::Parse(text, &why);
        if (doc.is_discarded()) {
            if (error) *error = "text is unusable: " + why;
            return false;
        }
        if (!doc.is_object()) {
            if (error) *error = std::string("expected a JSON object, got ") + doc.type_name();
            return false;
        }
        if (mode == JsonRead::Lenient) {
            json_detail::ReadRecord(doc, record);
            return true;
        }
        // A failed strict read leaves `record` partly filled; only TryFromJson asks for one,
        // and it reads into a fresh record that it drops on failure.
        json_detail::StrictReport report;
        if (json_detail::ReadRecord(doc, record, &report)) return true;
        if (error) *error = "\"" + report.field + "\" has a value of the wrong type or range";
        return false;
    }
};

}  // namespace Engine
