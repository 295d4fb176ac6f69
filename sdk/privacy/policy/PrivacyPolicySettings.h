#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/core/PrivacyPolicyTexts.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK::Module::PrivacyPolicy {

// The privacy module's settings asset "PrivacyPolicySettings": the popup's template, the
// privacy-policy and terms-of-use addresses per platform, and optional texts.
struct PrivacyPolicySettings {
    static constexpr std::string_view AssetName = "PrivacyPolicySettings";

    std::string _privacyPolicyTemplate = "PrivacyPolicyPopup";
    std::string _androidPrivacyPolicyLink;
    std::string _androidTermsLink;
    std::string _iosPrivacyPolicyLink;
    std::string _iosTermsLink;
    // Texts of this app's popup, when it brings its own (fields it leaves out keep the defaults).
    std::optional<PrivacyPolicyTexts> _texts;

    void Read(SettingsReader& reader);
    // The links of the platform this build runs on (Android's everywhere but on iOS).
    const std::string& PrivacyPolicyLink() const;
    const std::string& TermsLink() const;
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
