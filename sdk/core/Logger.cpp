/*
 * Turns log calls into prefixed console lines and drops those below the current level. Log and the
 * event methods end in Write, which gets the text from FormatLine and then picks the console call.
 * The level is the one given to SetLogLevel if there was such a call; otherwise the settings
 * decide, where a stored preference wins over the build's own level.
 */
#include "sdk/core/Logger.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace OrvixSDK {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::None:
            return "None";
    }
    // Reached by a number cast to LogLevel that matches no case, such as 7.
    return {};
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    // Compares against the exact names from LogLevelName, so case matters: "Warning" is found,
    // "warning" is not. A new level has to join this list as well as the switch above.
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None})
        if (LogLevelName(l) == name) return l;
    return std::nullopt;
}

// ---------------------------------------------------------------- settings

void LoggingSettings::Read(SettingsReader& r) {
    r.Enum("EditorLogLevel", EditorLogLevel, ParseLogLevel);
    r.Enum("DebugBuildLogLevel", DebugBuildLogLevel, ParseLogLevel);
    r.Enum("ReleaseBuildLogLevel", ReleaseBuildLogLevel, ParseLogLevel);
    r.Bool("IsIosDebugBuildLogsInConsoleEnabled", IsIosDebugBuildLogsInConsoleEnabled);
}

LogLevel LoggingSettings::EnvironmentLogLevel() const {
#ifdef NDEBUG
    return ReleaseBuildLogLevel;
#else
    return DebugBuildLogLevel;
#endif
}

std::optional<LogLevel> LoggingSettings::OverridenLogLevel() const {
    const std::string key(OverrideKey);
    if (!Engine::PlayerPrefs::HasKey(key)) return std::nullopt;
    return ParseLogLevel(Engine::PlayerPrefs::GetString(key, ""));
}

void LoggingSettings::SetOverridenLogLevel(std::optional<LogLevel> level) {
    // The level is not cached in this class: the next CurrentLogLevel call reads the preference
    // again, so a change takes effect without a restart. A Logger that was given a level through
    // SetLogLevel does not follow it.
    Engine::PlayerPrefs::SetString(std::string(OverrideKey), level ? std::string(LogLevelName(*level)) : "");
    Engine::PlayerPrefs::Save();
}

LogLevel LoggingSettings::CurrentLogLevel() const {
    return OverridenLogLevel().value_or(EnvironmentLogLevel());
}

// ---------------------------------------------------------------- logger

Logger::Logger(std::shared_ptr<LoggingSettings> settings) : _settings(std::move(settings)) {}

LogLevel Logger::GetLogLevel() const {
    // A level set by hand hides the settings, the stored override included. With neither, the
    // threshold is Warning.
    if (_level) return *_level;
    return _settings ? _settings->CurrentLogLevel() : LogLevel::Warning;
}

// Compares the numeric values, so the enum must stay in order of severity. With the threshold at
// Warning (1), Info (0) is dropped and Error (2) passes; at None (255) all three are dropped.
bool Logger::Passes(LogLevel level) const {
    // Level None is a switch for the logger, never a level of a message.
    return level != LogLevel::None && static_cast<int32_t>(level) >= static_cast<int32_t>(GetLogLevel());
}

std::optional<std::string> Logger::FormatLine(LogLevel level, std::string_view text,
                                              std::string_view colorHex) const {
    if (!Passes(level)) return std::nullopt;
    const char* letter = level == LogLevel::Info      ? "I"
                         : level == LogLevel::Warning ? "W"
                         : level == LogLevel::Error   ? "E"
                                                      : nullptr;
    // A value can pass the threshold and still have no letter, such as 7. Write calls Passes again
    // to tell this case from a line that was simply dropped.
    if (!letter) return std::nullopt;
    std::string line = fmt::format("Orvix:{}: {}", letter, text);
    if (!colorHex.empty()) line = fmt::format("<color={}>{}</color>", colorHex, line);
    return line;
}

void Logger::Write(LogLevel level, std::string_view text, std::string_view colorHex) {
    auto line = FormatLine(level, text, colorHex);
    if (!line) {
        if (Passes(level)) Engine::Debug::LogError("Orvix:E: Unsupported " + Engine::TypeName<LogLevel>());
        return;
    }
    switch (level) {
        case LogLevel::Info:
            Engine::Debug::Log(*line);
            break;
        case LogLevel::Warning:
            Engine::Debug::LogWarning(*line);
            break;
        default:
            Engine::Debug::LogError(*line);
            break;
    }
}

void Logger::Log(LogLevel level, std::string_view text, std::string_view colorHex) {
    Write(level, text, colorHex);
}

void Logger::Log(LogLevel level, const TextFactory& text, std::string_view colorHex) {
    // Tested before text() runs, so a dropped line costs no string building. An empty factory
    // writes nothing.
    if (!Passes(level) || !text) return;
    Write(level, text(), colorHex);
}

void Logger::LogEvent(std::string_view service, std::string_view eventName, std::string_view json) {
    if (GetLogLevel() != LogLevel::Info) return;
    if (json.empty())
        Write(LogLevel::Info, fmt::format("{}: {}", service, eventName), {});
    else
        Write(LogLevel::Info, fmt::format("{}: {}: {}", service, eventName, json), {});
}

void Logger::LogEvent(std::string_view service, std::string_view eventName, const TextFactory& json) {
    if (GetLogLevel() != LogLevel::Info) return;
    // The string returned by json() lives until the end of this whole expression, which keeps the
    // view valid during the call. Storing the view in a variable first would leave it dangling.
    LogEvent(service, eventName, json ? std::string_view(json()) : std::string_view());
}

void Logger::LogEventData(std::string_view service, std::string_view eventName,
                          const nlohmann::ordered_json& properties) {
    if (GetLogLevel() != LogLevel::Info) return;
    // Null and an empty object leave out the properties part; an empty array does not count as
    // empty here and prints as [].
    const bool empty = properties.is_null() || (properties.is_object() && properties.empty());
    LogEvent(service, eventName, empty ? std::string() : properties.dump());
}

void Logger::LogEventData(std::string_view service, std::string_view eventName,
                          const std::map<std::string, std::string>& properties) {
    if (GetLogLevel() != LogLevel::Info) return;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The map is walked in key order and ordered_json keeps insertion order, so the printed
    // properties are sorted by key.
    for (auto& [k, v] : properties) json[k] = v;
    LogEventData(service, eventName, json);
}

}  // namespace OrvixSDK
