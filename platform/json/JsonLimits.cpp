#include "platform/json/JsonLimits.h"

#include <fmt/format.h>

namespace Engine {

std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return fmt::format("{} bytes, more than the {} allowed", text.size(), limits.maxBytes);
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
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

}  // namespace Engine
