/*
 * Plays the part of a consent SDK: it answers information requests, loads and shows the form, and
 * stores the player's choice in PlayerPrefs under the IAB TCF keys. Answers are mostly queued by
 * Later and run from Tick at the start of a later frame, so callers must not expect them before
 * the call returns. An information request has to settle the status before a form can load, unless
 * the stored keys already did so at start-up. Knobs steer failures, silence and automatic answers.
 */
#include "platform/sim/SimConsentPlatform.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/TcStringEncoder.h"

namespace Platform {

// Returns literals, so the view stays valid for the whole run; a value outside the enum reads as
// Unknown.
std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

std::string_view PrivacyOptionsRequirementStatusName(PrivacyOptionsRequirementStatus status) {
    switch (status) {
        case PrivacyOptionsRequirementStatus::Unknown:
            return "Unknown";
        case PrivacyOptionsRequirementStatus::NotRequired:
            return "NotRequired";
        case PrivacyOptionsRequirementStatus::Required:
            return "Required";
    }
    return "Unknown";
}

IConsentPlatform& CurrentConsentPlatform() {
    return Engine::World::Current().Module<SimConsentPlatform>();
}

namespace {

// Error codes of the simulated platform.
constexpr int kInternalError = 1;
constexpr int kNetworkError = 2;
// Used for calls made in the wrong state: a form shown twice, a form already on screen, or no form
// to offer.
constexpr int kInvalidOperation = 3;

// ordered_json keeps the fields in the order they were written, so the event name comes first in
// the trace.
void TraceConsent(nlohmann::ordered_json fields) {
    if (!Engine::Trace::Enabled()) return;
    Engine::Trace::Write("consent", fields);
}

// Read afresh on each call, so turning the knob during a run takes effect with the next
// information answer.
bool Required() {
    return Knobs::GetOr<bool>("consent.required", false);
}

// The loaded consent form: shown at most once, through the platform that loaded it.
class SimConsentForm final : public IConsentForm {
public:
    // Keeps a plain pointer and owns nothing: the game may hold the form longer than the platform
    // lives, which is why Show checks before using it.
    explicit SimConsentForm(SimConsentPlatform& platform) : _platform(&platform) {}
    void Show(std::function<void(ConsentResult)> onClosed) override {
        if (_used) {
            if (onClosed)
                onClosed(ConsentFormError{kInvalidOperation, "The consent form was already shown."});
            return;
        }
        // Set before the form is shown, so an attempt that is refused because another form is on
        // screen uses this one up as well.
        _used = true;
        // A form kept past its world answers nothing.
        if (Engine::World* w = Engine::World::CurrentOrNull();
            w && w->FindModule<SimConsentPlatform>() == _platform)
            _platform->ShowForm(false, std::move(onClosed));
    }

private:
    SimConsentPlatform* _platform;
    bool _used = false;
};

// TCF strings count time in tenths of a second. The division drops the rest: 1700000000123 ms
// becomes 17000000001.
int64_t Deciseconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() / 100;
}

}  // namespace

// The returned lists are function statics, so the references stay valid for the whole run.
// RejectAll and values outside the enum both give the empty list.
const std::vector<int>& SimConsentPlatform::PurposesOf(SimConsentChoice choice) {
    static const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static const std::vector<int> none;
    // Storage on the device and measurement, nothing personalised.
    static const std::vector<int> custom{1, 7, 8, 9, 10};
    switch (choice) {
        case SimConsentChoice::AcceptAll:
            return all;
        case SimConsentChoice::RejectAll:
            return none;
        case SimConsentChoice::Custom:
            return custom;
    }
    return none;
}

// Custom narrows the vendors as well as the purposes: it consents to 755 alone, where AcceptAll
// consents to all three.
const std::vector<int>& SimConsentPlatform::VendorsOf(SimConsentChoice choice) {
    static const std::vector<int> all{1, 28, 755};
    static const std::vector<int> none;
    static const std::vector<int> google{755};
    switch (choice) {
        case SimConsentChoice::AcceptAll:
            return all;
        case SimConsentChoice::RejectAll:
            return none;
        case SimConsentChoice::Custom:
            return google;
    }
    return none;
}

