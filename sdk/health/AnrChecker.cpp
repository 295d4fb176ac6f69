/*
 * Connects a watchdog platform to the SDK: report texts come in through two platform
 * subscriptions, pass through HandleReport and leave as parsed data on one of two events. A null
 * _platform marks the inert checker, so the forwarding methods test it and do nothing there.
 * Configure runs the start-up order: settings first, then the checker, then StartChecking, and the
 * locator binding last.
 */
#include "sdk/health/AnrChecker.h"

#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Anr {

AnrChecker::AnrChecker(const CheckerSettings& settings, std::unique_ptr<IAnrCheckerPlatform> platform)
    : _verbosity(settings._analyticsVerbosityLevel) {
    // Returning before _platform is set is what makes a second checker inert; IsActive then gives
    // false.
    if (s_exists.Get()) {
        SdkLog().LogError(kAlreadyActiveError);
        return;
    }
    s_exists = true;
    _platform = platform ? std::move(platform) : std::make_unique<AnrCheckerNative>(settings);
    _subscriptions.push_back(
        _platform->OnPossibleAnrDetected().Subscribe([this](const std::string& text) { HandleReport(text, true); }));
    _subscriptions.push_back(
        _platform->OnFalseAnrDetected().Subscribe([this](const std::string& text) { HandleReport(text, false); }));
}

// The handlers capture this, so the subscriptions are dropped before the platform is told to stop.
AnrChecker::~AnrChecker() {
    _subscriptions.clear();
    if (_platform) _platform->StopChecking();
}

void AnrChecker::HandleReport(const std::string& text, bool possible) {
    SdkLog().LogInfo([&] {
        return std::string(possible ? "[Anr Checker] PossibleAnrDetected. StackTrace: "
                                    : "[Anr Checker] FalseAnrDetected. StackTrace: ") +
               text;
    });
    std::string why;
    std::shared_ptr<AnrCheckerData> data = AnrCheckerData::Parse(text, &why);
    // A report that does not parse ends here, logged, and no event is raised for it.
    if (!data) {
        SdkLog().LogError("Error parsing received ANR: " + why);
        return;
    }
    (possible ? _onPossibleAnr : _onFalseAnr).Invoke(*data);
}

void AnrChecker::StartChecking() {
    if (_platform) _platform->StartChecking();
}
void AnrChecker::StopChecking() {
    if (_platform) _platform->StopChecking();
}
void AnrChecker::SetStackTraceMaxLinesNumber(int lines) {
    if (_platform) _platform->SetStackTraceMaxLinesNumber(lines);
}
void AnrChecker::SetLogAllThreads(bool logAll) {
    if (_platform) _platform->SetLogAllThreads(logAll);
}
void AnrChecker::GenerateTestAnr() {
    if (_platform) _platform->GenerateTestAnr();
}

// Bypasses the platform, so it also works on an inert checker. The text must be a whole JSON
// report; anything else logs two parse errors and raises nothing.
void AnrChecker::GenerateFalsePositiveEvents(const std::string& stackTrace) {
    HandleReport(stackTrace, true);
    HandleReport(stackTrace, false);
}

bool AnrChecker::WasAnrInPreviousSession(std::shared_ptr<const IAnrCheckerData>& data) {
    if (!_previousSessionRead) {
        // Set before the platform is asked, so an empty or unparsable answer is also final and
        // later calls return the kept result.
        _previousSessionRead = true;
        const std::string text = _platform ? _platform->GetCashedStackTrace() : std::string();
        if (!text.empty()) {
            std::string why;
            _previousSession = AnrCheckerData::Parse(text, &why);
            if (!_previousSession) SdkLog().LogError("Error parsing received ANR: " + why);
        }
    }
    data = _previousSession;
    return static_cast<bool>(_previousSession);
}

// ---------------------------------------------------------------- start at load

void AnrCheckerConfiguration::Configure() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    // A checker the host bound itself (a test double) stays the one.
    if (locator.Resolve<IAnrChecker>()) return;
    AnrCallbackDispatcher::Create();
    const std::shared_ptr<AnrCheckerSettings> asset = SettingsAssets::Get<AnrCheckerSettings>();
    if (!asset->_isEnabled) return;
    // A copy, because EnableLogging would otherwise change the cached record that
    // SettingsAssets::Get shares.
    CheckerSettings settings = asset->_checkerSettings;
    const std::shared_ptr<LoggingSettings> logging = locator.Resolve<LoggingSettings>();
    settings.EnableLogging(logging && logging->IsExternalSdkInfoLogEnabled());
    auto checker = std::make_shared<AnrChecker>(settings);
    // An inert checker is not bound, so the locator does not hand out one that ignores its calls.
    if (!checker->IsActive()) return;
    checker->StartChecking();
    locator.Bind<IAnrChecker>(std::shared_ptr<IAnrChecker>(checker));
}

}  // namespace OrvixSDK::Module::Anr
