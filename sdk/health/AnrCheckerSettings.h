#pragma once

#include <string_view>

#include "sdk/core/IAnrChecker.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK::Module::Anr {

// What the native checker is constructed with, in its order. Times in milliseconds.
struct CheckerSettings {
    int _checkInterval = 1500;
    int _checkTimeout = 2000;
    int _healthCheckTimeout = 800;
    bool _useAutoKilling = true;
    bool _useAutoRestart = true;
    bool _logAllThreads = false;
    int _maxLinesNumberForStackTraceCache = 3;  // negative counts as 3
    AnrCheckerAnalyticsVerbosityLevel _analyticsVerbosityLevel = AnrCheckerAnalyticsVerbosityLevel::Minimal;
    int LogLevel = 1;  // 0 when the outside SDKs' info logging is on

    void EnableLogging(bool enabled) { LogLevel = enabled ? 0 : 1; }
    int MaxStackLines() const { return _maxLinesNumberForStackTraceCache < 0 ? 3 : _maxLinesNumberForStackTraceCache; }
    // A time of zero or less would make the checker spin or report every frame: the record is
    // rejected (and the defaults used) instead.
    void Read(SettingsReader& reader);
};

// The checker's settings asset (folder "AnrChecker").
struct AnrCheckerSettings {
    static constexpr std::string_view SettingsFolderName = "AnrChecker";
    static constexpr std::string_view AssetName = "AnrCheckerSettings";

    bool _isEnabled = true;
    CheckerSettings _checkerSettings;

    void Read(SettingsReader& reader);
};

std::optional<AnrCheckerAnalyticsVerbosityLevel> ParseVerbosity(std::string_view name);

}  // namespace OrvixSDK::Module::Anr