// The knobs are read at different moments. consent.info counts when the request is made and
// consent.choice when the form is shown, while consent.required and consent.form_load_failures
// count when the queued answer runs.
void SimConsentPlatform::DeclareKnobs() {
    Knobs::Declare({.name = "consent.required",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "the player is in a region where consent is required (GDPR); false by default"});
    Knobs::Declare({.name = "consent.choice",
                    .kind = KnobKind::Choice,
                    .choices = {"ask", "accept_all", "reject_all", "custom"},
                    .help = "what a shown consent form answers by itself after half a second; \"ask\" (the "
                            "default) waits for a tap on its buttons"});
    Knobs::Declare({.name = "consent.info",
                    .kind = KnobKind::Choice,
                    .choices = {"answer", "fail", "never"},
                    .help = "how the consent information request goes: answered (the default), failed, "
                            "or never answered"});
    Knobs::Declare({.name = "consent.form_load_failures",
                    .kind = KnobKind::Number,
                    .min = 0,
                    .max = 1000,
                    .choices = {},
                    .help = "how many consent form loads fail before one succeeds (0 by default)"});
}

SimConsentPlatform::SimConsentPlatform(Engine::World& world) : _world(world) {
    ReadStoredStatus();
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
}

// The world must stop ticking this object before it goes; the queued actions, which may hold this,
// are destroyed with it unrun.
SimConsentPlatform::~SimConsentPlatform() {
    _world.RemoveSystem(this);
}

// What the platform knew at the end of the last run: a choice stored in a consent region is
// Obtained, a consent region without one Required, outside NotRequired.
void SimConsentPlatform::ReadStoredStatus() {
    const std::string gdprKey(IabTcfKeys::GdprApplies);
    // A missing key means that no earlier run got an answer, which is not the same as a stored 0,
    // so the initial status stays.
    if (!Engine::PlayerPrefs::HasKey(gdprKey)) return;
    if (Engine::PlayerPrefs::GetInt(gdprKey) > 0) {
        _status = Engine::PlayerPrefs::GetString(std::string(IabTcfKeys::TcString)).empty()
                      ? ConsentStatus::Required
                      : ConsentStatus::Obtained;
        _privacy = PrivacyOptionsRequirementStatus::Required;
    } else {
        _status = ConsentStatus::NotRequired;
        _privacy = PrivacyOptionsRequirementStatus::NotRequired;
    }
}

// Both limits must have passed before the action runs. With frames 1 and half a second, an action
// queued in frame 100 at 20.0 s waits for frame 101 or later and for 20.5 s.
void SimConsentPlatform::Later(std::function<void()> action, int frames, double realSeconds) {
    _pending.push_back({Engine::Time::FrameCount() + frames,
                        Engine::Time::RealtimeSinceStartup() + realSeconds, std::move(action)});
}

void SimConsentPlatform::Tick(Engine::SystemPhase phase) {
    if (phase != Engine::SystemPhase::FrameStart || _pending.empty()) return;
    const int64_t frame = Engine::Time::FrameCount();
    const double now = Engine::Time::RealtimeSinceStartup();
    // Due actions are moved out before one of them runs, because an action may call Later and grow
    // _pending, which would upset a loop over it.
    _due.clear();
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].dueFrame <= frame && _pending[i].dueRealtime <= now) {
            _due.push_back(std::move(_pending[i]));
            // Erasing shifts the next entry into place i, so i stays put; the order of the queue
            // is kept, and answers due together run in the order they were asked for.
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Answers may ask for more answers: they join _pending for a later frame.
    for (Pending& p : _due) p.action();
    // Frees what the finished callbacks captured now, not at the next due answer.
    _due.clear();
}

void SimConsentPlatform::UseMainThreadEvents() {
    _calls.emplace_back("UseMainThreadEvents");
}

void SimConsentPlatform::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                  std::function<void(ConsentResult)> onDone) {
    _calls.emplace_back("RequestConsentInfoUpdate");
    const std::string mode = Knobs::GetOr<std::string>("consent.info", "answer");
    TraceConsent({{"event", "info_requested"}, {"under_age", parameters.TagForUnderAgeOfConsent}});
    // The callback is dropped here and never runs, so a caller that waits for it needs its own
    // time limit.
    if (mode == "never") return;
    Later(
        [this, mode, onDone = std::move(onDone)] {
            if (mode == "fail") {
                // A failed request leaves the status, the privacy requirement and the stored keys
                // as they were.
                ConsentFormError error{kNetworkError, "Simulated: the consent information request failed."};
                TraceConsent({{"event", "info_failed"}, {"code", error.Code}, {"message", error.Message}});
                if (onDone) onDone(error);
                return;
            }
            const bool required = Required();
            const std::string gdprKey(IabTcfKeys::GdprApplies);
            if (required) {
                // Must be read before the key is overwritten below. A choice counts only if the
                // stored region flag is also above 0: a string left beside a 0 gives Required
                // here.
                const bool stored =
                    !Engine::PlayerPrefs::GetString(std::string(IabTcfKeys::TcString)).empty() &&
                    Engine::PlayerPrefs::GetInt(gdprKey) > 0;
                _status = stored ? ConsentStatus::Obtained : ConsentStatus::Required;
                _privacy = PrivacyOptionsRequirementStatus::Required;
            } else {
                _status = ConsentStatus::NotRequired;
                _privacy = PrivacyOptionsRequirementStatus::NotRequired;
            }
            // Outside a consent region only this flag becomes 0; a stored TC string is left in
            // place.
            Engine::PlayerPrefs::SetInt(gdprKey, required ? 1 : 0);
            Engine::PlayerPrefs::Save();
            TraceConsent({{"event", "info"},
                          {"status", ConsentStatusName(_status)},
                          {"privacy_options", PrivacyOptionsRequirementStatusName(_privacy)}});
            if (onDone) onDone(std::nullopt);
        },
        kInfoAnswerFrames);
}

