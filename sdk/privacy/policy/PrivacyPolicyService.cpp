/*
 * Decides at start-up whether the player must still answer the privacy popup, shows it if so, and
 * waits for the answer. InitializeGDPR fetches the other services, lets the consent manager
 * initialize, runs the popup step and ends with the initial consent form; without a consent
 * manager only the popup step runs. The answers are two integer flags in the preference store,
 * while _isGdprWindowConfirmed records acceptance during this run. The popup's wait polls both
 * kinds of state, so it is the Accept methods that release it.
 */
#include "sdk/privacy/policy/PrivacyPolicyService.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/PrivacyKnobs.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/TimedRoutineRunner.h"
#include "sdk/core/WebPresenter.h"
#include "sdk/privacy/policy/PrivacyPolicyTemplate.h"

namespace OrvixSDK::Module::PrivacyPolicy {

namespace {
const char* Flag(bool v) {
    return v ? "True" : "False";
}
void TracePrivacy(std::string_view event, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    if (!Engine::Trace::Enabled()) return;
    nlohmann::ordered_json line{{"event", event}};
    for (auto& [k, v] : fields.items()) line[k] = v;
    Engine::Trace::Write("privacy", line);
}
}  // namespace

PrivacyPolicyService::PrivacyPolicyService() : PrivacyPolicyService(SettingsAssets::Get<PrivacyPolicySettings>()) {}

// A null argument is replaced by default settings, so _settings is never null and the link getters
// can dereference it unchecked.
PrivacyPolicyService::PrivacyPolicyService(std::shared_ptr<PrivacyPolicySettings> settings)
    : _settings(settings ? std::move(settings) : std::make_shared<PrivacyPolicySettings>()) {}

void PrivacyPolicyService::ResolveServices() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    _consentManager = locator.Resolve<IConsentManager>();
    _webPresenter = locator.Resolve<IWebPresenter>();
    _initObserver = locator.Resolve<IInitObserver>();
}

bool PrivacyPolicyService::IsGdprAccepted() const {
    return Engine::PlayerPrefs::GetInt(GdprKey, 0) != 0;
}

bool PrivacyPolicyService::IsTcfGdprAccepted() const {
    return Engine::PlayerPrefs::GetInt(TcfGdprKey, 0) != 0;
}

// A stored TCF acceptance settles the question without asking the consent manager. Otherwise the
// TCF text is needed only when a manager exists and reports the consent as mutable. The locator is
// the fallback for calls made before ResolveServices has filled the member.
bool PrivacyPolicyService::IsTcfGdprNeeded() const {
    if (IsTcfGdprAccepted()) return false;
    auto consent = _consentManager ? _consentManager : Orvix::ServiceLocator().Resolve<IConsentManager>();
    return consent && consent->IsUserConsentMutable();
}

// Sets the in-memory confirmation as well as the stored flag, because the popup's wait needs both.
// The TCF flag is separate and has to be set by its own call.
void PrivacyPolicyService::AcceptPrivacyPolicy() {
    _isGdprWindowConfirmed = true;
    Engine::PlayerPrefs::SetInt(GdprKey, 1);
    Engine::PlayerPrefs::Save();
}

void PrivacyPolicyService::AcceptTcfPrivacyPolicy() {
    Engine::PlayerPrefs::SetInt(TcfGdprKey, 1);
    Engine::PlayerPrefs::Save();
}

void PrivacyPolicyService::OpenPrivacyPolicyLink() {
    Open(PrivacyPolicyLink(), "privacy_policy");
}

void PrivacyPolicyService::OpenTermsOfUseLink() {
    Open(TermsOfUseLink(), "terms_of_use");
}

void PrivacyPolicyService::Open(const std::string& url, std::string_view which) {
    TracePrivacy("link", {{"link", which}});
    auto presenter = _webPresenter ? _webPresenter : Orvix::ServiceLocator().Resolve<IWebPresenter>();
    if (!presenter) {
        Orvix::Logger().LogWarning("[PrivacyPolicy] No web presenter: the link is not opened");
        return;
    }
    presenter->Show(url);
}

