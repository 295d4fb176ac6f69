#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Engine::JsonText {

// Appends JSON text pieces to a buffer the caller reuses, so an event written the same way every
// time allocates nothing once the buffer has grown.

inline void AppendString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out.append(buf);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

inline void AppendInteger(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Shortest text that reads back as the same double, with a decimal point; not-a-number and the
// infinities (which JSON cannot carry) become null.
inline void AppendDouble(std::string& out, double v) {
    if (v != v || v > 1.7976931348623157e308 || v < -1.7976931348623157e308) {
        out.append("null");
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    out.append(text);
    if (text.find_first_of(".eE") == std::string_view::npos) out.append(".0");
}

inline void AppendBool(std::string& out, bool v) { out.append(v ? "true" : "false"); }

// Writes "," before every member but the first of an object or array.
struct Separator {
    bool first = true;
    void Next(std::string& out) {
        if (!first) out.push_back(',');
        first = false;
    }
};

}  // namespace Engine::JsonText
