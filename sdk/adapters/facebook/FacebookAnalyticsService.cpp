/*
 * Connects the Facebook SDK to the analytics module for start-up and consent only; events passed
 * to the service are logged as errors and go nowhere. The installer binds the settings when their
 * asset loads and otherwise disables itself. Initialization continues in the SDK's callback, which
 * applies the privacy options, subscribes to consent changes, activates the app and reports the
 * outcome. The advertiser-ID decision is worked out afresh from the cached IAB consent strings at
 * start-up and again on each consent update.
 */
#include "sdk/adapters/facebook/FacebookAnalyticsService.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/gpp/TcfEuV2.h"

namespace OrvixSDK::Module::Facebook {

void FacebookSDKSettings::Read(SettingsReader& r) {
    r.String("AppName", AppName);
    r.String("AppId", AppId);
    r.String("ClientToken", ClientToken);
}

// ---------------------------------------------------------------- consent

int FacebookConsentUtility::GetGdprZone(const AppUtility& app) { return app.GetCachedIntValue("IABTCF_gdprApplies"); }

// Fails closed: an empty or unparsable string counts as no consent, and one missing purpose is
// enough to refuse.
bool FacebookConsentUtility::AreRequiredPurposesConsented(std::string_view tcString) {
    if (tcString.empty()) return false;
    std::vector<bool> purposes;
    std::string why;
    if (!Gpp::Encoder::TcfEuV2::TryGetPurposeConsents(tcString, purposes, &why)) {
        SdkLog().LogError(fmt::format("[Facebook] Failed to parse tcf string: {0}", why));
        Engine::Debug::LogError("Facebook consent: " + why);
        return false;
    }
    for (int purpose : RequiredPurposes) {
        // Purposes count from 1 and the vector from 0, so purpose 9 is read at index 8. A vector
        // too short to hold a purpose counts as a refusal.
        const size_t index = static_cast<size_t>(purpose - 1);
        if (index >= purposes.size() || !purposes[index]) return false;
    }
    return true;
}

// Looks for the provider in the dot-separated ids between the first and second tilde. With
// "2~70.89~dv.5", the ids searched are 70 and 89, so 89 is found and 5 is not.
bool FacebookConsentUtility::IsAdditionalConsentGiven(std::string_view ac, int providerId) {
    if (ac.empty()) return false;
    const size_t tilde = ac.find('~');
    if (tilde == std::string_view::npos) return false;
    std::string_view second = ac.substr(tilde + 1);
    second = second.substr(0, second.find('~'));  // only the second part counts
    while (!second.empty()) {
        const size_t dot = second.find('.');
        std::string_view id = second.substr(0, dot);
        int value = 0;
        auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
        // The whole piece must be a number: "89x" stops before its end and does not match 89.
        // Empty or overflowing pieces are skipped, and the search goes on.
        if (ec == std::errc{} && ptr == id.data() + id.size() && value == providerId) return true;
        if (dot == std::string_view::npos) break;
        second = second.substr(dot + 1);
    }
    return false;
}

// Outside the GDPR zone, or when AppUtility cannot be resolved, collection is allowed without
// reading the strings. Inside it, both the TCF purposes and Meta's additional consent are
// required.
bool FacebookConsentUtility::IsAdvertiserIdCollectionAllowed() {
    auto app = Orvix::ServiceLocator().Resolve<AppUtility>();
    if (!app || GetGdprZone(*app) != 1) return true;
    const std::string tc = app->GetCachedStringValue("IABTCF_TCString");
    const std::string ac = app->GetCachedStringValue("IABTCF_AddtlConsent");
    const bool purposes = AreRequiredPurposesConsented(tc);
    const bool meta = IsAdditionalConsentGiven(ac, MetaProviderId);
    SdkLog().LogInfo([&] {
        // The purpose numbers in this message are literal text, so a change to RequiredPurposes
        // must be repeated here.
        return std::string("[Facebook] User from GDPR zone, ") +
               fmt::format("TCF purposes {0} consented: {1}, ", "1, 3, 4, 7, 9", purposes ? "True" : "False") +
               fmt::format("Meta additional consent: {0}.", meta ? "True" : "False");
    });
    return purposes && meta;
}

// ---------------------------------------------------------------- service

void FacebookAnalyticsService::SendEvent(std::string_view, const AnalyticsProperties*, const AnalyticsProperties*,
                                         bool) {
    SdkLog().LogError("Facebook Analytics event sending not supported");
}

void FacebookAnalyticsService::SendEventToService(std::string_view, const AnalyticsProperties&, bool) {
    SdkLog().LogError("Facebook Analytics event sending not supported");
}

void FacebookAnalyticsService::ApplyAdvertiserTracking() {
    const bool allowed = FacebookConsentUtility::IsAdvertiserIdCollectionAllowed();
    SdkLog().LogInfo(fmt::format("[Facebook] advertiser tracking enabled = {0}, ", "True") +
                     fmt::format("advertiser ID collection enabled = {0}.", allowed ? "True" : "False"));
    auto& sdk = Platform::CurrentFacebookSdk();
    sdk.SetAdvertiserTrackingEnabled(true);
    sdk.SetAdvertiserIDCollectionEnabled(allowed);
}

void FacebookAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("Initialize Facebook");
    Platform::CurrentFacebookSdk().Init([this] {
        auto& sdk = Platform::CurrentFacebookSdk();
        SdkLog().LogInfo("Enable Facebook Core LDU");
        sdk.SetDataProcessingOptions(FacebookConstants::DataProcessingStrings(), 0, 0);
        ApplyAdvertiserTracking();
        sdk.SetAutoLogAppEventsEnabled(true);
        if (!sdk.IsInitialized()) {
            SdkLog().LogError("Facebook SDK is not initialized");
            InvokeOnServiceInitialized(InitializationStatus::Failed);
            return;
        }
        // Clears any earlier subscription first, so none remains if no consent manager resolves
        // this time.
        _consent.Reset();
        if (auto consent = Orvix::ServiceLocator().Resolve<IConsentManager>())
            _consent = consent->OnConsentStatusUpdate().Subscribe([this] {
                SdkLog().LogInfo("[Facebook] Consent status changed, updating advertiser tracking.");
                ApplyAdvertiserTracking();
            });
        // Runs after the data-processing and advertiser-ID settings, so activation happens with
        // them already in place.
        sdk.ActivateApp();
        InvokeOnServiceInitialized(InitializationStatus::Success);
    });
}

FacebookInstaller::FacebookInstaller() {
    // Returning before the bind leaves FacebookSDKSettings unregistered whenever the asset is
    // absent or fails to load.
    if (SettingsAssets::Probe(FacebookSDKSettings::AssetName) != SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    Orvix::ServiceLocator().Bind<FacebookSDKSettings>(SettingsAssets::Get<FacebookSDKSettings>());
}

void FacebookConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<FacebookInstaller>());
}

}  // namespace OrvixSDK::Module::Facebook