Engine::Routine PrivacyPolicyService::InitializeGDPR() {
    ResolveServices();
    if (!_consentManager) {
        co_await ShowPrivacyPopup();
        co_return;
    }
    // Keep the manager alive across the waits even if it is rebound meanwhile.
    std::shared_ptr<IConsentManager> consent = _consentManager;
    co_await consent->Initialize();
    if (consent->IsUserConsentRequired()) {
        // The form's loading is handed to the runner instead of being awaited, so this routine
        // goes on to the popup. Without a runner the early load is skipped.
        if (auto* runner = Orvix::ServiceLocator().Resolve<ITimedRoutineRunner>().get())
            runner->Run(consent->LoadConsentForm());
    }
    // The popup step must finish before the consent form is shown, so the two never wait for the
    // player together in this flow.
    co_await ShowPrivacyPopup();
    co_await consent->ShowInitialConsentForm();
}

Engine::Routine PrivacyPolicyService::ShowPrivacyPopup() {
    const bool hasConsent = _consentManager != nullptr;
    Orvix::Logger().LogInfo(std::string("GDPR window decision: ") + "IsGdprAccepted: " + Flag(IsGdprAccepted()) +
                            ", " + "IsTcfGdprAccepted: " + Flag(IsTcfGdprAccepted()) + ", " +
                            "IsUserConsentMutable: " +
                            (hasConsent ? Flag(_consentManager->IsUserConsentMutable()) : "") + ", " +
                            "IsUserConsentRequired: " +
                            (hasConsent ? Flag(_consentManager->IsUserConsentRequired()) : ""));
    // An earlier acceptance is not enough when TCF is still needed: stored flags 1 and 0 with a
    // mutable consent bring the popup up again.
    if (IsGdprAccepted() && !IsTcfGdprNeeded()) co_return;

    if (Platform::PrivacyKnobs::PreAccepted()) {
        // A test or scripted run that is about something else: the popup is answered as a
        // player pressing Continue would, without being shown.
        Orvix::Logger().LogInfo("[PrivacyPolicy] Privacy popup accepted in advance (privacy.pre_accepted)");
        // Read before accepting, since AcceptTcfPrivacyPolicy makes IsTcfGdprNeeded return false
        // and the trace would then lose the value.
        const bool tcf = IsTcfGdprNeeded();
        if (tcf) AcceptTcfPrivacyPolicy();
        AcceptPrivacyPolicy();
        TracePrivacy("accepted", {{"tcf", tcf}, {"pre_accepted", true}});
        co_return;
    }

    Orvix::Logger().LogInfo("Request GDPR");
    const float start = _initObserver ? _initObserver->CurrentTime() : 0.0f;
    Engine::World& world = Engine::World::Current();
    Engine::GameObject* popup = nullptr;
    if (world.HasTemplate(_settings->_privacyPolicyTemplate)) {
        popup = world.Instantiate(_settings->_privacyPolicyTemplate);
    } else {
        Orvix::Logger().LogWarning("[PrivacyPolicy] No popup template '" + _settings->_privacyPolicyTemplate +
                                   "': using the built-in one");
        popup = BuildPrivacyPolicyPopup(world);
    }
    world.DontDestroyOnLoad(popup);
    _popup = popup;
    // The stored flag alone would not do. A player who accepted in an earlier run and is asked
    // again for TCF starts with IsGdprAccepted true, and the popup would be destroyed at once; the
    // confirmation flag holds it until AcceptPrivacyPolicy is called in this run.
    co_await Engine::WaitUntil{[this] { return IsGdprAccepted() && _isGdprWindowConfirmed; }};

    // The popup is looked up again through the reference because the wait can span many frames, in
    // which it may have gone.
    if (Engine::GameObject* shown = _popup.Get()) world.Destroy(shown);
    _popup = nullptr;
    if (_initObserver) _initObserver->SetModuleUnitInitTime(ModuleType::PrivacyPolicy, "user_gdpr_time", start, true);
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
