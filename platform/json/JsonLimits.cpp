/*
 * Guards the parsing of JSON text with a cheap scan for size and nesting. ParseBoundedJson runs
 * the scan first and calls the parser only when it finds no problem, so both kinds of failure end
 * in a discarded value.
 */
#include "platform/json/JsonLimits.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return fmt::format("{} bytes, more than the {} allowed", text.size(), limits.maxBytes);
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character cannot end the string: in "a\"[" the inner quote is skipped and
            // the bracket stays text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With a limit of 64, the 64th open bracket passes and the 65th fails. Bracket
                // kinds are not matched here; the parser rejects a mismatch.
                if (++depth > limits.maxDepth)
                    return fmt::format("nested deeper than {} levels", limits.maxDepth);
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return {};
}

template <class Json>
Json ParseBoundedJson(std::string_view text, std::string* why, const JsonLimits& limits) {
    std::string problem = CheckJsonLimits(text, limits);
    if (problem.empty()) {
        Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!doc.is_discarded()) return doc;
        problem = "not valid JSON";
    }
    // Written on failure only; after a success the caller's string keeps its old content.
    if (why) *why = std::move(problem);
    return Json(nlohmann::json::value_t::discarded);
}

// The template's body is in this source file, so another JSON type needs its own instantiation
// here.
template nlohmann::json ParseBoundedJson<nlohmann::json>(std::string_view, std::string*, const JsonLimits&);
template nlohmann::ordered_json ParseBoundedJson<nlohmann::ordered_json>(std::string_view, std::string*,
                                                                         const JsonLimits&);

}  // namespace Engine
