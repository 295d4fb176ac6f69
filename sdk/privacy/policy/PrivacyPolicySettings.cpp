/*
 * Loads the popup's template name, links and optional texts from a settings reader, and picks the
 * link that fits the running platform. The nested texts go through a reader of their own, whose
 * error is passed on to the outer one.
 */
#include "sdk/privacy/policy/PrivacyPolicySettings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"

namespace OrvixSDK::Module::PrivacyPolicy {

void PrivacyPolicySettings::Read(SettingsReader& r) {
    r.String("_privacyPolicyTemplate", _privacyPolicyTemplate);
    r.String("_androidPrivacyPolicyLink", _androidPrivacyPolicyLink);
    r.String("_androidTermsLink", _androidTermsLink);
    r.String("_iosPrivacyPolicyLink", _iosPrivacyPolicyLink);
    r.String("_iosTermsLink", _iosTermsLink);
    if (const nlohmann::ordered_json* texts = r.Object("_texts")) {
        SettingsReader t(*texts);
        // Read into a local first, so that a bad "_texts" object leaves _texts as it was instead
        // of half filled. The template name and links above have been read by then and stay.
        PrivacyPolicyTexts out;
        t.String("Header", out.Header);
        t.String("DefaultDescription", out.DefaultDescription);
        t.String("TcfDescription", out.TcfDescription);
        t.String("DefaultToTcfDescription", out.DefaultToTcfDescription);
        t.String("PrivacyPolicyLinkText", out.PrivacyPolicyLinkText);
        t.String("TermsOfUseLinkText", out.TermsOfUseLinkText);
        t.String("AcceptButton", out.AcceptButton);
        if (!t.Ok()) return r.Fail("_texts", t.Error());
        _texts = std::move(out);
    }
}

const std::string& PrivacyPolicySettings::PrivacyPolicyLink() const {
    // Both branches are members, so the returned reference stays valid as long as this settings
    // object lives.
    return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer ? _iosPrivacyPolicyLink
                                                                                     : _androidPrivacyPolicyLink;
}

const std::string& PrivacyPolicySettings::TermsLink() const {
    return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer ? _iosTermsLink
                                                                                     : _androidTermsLink;
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
