#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The vendor's consent platform (Google's User Messaging Platform with the Mobile Ads SDK) as
// the engine layer sees it. It decides whether the player must be asked, shows its own consent
// forms, and keeps the player's choice as the standard IAB TCF values in the preference store.
// Every answer comes through a callback on the main thread, on a later frame.

enum class ConsentStatus : int32_t { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus : int32_t { Unknown = 0, NotRequired = 1, Required = 2 };

std::string_view ConsentStatusName(ConsentStatus status);
std::string_view PrivacyOptionsRequirementStatusName(PrivacyOptionsRequirementStatus status);

// A failed request, load or show, as the platform reports it.
struct ConsentFormError {
    int Code = 0;
    std::string Message;
};
using ConsentResult = std::optional<ConsentFormError>;  // none on success

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

// The preference keys the platform keeps the player's choice under.
namespace IabTcfKeys {
inline constexpr std::string_view TcString = "IABTCF_TCString";
inline constexpr std::string_view AdditionalConsent = "IABTCF_AddtlConsent";
inline constexpr std::string_view GdprApplies = "IABTCF_gdprApplies";
}  // namespace IabTcfKeys

// A loaded consent form; shown at most once.
class IConsentForm {
public:
    virtual ~IConsentForm() = default;
    virtual void Show(std::function<void(ConsentResult)> onClosed) = 0;
};

class IConsentPlatform {
public:
    virtual ~IConsentPlatform() = default;

    // The Mobile Ads SDK raises its events on the main thread from now on.
    virtual void UseMainThreadEvents() = 0;
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          std::function<void(ConsentResult)> onDone) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // Answers with the form, or with none and the error.
    virtual void LoadConsentForm(
        std::function<void(std::shared_ptr<IConsentForm>, ConsentResult)> onLoaded) = 0;
    virtual void ShowPrivacyOptionsForm(std::function<void(ConsentResult)> onClosed) = 0;
    // Forgets the consent information and the stored choice.
    virtual void Reset() = 0;
};

// The current world's consent platform (the simulation in this build).
IConsentPlatform& CurrentConsentPlatform();

}  // namespace Platform
