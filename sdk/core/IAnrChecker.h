#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// Which ANR events reach analytics: None none, Minimal only an ANR of the previous run, All also
// possible ANRs and false alarms.
enum class AnrCheckerAnalyticsVerbosityLevel : int32_t { None = 0, Minimal = 1, All = 2 };

// One report of the native checker.
class IAnrCheckerData {
public:
    virtual ~IAnrCheckerData() = default;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetDevice() const = 0;
    virtual std::string GetStackTrace() const = 0;
};

// The watchdog of the main thread. Its reports come from the checker's own thread, but its events
// are raised on the main thread: the callback bridge hands every report over first.
class IAnrChecker {
public:
    virtual ~IAnrChecker() = default;
    virtual SdkEvent<const IAnrCheckerData&>& OnPossibleAnrDetected() = 0;
    virtual SdkEvent<const IAnrCheckerData&>& OnFalseAnrDetected() = 0;
    virtual void StartChecking() = 0;
    virtual void StopChecking() = 0;
    virtual bool WasAnrInPreviousSession(std::shared_ptr<const IAnrCheckerData>& data) = 0;
    virtual void SetStackTraceMaxLinesNumber(int lines) = 0;
    virtual void SetLogAllThreads(bool logAll) = 0;
    virtual AnrCheckerAnalyticsVerbosityLevel GetEventSettings() const = 0;
    virtual void SetEventSettings(AnrCheckerAnalyticsVerbosityLevel level) = 0;
    virtual void GenerateTestAnr() = 0;
    virtual void GenerateFalsePositiveEvents(const std::string& stackTrace) = 0;
};

}  // namespace OrvixSDK
