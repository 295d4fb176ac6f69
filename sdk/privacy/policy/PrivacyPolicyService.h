#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"
#include "sdk/privacy/policy/IPrivacyPolicyService.h"
#include "sdk/privacy/policy/PrivacyPolicySettings.h"

namespace Engine {
class GameObject;
}

namespace OrvixSDK {
class IConsentManager;
class IWebPresenter;
class IInitObserver;
}  // namespace OrvixSDK

namespace OrvixSDK::Module::PrivacyPolicy {

// Whether the player has accepted the privacy policy (and the TCF GDPR flag), kept in the preference store.
class PrivacyPolicyService final : public IPrivacyPolicyService {
public:
    static constexpr std::string_view GdprKey = "OrvixGDPR";
    static constexpr std::string_view TcfGdprKey = "OrvixTcfGDPR";
    // The popup's built-in template (used when the settings name none that exists).
    static constexpr std::string_view DefaultTemplateName = "PrivacyPolicyPopup";

    PrivacyPolicyService();
    explicit PrivacyPolicyService(std::shared_ptr<PrivacyPolicySettings> settings);

    const std::string& PrivacyPolicyLink() const override { return _settings->PrivacyPolicyLink(); }
    const std::string& TermsOfUseLink() const override { return _settings->TermsLink(); }
    bool IsGdprAccepted() const override;
    bool IsTcfGdprAccepted() const override;
    bool IsTcfGdprNeeded() const override;
    Engine::Routine InitializeGDPR() override;
    void AcceptPrivacyPolicy() override;
    void OpenPrivacyPolicyLink() override;
    void OpenTermsOfUseLink() override;
    void AcceptTcfPrivacyPolicy() override;

    const PrivacyPolicySettings& Settings() const { return *_settings; }
    // The popup while it is up (null otherwise).
    Engine::GameObject* Popup() const { return _popup.Get(); }

private:
    Engine::Routine ShowPrivacyPopup();
    void ResolveServices();
    void Open(const std::string& url, std::string_view which);

    std::shared_ptr<PrivacyPolicySettings> _settings;
    std::shared_ptr<IConsentManager> _consentManager;
    std::shared_ptr<IWebPresenter> _webPresenter;
    std::shared_ptr<IInitObserver> _initObserver;
    Engine::Ref<Engine::GameObject> _popup;
    bool _isGdprWindowConfirmed = false;
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
