#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// Bounds on JSON text that comes from outside the program (saved data, assets, scripts,
// knobs). nlohmann's parser itself is iterative, but copying and destroying a parsed value
// recurses once per nesting level, so text nested tens of thousands deep would overflow the
// stack long after it parsed. Every reader of outside JSON checks the text first.
struct JsonLimits {
    size_t maxBytes = size_t{16} << 20;  // 16 MiB
    int maxDepth = 64;                   // objects and arrays inside each other
};

// Empty when `text` keeps within `limits`; otherwise why not ("nested deeper than 64 levels").
// Scans once without allocating; only brackets outside strings count.
std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits = {});

// Parses outside JSON without throwing. A discarded value means the text is not JSON or breaks
// the limits; `why` (when given) then says which. Built for nlohmann::json and
// nlohmann::ordered_json (JsonLimits.cpp); the caller includes <nlohmann/json.hpp> to use the value.
template <class Json = nlohmann::json>
Json ParseBoundedJson(std::string_view text, std::string* why = nullptr, const JsonLimits& limits = {});

}  // namespace Engine
