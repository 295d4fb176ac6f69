/*
 * Fills the checker's settings from a record and turns away times that are not positive. The outer
 * Read hands the nested object to a second reader and copies its failure to the outer one, so one
 * bad field inside fails the whole record.
 */
#include "sdk/health/AnrCheckerSettings.h"

#include <nlohmann/json.hpp>

namespace OrvixSDK::Module::Anr {

// Matching is exact, case included: "All" gives a level, "all" gives nullopt.
std::optional<AnrCheckerAnalyticsVerbosityLevel> ParseVerbosity(std::string_view name) {
    using V = AnrCheckerAnalyticsVerbosityLevel;
    if (name == "None") return V::None;
    if (name == "Minimal") return V::Minimal;
    if (name == "All") return V::All;
    return std::nullopt;
}

void CheckerSettings::Read(SettingsReader& r) {
    r.Int("_checkInterval", _checkInterval);
    r.Int("_checkTimeout", _checkTimeout);
    r.Int("_healthCheckTimeout", _healthCheckTimeout);
    r.Bool("_useAutoKilling", _useAutoKilling);
    r.Bool("_useAutoRestart", _useAutoRestart);
    r.Bool("_logAllThreads", _logAllThreads);
    r.Int("_maxLinesNumberForStackTraceCache", _maxLinesNumberForStackTraceCache);
    r.Enum("_analyticsVerbosityLevel", _analyticsVerbosityLevel, ParseVerbosity);
    // The range checks run only after a clean read. Fields left at their defaults pass them.
    if (!r.Ok()) return;
    if (_checkInterval <= 0) return r.Fail("_checkInterval", "must be more than 0 ms");
    if (_checkTimeout <= 0) return r.Fail("_checkTimeout", "must be more than 0 ms");
    if (_healthCheckTimeout <= 0) return r.Fail("_healthCheckTimeout", "must be more than 0 ms");
}

void AnrCheckerSettings::Read(SettingsReader& r) {
    r.Bool("_isEnabled", _isEnabled);
    // When this is null the checker settings keep their defaults.
    if (const nlohmann::ordered_json* inner = r.Object("_checkerSettings")) {
        SettingsReader nested(*inner);
        _checkerSettings.Read(nested);
        if (!nested.Ok()) r.Fail("_checkerSettings", nested.Error());
    }
}

}  // namespace OrvixSDK::Module::Anr