// Obtained counts too, so a player who has already answered can be shown the form again.
bool SimConsentPlatform::IsConsentFormAvailable() const {
    return _status == ConsentStatus::Required || _status == ConsentStatus::Obtained;
}

void SimConsentPlatform::LoadConsentForm(
    std::function<void(std::shared_ptr<IConsentForm>, ConsentResult)> onLoaded) {
    _calls.emplace_back("LoadConsentForm");
    Later([this, onLoaded = std::move(onLoaded)] {
        const int failures = static_cast<int>(Knobs::GetOr<double>("consent.form_load_failures", 0));
        ConsentResult error;
        // Forced failures come first and are counted over the platform's life, even when no form
        // would be available. With the knob at 2, the first two loads fail with code 1 and the
        // third goes on to the availability check.
        if (_loadFailuresSoFar < failures) {
            ++_loadFailuresSoFar;
            error = ConsentFormError{kInternalError, "Simulated: the consent form failed to load."};
        } else if (!IsConsentFormAvailable()) {
            error = ConsentFormError{kInvalidOperation, "No available form can be built."};
        }
        if (error) {
            TraceConsent({{"event", "form_load_failed"}, {"code", error->Code}, {"message", error->Message}});
            if (onLoaded) onLoaded(nullptr, error);
            return;
        }
        TraceConsent({{"event", "form_loaded"}});
        if (onLoaded) onLoaded(std::make_shared<SimConsentForm>(*this), std::nullopt);
    });
}

// Needs no loaded form object: it goes straight to ShowForm once the privacy requirement is
// Required. A refusal is queued as well, so the callback does not run inside this call.
void SimConsentPlatform::ShowPrivacyOptionsForm(std::function<void(ConsentResult)> onClosed) {
    _calls.emplace_back("ShowPrivacyOptionsForm");
    if (_privacy != PrivacyOptionsRequirementStatus::Required) {
        Later([onClosed = std::move(onClosed)] {
            if (onClosed)
                onClosed(ConsentFormError{kInvalidOperation, "Privacy options form is not required."});
        });
        return;
    }
    ShowForm(true, std::move(onClosed));
}

void SimConsentPlatform::ShowForm(bool privacyOptions, std::function<void(ConsentResult)> onClosed) {
    // The privacy form has already been logged by its caller, under its own name.
    if (!privacyOptions) _calls.emplace_back("ShowConsentForm");
    if (IsFormShowing()) {
        Later([onClosed = std::move(onClosed)] {
            if (onClosed)
                onClosed(ConsentFormError{kInvalidOperation, "A consent form is already on screen."});
        });
        return;
    }
    // An empty callback is replaced by one that does nothing, so the close answer can call it
    // unchecked.
    _onFormClosed = onClosed ? std::move(onClosed) : [](ConsentResult) {};
    ++_formsShown;
    // Ties presses and the automatic answer to this one form. If it gets serial 5, answering
    // raises the counter to 6, so a second press or a late timer still carrying 5 is ignored, even
    // if another form is up by then.
    const uint64_t serial = ++_formSerial;
    _formView = BuildSimConsentFormView(_world, privacyOptions, [this, serial](SimConsentChoice c) {
        if (serial == _formSerial) AnswerForm(c);
    });
    TraceConsent({{"event", "form_shown"}, {"form", privacyOptions ? "privacy_options" : "consent"}});
    const std::string choice = Knobs::GetOr<std::string>("consent.choice", "ask");
    // "ask" falls through to Custom as well, but the value is then unused because nothing is
    // queued.
    const SimConsentChoice autoChoice = choice == "accept_all"   ? SimConsentChoice::AcceptAll
                                        : choice == "reject_all" ? SimConsentChoice::RejectAll
                                                                 : SimConsentChoice::Custom;
    if (choice != "ask")
        Later(
            [this, serial, autoChoice] {
                if (serial == _formSerial) AnswerForm(autoChoice);
            },
            1, kAutoAnswerSeconds);
}

