#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "sdk/core/Settings.h"

namespace OrvixSDK {

// The lowest level of line the SDK's logger writes; None writes nothing.
enum class LogLevel : int32_t { Info = 0, Warning = 1, Error = 2, None = 255 };

// "Info", "Warning", "Error", "None"; empty for a value outside the list.
std::string_view LogLevelName(LogLevel level);
std::optional<LogLevel> ParseLogLevel(std::string_view name);

// Colours for coloured log lines: a number sign and six hexadecimal digits.
namespace LogColor {
inline constexpr std::string_view Red = "#FF0000";
inline constexpr std::string_view Black = "#000000";
inline constexpr std::string_view Blue = "#0000FF";
inline constexpr std::string_view Green = "#00FF00";
inline constexpr std::string_view Cyan = "#00FFFF";
inline constexpr std::string_view Gray = "#808080";
inline constexpr std::string_view Magenta = "#FF00FF";
inline constexpr std::string_view White = "#FFFFFF";
inline constexpr std::string_view Yellow = "#FFEB04";
}  // namespace LogColor

// The logging settings asset. The build's level is chosen from the three per-environment
// levels; a persisted override (preference key below) wins over it.
class LoggingSettings {
public:
    static constexpr std::string_view SettingsFolderName = "Core";
    static constexpr std::string_view AssetName = "LoggingSettings";
    static constexpr std::string_view LegacyRecordName = "LoggingSettings";
    static constexpr std::string_view OverrideKey = "OrvixSDK.Logging.LogLevel";

    LogLevel EditorLogLevel = LogLevel::Warning;
    LogLevel DebugBuildLogLevel = LogLevel::Warning;
    LogLevel ReleaseBuildLogLevel = LogLevel::Warning;
    bool IsIosDebugBuildLogsInConsoleEnabled = false;

    void Read(SettingsReader& reader);

    // The level for the running build: the debug level in a build without NDEBUG, else the
    // release level.
    LogLevel EnvironmentLogLevel() const;
    // The stored override; none when the key is missing or its text is not a level name.
    std::optional<LogLevel> OverridenLogLevel() const;
    // Stores the override as the level's name; none stores the empty text.
    void SetOverridenLogLevel(std::optional<LogLevel> level);
    LogLevel CurrentLogLevel() const;
    bool IsExternalSdkInfoLogEnabled() const { return CurrentLogLevel() == LogLevel::Info; }
};

// The SDK's logger: lines below the current level are dropped; text factories are only called
// for lines that are written.
class ILogger {
public:
    using TextFactory = std::function<std::string()>;

    virtual ~ILogger() = default;
    virtual LogLevel GetLogLevel() const = 0;
    virtual void SetLogLevel(LogLevel level) = 0;
    virtual void Log(LogLevel level, std::string_view text, std::string_view colorHex = {}) = 0;
    // The factory is only called when the level passes.
    virtual void Log(LogLevel level, const TextFactory& text, std::string_view colorHex = {}) = 0;
    void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
    void LogInfo(const TextFactory& text) { Log(LogLevel::Info, text); }
    void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
    void LogWarning(const TextFactory& text) { Log(LogLevel::Warning, text); }
    void LogError(std::string_view text) { Log(LogLevel::Error, text); }
    void LogError(const TextFactory& text) { Log(LogLevel::Error, text); }
    // Analytics events, printed only at level Info: "service: event[: properties]".
    virtual void LogEvent(std::string_view service, std::string_view eventName, std::string_view json) = 0;
    virtual void LogEvent(std::string_view service, std::string_view eventName, const TextFactory& json) = 0;
    virtual void LogEventData(std::string_view service, std::string_view eventName,
                              const nlohmann::ordered_json& properties) = 0;
    virtual void LogEventData(std::string_view service, std::string_view eventName,
                              const std::map<std::string, std::string>& properties) = 0;
    // The event line with a dictionary of properties.
    void LogEvent(std::string_view service, std::string_view eventName,
                  const std::map<std::string, std::string>& properties) {
        LogEventData(service, eventName, properties);
    }
};

// Writes "Orvix:<I|W|E>: message" lines to the engine's console (info to its normal log,
// warnings to the warning log, errors to the error log). Follows the settings' current level
// until SetLogLevel is called.
class Logger final : public ILogger {
public:
    explicit Logger(std::shared_ptr<LoggingSettings> settings = nullptr);

    LogLevel GetLogLevel() const override;
    void SetLogLevel(LogLevel level) override { _level = level; }
    void Log(LogLevel level, std::string_view text, std::string_view colorHex = {}) override;
    void Log(LogLevel level, const TextFactory& text, std::string_view colorHex = {}) override;
    void LogEvent(std::string_view service, std::string_view eventName, std::string_view json) override;
    void LogEvent(std::string_view service, std::string_view eventName, const TextFactory& json) override;
    void LogEventData(std::string_view service, std::string_view eventName,
                      const nlohmann::ordered_json& properties) override;
    void LogEventData(std::string_view service, std::string_view eventName,
                      const std::map<std::string, std::string>& properties) override;

    // The exact line for a message, or none when it is dropped at the current level.
    std::optional<std::string> FormatLine(LogLevel level, std::string_view text,
                                          std::string_view colorHex) const;

private:
    bool Passes(LogLevel level) const;
    void Write(LogLevel level, std::string_view text, std::string_view colorHex);

    std::shared_ptr<LoggingSettings> _settings;
    std::optional<LogLevel> _level;
};

// The SDK's logger (Orvix::Logger); usable before the entry point is touched.
ILogger& SdkLog();

}  // namespace OrvixSDK
