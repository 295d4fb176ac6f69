#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/services/IConsentPlatform.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/privacy/consent/AdMobSettings.h"
#include "sdk/privacy/consent/CmpInfo.h"

namespace OrvixSDK {
class IInitObserver;
}  // namespace OrvixSDK
namespace OrvixSDK::Module::Analytics {
class IUserAnalyticsService;
}  // namespace OrvixSDK::Module::Analytics

namespace OrvixSDK::Module::AdMob {

// The consent manager over the vendor's consent platform (Google's User Messaging Platform):
// the consent information request at start-up with its time-out, the first-launch consent
// form with its retries, the privacy-options form, the form numbers, and the report of each
// form that closed without error. Everything runs on the main thread; the platform answers
// on later frames.
class AdMobConsentManager final : public IConsentManager {
public:
    static constexpr std::string_view kPluginVersion = "10.7.0";
    static constexpr std::string_view kFormNumKey = "Orvix.Cmp.FormNum";
    static constexpr std::string_view kInitTimeUnit = "admob_consent_init_time";
    static constexpr std::string_view kFormLoadTimeUnit = "admob_consent_form_load_time";
    static constexpr std::string_view kUserConsentTimeUnit = "user_consent_time";

    // Without settings, the bound AdMobSettings (or its asset) is read on first use; without a
    // platform, the current world's.
    explicit AdMobConsentManager(std::shared_ptr<const AdMobSettings> settings = nullptr,
                                 Platform::IConsentPlatform* platform = nullptr);
    ~AdMobConsentManager() override;

    SdkEvent<>& OnConsentStatusUpdate() override { return _onConsentStatusUpdate; }
    SdkEvent<>& OnConsentFormShowed() override { return _onConsentFormShowed; }
    SdkEvent<>& OnConsentFormClosed() override { return _onConsentFormClosed; }

    std::string PluginVersion() const override { return std::string(kPluginVersion); }
    bool IsUserConsentRequired() const override;
    bool IsUserConsentMutable() const override;
    bool IsConsentFormAvailable() const override;
    bool IsPrivacySettingsAvailable() const override;

    Engine::Routine Initialize() override;
    Engine::Routine LoadConsentForm() override;
    Engine::Routine ShowInitialConsentForm() override;
    void TryShowUpdateConsentForm() override;
    void ResetConsentStatus() override;

    // The privacy-options form routine that TryShowUpdateConsentForm starts.
    Engine::Routine ShowUpdateConsentForm();

    // The number the next form gets ("Orvix.Cmp.FormNum", 1 when absent).
    int CurrentFormNum() const;
    // The record of the form shown last, or null before the first.
    const CmpInfo* CurrentCmpInfo() const { return _cmpInfo.get(); }
    // A closed form's record held until the analytics module has started, or null.
    const CmpInfo* PendingCmpInfo() const { return _pendingCmpInfo.get(); }
    bool IsInitialConsentFormPassed() const { return _isInitialConsentFormPassed; }

private:
    Platform::IConsentPlatform& Ump() const;
    const AdMobSettings& Settings();
    Platform::ConsentStatus Status() const { return Ump().GetConsentStatus(); }
    std::string StatusName() const;

    Engine::Routine UpdateConsentStatus();
    void OnConsentInfoUpdated(const Platform::ConsentResult& error);
    void OnConsentFormLoaded(std::shared_ptr<Platform::IConsentForm> form,
                             const Platform::ConsentResult& error);
    void OnCloseInitialConsentForm(const Platform::ConsentResult& error);
    void OnCloseUpdateConsentForm(const Platform::ConsentResult& error);
    void ReportClosedForm();
    void OnModuleInitialized(ModuleType type);
    std::shared_ptr<IInitObserver> InitObserver() const;
    std::shared_ptr<Analytics::IUserAnalyticsService> UserAnalytics() const;
    // Wraps a platform callback so that it does nothing once the manager is gone.
    template <class F>
    auto Guarded(F f);

    std::shared_ptr<const AdMobSettings> _settings;
    Platform::IConsentPlatform* _platform;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    std::shared_ptr<Platform::IConsentForm> _consentForm;
    bool _isConsentInfoLoading = false;
    bool _isConsentFormLoading = false;
    bool _isInitialConsentFormPassed = false;
    bool _isInitialConsentFormShowing = false;
    bool _isFirstFormLoading = true;
    bool _isUpdateConsentFormShowing = false;
    bool _isInitialized = false;
    Platform::ConsentResult _initialConsentFormError;
    std::unique_ptr<CmpInfo> _cmpInfo;
    std::unique_ptr<CmpInfo> _pendingCmpInfo;
    Engine::Subscription _moduleInitialized;

    SdkEvent<> _onConsentStatusUpdate;
    SdkEvent<> _onConsentFormShowed;
    SdkEvent<> _onConsentFormClosed;
};

}  // namespace OrvixSDK::Module::AdMob