// Answers the form from code along the same path as a tap. The choice is stored before this
// returns, while the close callback still waits for a later frame; false means that no form was
// up.
bool SimConsentPlatform::Choose(SimConsentChoice choice) {
    if (!IsFormShowing()) return false;
    AnswerForm(choice);
    return true;
}

void SimConsentPlatform::AnswerForm(SimConsentChoice choice) {
    if (!IsFormShowing()) return;
    ++_formSerial;  // later presses and a pending auto-answer go nowhere
    TraceConsent({{"event", "choice"}, {"choice", SimConsentChoiceName(choice)}});
    // The choice is stored before the close is reported, so the callback already finds the new
    // strings in PlayerPrefs.
    WriteChoice(choice);
    _status = ConsentStatus::Obtained;
    if (Engine::GameObject* view = _formView.Get()) _world.Destroy(view);
    _formView = nullptr;
    // Taken out and cleared so that the member is free for the next form, which may be opened
    // before this close is reported.
    auto onClosed = std::move(_onFormClosed);
    _onFormClosed = nullptr;
    // The platform reports the close on the next frame, after the form has gone.
    Later([onClosed = std::move(onClosed)] {
        TraceConsent({{"event", "closed"}});
        onClosed(std::nullopt);
    });
}

// Writes a complete new record for each answer, so the creation and update times are equal.
// RejectAll is written as a string with empty consent lists, not as a missing one, and so still
// counts as an answer on the next launch.
void SimConsentPlatform::WriteChoice(SimConsentChoice choice) {
    TcCoreSegment core;
    const int64_t now = Deciseconds(Engine::Clock::Now());
    core.CreatedDeciseconds = now;
    core.LastUpdatedDeciseconds = now;
    core.CmpId = kCmpId;
    core.CmpVersion = kCmpVersion;
    core.ConsentScreen = 1;
    core.VendorListVersion = kVendorListVersion;
    core.PurposeConsents = PurposesOf(choice);
    core.VendorConsents = VendorsOf(choice);
    // Only AcceptAll fills these fields; Custom rests on consent alone. Purposes 1 and 3 to 6 are
    // left out of the legitimate interests because TCF allows them only by consent.
    if (choice == SimConsentChoice::AcceptAll) {
        core.SpecialFeatureOptIns = {1, 2};
        core.PurposeLegitimateInterests = {2, 7, 8, 9, 10, 11};
        core.VendorLegitimateInterests = VendorsOf(choice);
    }
    const std::string tcString = EncodeTcString(core);
    // Google's additional-consent string: version 2, the consented providers, the disclosed ones.
    const std::string additional = choice == SimConsentChoice::AcceptAll ? "2~1.35.41.101~dv." : "2~~dv.";
    Engine::PlayerPrefs::SetString(std::string(IabTcfKeys::TcString), tcString);
    Engine::PlayerPrefs::SetString(std::string(IabTcfKeys::AdditionalConsent), additional);
    // The stored flag has to be above 0 for ReadStoredStatus to take the string as Obtained on the
    // next launch.
    Engine::PlayerPrefs::SetInt(std::string(IabTcfKeys::GdprApplies), 1);
    Engine::PlayerPrefs::Save();
    TraceConsent({{"event", "tcf_written"},
                  {"tc_string", tcString},
                  {"addtl_consent", additional},
                  {"gdpr_applies", 1},
                  {"purposes", PurposesOf(choice)}});
}

// Forgets the answer as on a first launch: with the status Unknown, form loads fail until a new
// information request is answered. The count of forced load failures and the queued answers are
// not touched.
void SimConsentPlatform::Reset() {
    _calls.emplace_back("Reset");
    _status = ConsentStatus::Unknown;
    _privacy = PrivacyOptionsRequirementStatus::Unknown;
    for (std::string_view key :
         {IabTcfKeys::TcString, IabTcfKeys::AdditionalConsent, IabTcfKeys::GdprApplies})
        Engine::PlayerPrefs::DeleteKey(key);
    Engine::PlayerPrefs::Save();
    TraceConsent({{"event", "reset"}});
}

}  // namespace Platform
