/*
 * Writes analytics values as JSON text and hands finished events to the SDK logger. The two
 * AppendJson() overloads call each other, so nested maps are written to any depth into one buffer,
 * and LogEvent() uses them only when its line will be logged.
 */
#include "sdk/analytics/AnalyticsJson.h"

#include "platform/json/JsonText.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Analytics {

void AppendJson(const AnalyticsValue& value, std::string& out) {
    using namespace Engine::JsonText;
    // The branches are chosen at compile time. The last one takes the remaining alternative, a
    // pointer to a nested map, and writes null when it is empty.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out.append("null");
            else if constexpr (std::is_same_v<T, bool>)
                AppendBool(out, v);
            else if constexpr (std::is_same_v<T, int64_t>)
                AppendInteger(out, v);
            else if constexpr (std::is_same_v<T, double>)
                AppendDouble(out, v);
            else if constexpr (std::is_same_v<T, std::string>)
                AppendString(out, v);
            else if (v)
                AppendJson(*v, out);
            else
                out.append("null");
        },
        value);
}

void AppendJson(const AnalyticsProperties& properties, std::string& out) {
    using namespace Engine::JsonText;
    out.push_back('{');
    Separator sep;
    for (const auto& [key, value] : properties) {
        // Called before each key, so commas fall between entries and none follows the last.
        sep.Next(out);
        AppendString(out, key);
        out.push_back(':');
        AppendJson(value, out);
    }
    out.push_back('}');
}

void LogEvent(std::string_view service, std::string_view eventName, const AnalyticsProperties& properties) {
    ILogger& logger = Orvix::Logger();
    // The level must equal Info exactly. Returning here avoids building JSON that would be thrown
    // away.
    if (logger.GetLogLevel() != LogLevel::Info) return;
    // An event without properties is logged with empty text, not with "{}".
    if (properties.Empty()) return logger.LogEvent(service, eventName, std::string_view{});
    std::string json;
    AppendJson(properties, json);
    logger.LogEvent(service, eventName, std::string_view(json));
}

}  // namespace OrvixSDK::Module::Analytics
