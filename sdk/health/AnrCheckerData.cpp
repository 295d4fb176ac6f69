/*
 * Turns the JSON text of an ANR report into AnrCheckerData and renders its threads as one string.
 * Parse applies the size and depth limits first, then walks threads and frames through a Reader
 * that keeps the first error. That error stops the loops and rejects the whole report, so callers
 * get a complete object or null. GetStackTrace builds its text from the parsed threads on first
 * use and keeps it.
 */
#include "sdk/health/AnrCheckerData.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/JsonLimits.h"

namespace OrvixSDK::Module::Anr {
namespace {
using Json = nlohmann::json;

// A report is four levels deep; a megabyte of it is already far more than any stack needs.
constexpr Engine::JsonLimits kReportLimits{size_t{1} << 20, 16};

// Field access that records errors instead of throwing. An absent key and an explicit null are
// treated alike: the target keeps its default and no error is set.
struct Reader {
    std::string error;
    bool Ok() const { return error.empty(); }
    void Fail(std::string_view where, std::string_view what) {
        // Later failures are ignored, so the message names the first bad field.
        if (error.empty()) error = fmt::format("'{}' {}", where, what);
    }
    void String(const Json& o, const char* key, std::string& out, std::string_view where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return;
        if (!it->is_string()) return Fail(fmt::format("{}.{}", where, key), "is not a string");
        out = it->get<std::string>();
    }
    void Bool(const Json& o, const char* key, bool& out, std::string_view where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return;
        if (!it->is_boolean()) return Fail(fmt::format("{}.{}", where, key), "is not true or false");
        out = it->get<bool>();
    }
    void Int(const Json& o, const char* key, int& out, std::string_view where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return;
        // The parser stores non-negative whole numbers as unsigned and negative ones as signed,
        // hence two range checks. 42 passes the first and -1 the second; 2147483648 is too large
        // for the first and, being unsigned, is barred from the second, so it fails. 12.0 is a
        // floating-point value and fails too.
        if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
            out = static_cast<int>(it->get<uint64_t>());
        else if (it->is_number_integer() && !it->is_number_unsigned() &&
                 it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                 it->get<int64_t>() <= std::numeric_limits<int>::max())
            out = static_cast<int>(it->get<int64_t>());
        else
            Fail(fmt::format("{}.{}", where, key), "is not a whole number in range");
    }
    // Null means either nothing to read or a wrong type; only the second sets the error, so
    // callers skip the list and Parse checks Ok at the end.
    const Json* Array(const Json& o, const char* key, std::string_view where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            Fail(fmt::format("{}.{}", where, key), "is not a list");
            return nullptr;
        }
        return &*it;
    }
};
}  // namespace

std::shared_ptr<AnrCheckerData> AnrCheckerData::Parse(std::string_view text, std::string* error) {
    std::string why;
    const Json doc = Engine::ParseBoundedJson<Json>(text, &why, kReportLimits);
    auto fail = [&](std::string what) -> std::shared_ptr<AnrCheckerData> {
        // The caller may pass a null error pointer when it does not need the reason.
        if (error) *error = std::move(what);
        return nullptr;
    };
    if (doc.is_discarded()) return fail(why);
    if (!doc.is_object()) return fail("the report is not a JSON object");
    auto data = std::make_shared<AnrCheckerData>();
    Reader r;
    r.String(doc, "title", data->title, "report");
    r.String(doc, "device", data->device, "report");
    r.String(doc, "name", data->name, "report");
    if (const Json* threads = r.Array(doc, "callstacks", "report")) {
        data->callstacks.reserve(threads->size());
        for (size_t i = 0; i < threads->size() && r.Ok(); ++i) {
            const Json& t = (*threads)[i];
            const std::string where = fmt::format("callstacks[{}]", i);
            if (!t.is_object()) {
                r.Fail(where, "is not an object");
                break;
            }
            ThreadData thread;
            r.String(t, "name", thread.name, where);
            r.String(t, "state", thread.state, where);
            r.Bool(t, "supervised", thread.supervised, where);
            if (const Json* frames = r.Array(t, "stack", where)) {
                thread.stack.reserve(frames->size());
                for (size_t j = 0; j < frames->size() && r.Ok(); ++j) {
                    const Json& f = (*frames)[j];
                    // Paths build up by level, so a bad line number reads
                    // "'callstacks[0].stack[2].line' is not a whole number in range".
                    const std::string at = fmt::format("{}.stack[{}]", where, j);
                    if (!f.is_object()) {
                        r.Fail(at, "is not an object");
                        break;
                    }
                    StackTrace frame;
                    r.String(f, "func", frame.func, at);
                    r.String(f, "file", frame.file, at);
                    r.Int(f, "line", frame.line, at);
                    thread.stack.push_back(std::move(frame));
                }
            }
            data->callstacks.push_back(std::move(thread));
        }
    }
    // Threads read before the error are discarded with data; no partial report gets out.
    if (!r.Ok()) return fail(r.error);
    return data;
}

// Taken from the first thread, not from the report's own title field.
std::string AnrCheckerData::GetTitle() const {
    return callstacks.empty() ? std::string() : callstacks.front().name;
}

std::string AnrCheckerData::GetStackTrace() const {
    // The optional tells "not built" from "built but empty", so a report without threads is cached
    // too. Changes to callstacks after the first call do not show in the text.
    if (_stackTrace) return *_stackTrace;
    std::string out;
    for (const ThreadData& t : callstacks) {
        fmt::format_to(std::back_inserter(out), "{}:{}; isSupervised:{}; StackTrace: ", t.name, t.state,
                       t.supervised ? "True" : "False");
        for (const StackTrace& f : t.stack) fmt::format_to(std::back_inserter(out), "{} {}:{}; ", f.func, f.file, f.line);
        out += '\n';
    }
    _stackTrace = std::move(out);
    return *_stackTrace;
}

}  // namespace OrvixSDK::Module::Anr
