#pragma once

#include <string>

#include "sdk/analytics/AnalyticsTypes.h"

namespace OrvixSDK::Module::Analytics {

// Appends the properties as a JSON object (nested maps as objects, no value as null) to a
// buffer the caller reuses: nothing is allocated once the buffer has grown.
void AppendJson(const AnalyticsProperties& properties, std::string& out);
void AppendJson(const AnalyticsValue& value, std::string& out);

// The SDK logger's event line with the properties as JSON (written only at level Info).
void LogEvent(std::string_view service, std::string_view eventName, const AnalyticsProperties& properties);

}  // namespace OrvixSDK::Module::Analytics
