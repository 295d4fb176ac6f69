/*
 * Takes the user through consent by way of the platform's consent interface: it asks for the
 * current status, loads a form, shows it at first launch or on request, and reports the outcome.
 * The platform answers through callbacks, while the routines wait on flags which those callbacks
 * clear. Initialize has to come before the first-launch form, which is skipped unless the status
 * is already known to be Required. A form closed without an error goes to ReportClosedForm, which
 * advances the stored form number and sends the report or holds it until analytics has started.
 */
#include "sdk/privacy/consent/AdMobConsentManager.h"

#include <fmt/format.h>

#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/DataSaver.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/Logger.h"
#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/TimedRoutineRunner.h"

namespace OrvixSDK::Module::AdMob {

using Platform::ConsentStatus;
using Platform::PrivacyOptionsRequirementStatus;

namespace {
// Returns a reference, so the case without an error needs a string that outlives the call.
// Otherwise the reference points into the given error and is good for as long as that is.
const std::string& ErrorMessage(const Platform::ConsentResult& error) {
    static const std::string none;
    return error ? error->Message : none;
}
}  // namespace

// Wraps a platform callback so that an answer arriving after the manager's destruction is ignored.
// The wrapper holds _alive weakly and tests it before calling f, whose captured this would dangle
// by then. The test does not keep the manager alive during the call, so callbacks and destruction
// must happen on the same thread.
template <class F>
auto AdMobConsentManager::Guarded(F f) {
    return [alive = std::weak_ptr<bool>(_alive), f = std::move(f)](auto&&... args) mutable {
        if (alive.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

AdMobConsentManager::AdMobConsentManager(std::shared_ptr<const AdMobSettings> settings,
                                         Platform::IConsentPlatform* platform)
    : _settings(std::move(settings)), _platform(platform) {}

AdMobConsentManager::~AdMobConsentManager() = default;

Platform::IConsentPlatform& AdMobConsentManager::Ump() const {
    // A platform given to the constructor takes precedence; otherwise the current one is looked up
    // on each call.
    return _platform ? *_platform : Platform::CurrentConsentPlatform();
}

const AdMobSettings& AdMobConsentManager::Settings() {
    // Settings are fetched on first use and then kept. The bound instance comes first, the asset
    // is the fallback.
    if (!_settings) {
        std::shared_ptr<AdMobSettings> bound = Orvix::ServiceLocator().Resolve<AdMobSettings>();
        _settings = bound ? bound : SettingsAssets::Get<AdMobSettings>();
    }
    return *_settings;
}

std::string AdMobConsentManager::StatusName() const {
    return std::string(Platform::ConsentStatusName(Status()));
}

std::shared_ptr<IInitObserver> AdMobConsentManager::InitObserver() const {
    return Orvix::ServiceLocator().Resolve<IInitObserver>();
}

std::shared_ptr<Analytics::IUserAnalyticsService> AdMobConsentManager::UserAnalytics() const {
    return Orvix::ServiceLocator().Resolve<Analytics::IUserAnalyticsService>();
}

bool AdMobConsentManager::IsUserConsentRequired() const {
    return Status() == ConsentStatus::Required;
}

bool AdMobConsentManager::IsUserConsentMutable() const {
    const ConsentStatus s = Status();
    // Required counts as well as Obtained: a choice not made yet can also be made through the
    // privacy-options form.
    return s == ConsentStatus::Obtained || s == ConsentStatus::Required;
}

bool AdMobConsentManager::IsConsentFormAvailable() const {
    // Needs both a form held here and the platform's agreement, so resetting _consentForm is
    // enough to make the next attempt load again.
    return _consentForm && Ump().IsConsentFormAvailable();
}

bool AdMobConsentManager::IsPrivacySettingsAvailable() const {
    return Ump().GetPrivacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required;
}

// Numbering starts at 1 when nothing is stored. The place looked in must match the one
// ReportClosedForm writes to: the data saver if there is one, else the preferences.
int AdMobConsentManager::CurrentFormNum() const {
    if (auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>())
        return saver->GetInt(std::string(kFormNumKey), 1);
    return Engine::PlayerPrefs::GetInt(kFormNumKey, 1);
}

// ---------------------------------------------------------------- start-up

Engine::Routine AdMobConsentManager::Initialize() {
    if (_isInitialized) co_return;
    // Set before the first wait, so a second call made meanwhile returns at once. It does not wait
    // for the first to finish.
    _isInitialized = true;
    std::shared_ptr<IInitObserver> observer = InitObserver();
    const float start = observer ? observer->CurrentTime() : 0;
    SdkLog().LogInfo("Start initializing AdMobConsentManager");
    // Subscribed before the first wait, so a start of the analytics module during it is not
    // missed. A held report depends on that notice.
    if (auto modules = Orvix::ServiceLocator().Resolve<IModulesInitializer>())
        _moduleInitialized =
            modules->OnModuleInitialized().Subscribe([this](ModuleType type) { OnModuleInitialized(type); });
    Ump().UseMainThreadEvents();
    co_await UpdateConsentStatus();
    if (observer)
        observer->SetModuleUnitInitTime(ModuleType::PrivacyPolicy, std::string(kInitTimeUnit), start);
}

Engine::Routine AdMobConsentManager::UpdateConsentStatus() {
    // A request already on its way is shared: a second caller sends nothing and waits on the same
    // flag, with a deadline of its own.
    if (!_isConsentInfoLoading) {
        _isConsentInfoLoading = true;
        Platform::ConsentRequestParameters parameters;
        parameters.TagForUnderAgeOfConsent = false;
        Ump().RequestConsentInfoUpdate(
            parameters, Guarded([this](Platform::ConsentResult error) { OnConsentInfoUpdated(error); }));
    }
    const float timeout = Settings().InfoUpdateTimeout();
    // With a timeout of 5 s and a call at 12 s, the wait ends at the first check from 17 s on,
    // unless the answer comes sooner.
    const double deadline = Engine::Time::RealtimeSinceStartup() + timeout;
    co_await Engine::WaitWhile{[this, deadline] {
        return _isConsentInfoLoading && Engine::Time::RealtimeSinceStartup() < deadline;
    }};
    // The flag is still set only if the deadline ended the wait. It has to be cleared, or later
    // calls would take the old request for a running one and send no new one.
    if (_isConsentInfoLoading) {
        SdkLog().LogWarning(
            fmt::format("AdMobConsentManager: consent info update timed out after {} s. ConsentStatus: {}",
                        timeout, StatusName()));
        // The flow goes on; a late answer is still handled.
        _isConsentInfoLoading = false;
    }
}

void AdMobConsentManager::OnConsentInfoUpdated(const Platform::ConsentResult& error) {
    _isConsentInfoLoading = false;
    if (error)
        SdkLog().LogInfo(
            fmt::format("AdMobConsentManager: OnInitializeConsentInfo: Failed with"
                        "ErrorCode: {} and Message: {}",
                        error->Code, error->Message));
    else
        SdkLog().LogInfo(fmt::format("AdMobConsentManager: OnInitializeConsentInfo: Success with Status: {}",
                                     StatusName()));
    // Taken from the status even after an error: what counts is whether the platform holds a
    // consent, not whether this update succeeded.
    _isInitialConsentFormPassed = Status() == ConsentStatus::Obtained;
}

// ---------------------------------------------------------------- form load

Engine::Routine AdMobConsentManager::LoadConsentForm() {
    bool timed = false;
    float start = 0;
    std::shared_ptr<IInitObserver> observer;
    // A load already under way is joined: the caller skips the request and waits below for the
    // same answer.
    if (!_isConsentFormLoading) {
        // Only the first load is timed, and only by the call that starts it; callers that join
        // leave observer null and timed false.
        if (_isFirstFormLoading) {
            _isFirstFormLoading = false;
            observer = InitObserver();
            if (observer) {
                timed = true;
                start = observer->CurrentTime();
            }
        }
        SdkLog().LogInfo("AdMobConsentManager: Start loading consent form");
        _isConsentFormLoading = true;
        Ump().LoadConsentForm(
            Guarded([this](std::shared_ptr<Platform::IConsentForm> form, Platform::ConsentResult error) {
                OnConsentFormLoaded(std::move(form), error);
            }));
    }
    // There is no deadline here, unlike the status update: the wait lasts until the platform
    // answers with a form or an error.
    co_await Engine::WaitWhile{[this] { return _isConsentFormLoading; }};
    if (timed)
        observer->SetModuleUnitInitTime(ModuleType::PrivacyPolicy, std::string(kFormLoadTimeUnit), start);
}

void AdMobConsentManager::OnConsentFormLoaded(std::shared_ptr<Platform::IConsentForm> form,
                                              const Platform::ConsentResult& error) {
    // The form is stored before the flag is cleared, because the waiting routine looks for it as
    // soon as it resumes.
    _consentForm = std::move(form);
    _isConsentFormLoading = false;
    if (error)
        SdkLog().LogInfo(
            fmt::format("AdMobConsentManager: OnConsentFormLoaded: Form failed to load: Code: {} "
                        "Message: {} ConsentStatus: {}",
                        error->Code, error->Message, StatusName()));
    else
        SdkLog().LogInfo(fmt::format(
            "AdMobConsentManager: OnConsentFormLoaded: Success with ConsentStatus: {}", StatusName()));
}

// ---------------------------------------------------------------- first-launch form

Engine::Routine AdMobConsentManager::ShowInitialConsentForm() {
    // Anything but Required ends here, Unknown included, so the status must have been updated
    // before this is called.
    if (Status() != ConsentStatus::Required) {
        SdkLog().LogInfo(
            fmt::format("AdMobConsentManager: ShowInitialConsentForm is skipped: "
                        "user consent is not required. ConsentStatus: {}",
                        StatusName()));
        co_return;
    }
    if (_isInitialConsentFormPassed) {
        SdkLog().LogInfo(
            "AdMobConsentManager: ShowInitialConsentForm is skipped: the initial consent form has already "
            "been "
            "passed.");
        co_return;
    }
    std::shared_ptr<IInitObserver> observer = InitObserver();
    const float start = observer ? observer->CurrentTime() : 0;
    const int attempts = Settings().ShowAttempts();
    const float delay = Settings().RetryDelay();
    // With three attempts that all fail there are two delays, after the first and the second; the
    // third logs the final warning instead of waiting. A form closed without an error leaves the
    // loop early.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (!IsConsentFormAvailable()) co_await LoadConsentForm();
        if (IsConsentFormAvailable()) {
            // Made anew for each showing with the number it will be reported under;
            // ReportClosedForm updates it after the form closes.
            _cmpInfo = std::make_unique<CmpInfo>(CurrentFormNum());
            // The error and the flag are prepared before Show, since the callback may come from
            // inside it. Set afterwards, they would wipe out its result and leave the wait below
            // without an end.
            _initialConsentFormError.reset();
            _isInitialConsentFormShowing = true;
            // The closing callback resets _consentForm, so this local share keeps the form alive
            // until Show and the wait are over.
            std::shared_ptr<Platform::IConsentForm> form = _consentForm;
            form->Show(Guarded([this](Platform::ConsentResult error) { OnCloseInitialConsentForm(error); }));
            co_await Engine::WaitWhile{[this] { return _isInitialConsentFormShowing; }};
            if (!_initialConsentFormError) break;
        } else {
            SdkLog().LogWarning(
                fmt::format("AdMobConsentManager: ShowInitialConsentForm: consent form is not "
                            "available. Attempt {} of {}",
                            attempt, attempts));
        }
        if (attempt < attempts) {
            // A form that failed to load or to show is not shown again: the next attempt loads anew.
            _consentForm.reset();
            co_await Engine::RealSeconds{delay};
        } else {
            SdkLog().LogWarning(
                fmt::format("AdMobConsentManager: ShowInitialConsentForm: the initial consent form "
                            "was not passed after {} attempts. ConsentStatus: {}",
                            attempts, StatusName()));
            // Failed showings raise no event of their own, so listeners learn here that the flow
            // has ended, though no consent was passed.
            _onConsentFormClosed.Invoke();
        }
    }
    if (observer)
        observer->SetModuleUnitInitTime(ModuleType::PrivacyPolicy, std::string(kUserConsentTimeUnit), start,
                                        true);
}

void AdMobConsentManager::OnCloseInitialConsentForm(const Platform::ConsentResult& error) {
    _initialConsentFormError = error;
    _isInitialConsentFormShowing = false;
    _isInitialConsentFormPassed = !error;
    // The form is spent either way.
    _consentForm.reset();
    // A failure stops before the events and the report: ShowInitialConsentForm sees the stored
    // error and decides whether to try again.
    if (error) {
        SdkLog().LogWarning(
            fmt::format("AdMobConsentManager: OnCloseInitialConsentForm: Code: {} Message: {} "
                        "ConsentStatus: {}",
                        error->Code, error->Message, StatusName()));
        return;
    }
    SdkLog().LogInfo(
        fmt::format("AdMobConsentManager: OnCloseInitialConsentForm: ConsentStatus: {}", StatusName()));
    _onConsentFormClosed.Invoke();
    _onConsentStatusUpdate.Invoke();
    ReportClosedForm();
}

// ---------------------------------------------------------------- privacy-options form

void AdMobConsentManager::TryShowUpdateConsentForm() {
    // The routine needs a runner to advance it. Without one it is not even created, and the call
    // does nothing.
    if (auto runner = Orvix::ServiceLocator().Resolve<ITimedRoutineRunner>())
        runner->Run(ShowUpdateConsentForm());
}

Engine::Routine AdMobConsentManager::ShowUpdateConsentForm() {
    // The flag both keeps a second form from opening and holds the wait at the end. It is set
    // before the first wait, and an early exit below has to clear it, or later calls would return
    // here.
    if (_isUpdateConsentFormShowing) co_return;
    _isUpdateConsentFormShowing = true;
    // Unknown gets one more request for the status. If it is still Unknown afterwards, the check
    // below ends the routine, as Unknown is not mutable.
    if (Status() == ConsentStatus::Unknown) co_await UpdateConsentStatus();
    if (!IsUserConsentMutable()) {
        SdkLog().LogWarning(
            fmt::format("AdMobConsentManager: ShowUpdateConsentForm is skipped: "
                        "user consent is not mutable. ConsentStatus: {}",
                        StatusName()));
        _isUpdateConsentFormShowing = false;
        co_return;
    }
    // Loads without asking whether a form is already held, so the availability check below judges
    // the result of this load.
    co_await LoadConsentForm();
    const PrivacyOptionsRequirementStatus privacy = Ump().GetPrivacyOptionsRequirementStatus();
    // Only a definite NotRequired stops here; any other value goes on to the availability check.
    if (privacy == PrivacyOptionsRequirementStatus::NotRequired) {
        SdkLog().LogWarning(
            fmt::format("AdMobConsentManager: ShowUpdateConsentForm is skipped: "
                        "privacy options form is not required. ConsentStatus: {}",
                        StatusName()));
        _isUpdateConsentFormShowing = false;
        co_return;
    }
    if (!IsConsentFormAvailable()) {
        SdkLog().LogWarning(
            fmt::format("AdMobConsentManager: ShowUpdateConsentForm is skipped: "
                        "consent form is not available. ConsentStatus: {}",
                        StatusName()));
        _isUpdateConsentFormShowing = false;
        co_return;
    }
    // Raised after all the checks, so a skipped form raises neither this event nor the closed one.
    // OnCloseUpdateConsentForm raises its counterpart, on an error too.
    _onConsentFormShowed.Invoke();
    const int num = CurrentFormNum();
    if (auto analytics = UserAnalytics()) analytics->SendConsentUpdateFormShowAttempt(num);
    _cmpInfo = std::make_unique<CmpInfo>(num);
    SdkLog().LogInfo(
        fmt::format("AdMobConsentManager: ShowUpdateConsentForm: PrivacyOptionsRequirementStatus: {}",
                    Platform::PrivacyOptionsRequirementStatusName(privacy)));
    // The platform shows its own options form here; _consentForm served for the availability check
    // and stays held.
    Ump().ShowPrivacyOptionsForm(
        Guarded([this](Platform::ConsentResult error) { OnCloseUpdateConsentForm(error); }));
    co_await Engine::WaitWhile{[this] { return _isUpdateConsentFormShowing; }};
}

void AdMobConsentManager::OnCloseUpdateConsentForm(const Platform::ConsentResult& error) {
    _isUpdateConsentFormShowing = false;
    // Both events go out even on an error, because no retry follows that could raise them later.
    // Only a close without an error advances the form number and is reported.
    _onConsentFormClosed.Invoke();
    _onConsentStatusUpdate.Invoke();
    if (error) {
        SdkLog().LogInfo(
            fmt::format("AdMobConsentManager: OnCloseUpdateConsentForm: Code: {} Message: {} "
                        "ConsentStatus: {}",
                        error->Code, ErrorMessage(error), StatusName()));
        return;
    }
    SdkLog().LogInfo(
        fmt::format("AdMobConsentManager: OnCloseUpdateConsentForm: ConsentStatus: {}", StatusName()));
    ReportClosedForm();
}

void AdMobConsentManager::ResetConsentStatus() {
    // Resets the platform's side only; the flags, the held form and the stored form number stay as
    // they are.
    Ump().Reset();
}

// ---------------------------------------------------------------- reports

void AdMobConsentManager::ReportClosedForm() {
    if (!_cmpInfo) return;
    _cmpInfo->Update();
    // Stored only after a close without an error, so a failed showing leaves its number to be used
    // again. When form 1 closes, 2 is stored and CurrentFormNum returns 2 for the next one.
    const int next = _cmpInfo->Num() + 1;
    if (auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>())
        saver->SetInt(std::string(kFormNumKey), next, true);
    else {
        Engine::PlayerPrefs::SetInt(kFormNumKey, next);
        Engine::PlayerPrefs::Save();
    }
    // A form closed before the analytics module has started (the first-launch form) is held
    // and reported once it has: its adapters are not listening yet.
    auto modules = Orvix::ServiceLocator().Resolve<IModulesInitializer>();
    // Without a modules initializer there is no start to wait for, and the report is sent straight
    // away.
    if (modules && !modules->IsModuleInitialized(ModuleType::Analytics)) {
        // A copy is held because _cmpInfo is replaced when another form is shown. There is room
        // for one report, so a later one takes the place of an earlier one.
        _pendingCmpInfo = std::make_unique<CmpInfo>(*_cmpInfo);
        return;
    }
    if (auto analytics = UserAnalytics()) analytics->SendConsentFormClosed(*_cmpInfo);
}

void AdMobConsentManager::OnModuleInitialized(ModuleType type) {
    if (type != ModuleType::Analytics) return;
    // One notice is enough, so the subscription ends here whether or not a report is waiting.
    _moduleInitialized.Reset();
    if (!_pendingCmpInfo) return;
    // Moved out before sending, so the member is already empty and the same report cannot go out
    // twice.
    std::unique_ptr<CmpInfo> pending = std::move(_pendingCmpInfo);
    if (auto analytics = UserAnalytics()) analytics->SendConsentFormClosed(*pending);
}

}  // namespace OrvixSDK::Module::AdMob
