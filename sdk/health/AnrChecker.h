#pragma once

#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Statics.h"
#include "sdk/core/IAnrChecker.h"
#include "sdk/health/AnrCheckerData.h"
#include "sdk/health/AnrCheckerPlatform.h"

namespace OrvixSDK::Module::Anr {

// The engine side of the ANR watchdog. One per process: a second one logs an error and stays
// inert. Reports reach it on the main thread (the callback bridge hands them over), are logged,
// parsed and raised as OnPossibleAnrDetected / OnFalseAnrDetected.
class AnrChecker final : public IAnrChecker {
public:
    static constexpr const char* kAlreadyActiveError =
        "[Anr Checker] One Anr Checker is already active. Please delete your existing initialization";

    // Creates the platform object (AnrCheckerNative) unless one is given (tests).
    explicit AnrChecker(const CheckerSettings& settings, std::unique_ptr<IAnrCheckerPlatform> platform = nullptr);
    ~AnrChecker() override;

    bool IsActive() const { return static_cast<bool>(_platform); }

    SdkEvent<const IAnrCheckerData&>& OnPossibleAnrDetected() override { return _onPossibleAnr; }
    SdkEvent<const IAnrCheckerData&>& OnFalseAnrDetected() override { return _onFalseAnr; }
    void StartChecking() override;
    void StopChecking() override;
    // Asks the platform once per process for the report of an ANR that ended the previous run.
    bool WasAnrInPreviousSession(std::shared_ptr<const IAnrCheckerData>& data) override;
    void SetStackTraceMaxLinesNumber(int lines) override;
    void SetLogAllThreads(bool logAll) override;
    AnrCheckerAnalyticsVerbosityLevel GetEventSettings() const override { return _verbosity; }
    void SetEventSettings(AnrCheckerAnalyticsVerbosityLevel level) override { _verbosity = level; }
    void GenerateTestAnr() override;
    void GenerateFalsePositiveEvents(const std::string& stackTrace) override;

private:
    void HandleReport(const std::string& text, bool possible);

    AnrCheckerAnalyticsVerbosityLevel _verbosity;
    std::unique_ptr<IAnrCheckerPlatform> _platform;
    SdkEvent<const IAnrCheckerData&> _onPossibleAnr;
    SdkEvent<const IAnrCheckerData&> _onFalseAnr;
    std::vector<Engine::Subscription> _subscriptions;
    bool _previousSessionRead = false;
    std::shared_ptr<const IAnrCheckerData> _previousSession;

    // Set by the first checker and never cleared while the process (the world) lives.
    inline static Engine::Static<bool> s_exists{false};
};

// Starts the checker at load, before the first scene: settings asset (disabled: nothing starts),
// log level from the logging settings, the callback dispatcher object, the checker, then
// StartChecking and the IAnrChecker binding.
class AnrCheckerConfiguration {
public:
    static void Configure();
};

}  // namespace OrvixSDK::Module::Anr
