#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/services/IConsentPlatform.h"
#include "platform/sim/SimConsentFormView.h"

namespace Platform {

// The simulated consent platform, one per world. Knobs decide whether the player is in a
// region where consent is required ("consent.required"), how the consent information request
// goes ("consent.info": answered, failed or never answered), how many form loads fail before
// one succeeds ("consent.form_load_failures") and what a shown form answers by itself
// ("consent.choice"; "ask" waits for a tap on the form's buttons). Requests answer on later
// frames. The player's choice is kept as the IAB TCF values in the preference store, as the
// real platform keeps them, and the consent status of the last run is read back from them.
class SimConsentPlatform final : public Engine::WorldModule, public Engine::ISystem, public IConsentPlatform {
public:
    // Frames a consent information request takes to answer.
    static constexpr int kInfoAnswerFrames = 2;
    // Seconds of real time before a knob's choice answers a shown form.
    static constexpr double kAutoAnswerSeconds = 0.5;
    // The consent platform's id and version written into the TC string.
    static constexpr int kCmpId = 300;
    static constexpr int kCmpVersion = 2;
    static constexpr int kVendorListVersion = 80;
    // Purposes, special features and vendors each choice consents to.
    static const std::vector<int>& PurposesOf(SimConsentChoice choice);
    static const std::vector<int>& VendorsOf(SimConsentChoice choice);

    explicit SimConsentPlatform(Engine::World& world);
    ~SimConsentPlatform() override;
    // Declares the consent knobs in the knob registry.
    static void DeclareKnobs();

    // ---- the platform
    void UseMainThreadEvents() override;
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  std::function<void(ConsentResult)> onDone) override;
    ConsentStatus GetConsentStatus() const override { return _status; }
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override { return _privacy; }
    bool IsConsentFormAvailable() const override;
    void LoadConsentForm(std::function<void(std::shared_ptr<IConsentForm>, ConsentResult)> onLoaded) override;
    void ShowPrivacyOptionsForm(std::function<void(ConsentResult)> onClosed) override;
    void Reset() override;

    // ---- the form on screen
    bool IsFormShowing() const { return static_cast<bool>(_onFormClosed); }
    Engine::GameObject* FormView() const { return _formView.Get(); }
    // Answers the form on screen as a press of that button would; false when none is shown.
    bool Choose(SimConsentChoice choice);

    // ---- outbox
    // Every call received, in order: "UseMainThreadEvents", "RequestConsentInfoUpdate",
    // "LoadConsentForm", "ShowConsentForm", "ShowPrivacyOptionsForm", "Reset".
    const std::vector<std::string>& Calls() const { return _calls; }
    int FormsShown() const { return _formsShown; }

    void Tick(Engine::SystemPhase phase) override;

    // Shows a loaded form (the platform's form objects call this).
    void ShowForm(bool privacyOptions, std::function<void(ConsentResult)> onClosed);

private:
    struct Pending {
        int64_t dueFrame = 0;
        double dueRealtime = 0;
        std::function<void()> action;
    };
    void Later(std::function<void()> action, int frames = 1, double realSeconds = 0);
    void AnswerForm(SimConsentChoice choice);
    void WriteChoice(SimConsentChoice choice);
    void ReadStoredStatus();

    Engine::World& _world;
    ConsentStatus _status = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus _privacy = PrivacyOptionsRequirementStatus::Unknown;
    int _loadFailuresSoFar = 0;
    int _formsShown = 0;
    uint64_t _formSerial = 0;  // tells a stale auto-answer from one for the form on screen
    Engine::Ref<Engine::GameObject> _formView;
    std::function<void(ConsentResult)> _onFormClosed;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;  // reused each frame
    std::vector<std::string> _calls;
};

}  // namespace Platform
