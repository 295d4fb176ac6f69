/*
 * Holds the default wording of the privacy popup: a header, three alternative descriptions, two
 * link captions and a button caption. Each is a plain member with a default, so an app can
 * construct the struct, change only the texts it needs and register it. Registration copies the
 * struct as a whole, so a text set to empty replaces the default instead of falling back to it.
 */
#pragma once

#include <string>

namespace OrvixSDK {

// The texts of the privacy popup. An app may register its own (OrvixConfiguration::
// SetPrivacyPolicyTexts); without them the popup uses these.
struct PrivacyPolicyTexts {
    std::string Header = "Thanks for choosing this game";
    // Names the button and both documents literally, so a change to AcceptButton or to the link
    // texts must be repeated in the descriptions.
    std::string DefaultDescription =
        "Please read our Terms of Use, which sets out the terms of use of this game, and our Privacy Policy, "
        "which explains what information of yours we process, how we process your information, the privacy "
        "rights available to you, and instructions on exercising such privacy rights.\n\nBy tapping the "
        "\u201c"
        "Continue\u201d button, you confirm that you acknowledge and accept our Terms of Use and Privacy Policy.";
    // Unlike the default description, this one announces privacy choices after the button and says
    // where to change them later.
    std::string TcfDescription =
        "Please read our Terms of Use, which sets out the terms of use of this game, and our Privacy Policy, "
        "which explains what information of yours we process, how we process your information, the privacy "
        "rights available to you, and instructions on exercising such privacy rights.\n\nTap the \u201c"
        "Continue\u201d button to select your privacy choices before you start the game. You can change your "
        "selection later in the Privacy Settings section in the game settings menu.\n\nBy tapping the \u201c"
        "Continue\u201d button and setting up your privacy choices, you confirm that you acknowledge and accept "
        "our Terms of Use and Privacy Policy.";
    // Repeats most of TcfDescription after a different opening, so edits to the shared part belong
    // in both.
    std::string DefaultToTcfDescription =
        "To be consistent with data protection laws in the EU, we are asking you to take a moment to review our "
        "Terms of Use, which sets out the terms of use of this game, and our Privacy Policy, which explains what "
        "information of yours we process, how we process your information, the privacy rights available to you, "
        "and instructions on exercising such privacy rights.\n\nTap the \u201c"
        "Continue\u201d button to select your privacy choices before you start the game. You can change your "
        "selection later in the Privacy Settings section in the game settings menu.\n\nBy tapping the \u201c"
        "Continue\u201d button and setting up your privacy choices, you confirm that you acknowledge and accept "
        "our Terms of Use and Privacy Policy.";
    std::string PrivacyPolicyLinkText = "Privacy Policy";
    std::string TermsOfUseLinkText = "Terms of Use";
    std::string AcceptButton = "Continue";
};

}  // namespace OrvixSDK
