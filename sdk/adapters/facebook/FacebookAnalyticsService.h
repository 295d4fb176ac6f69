#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/IAnalyticsSdks.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/core/DeviceServices.h"

namespace OrvixSDK::Module::Facebook {

using namespace OrvixSDK::Module::Analytics;

// The Facebook settings asset.
struct FacebookSDKSettings {
    static constexpr std::string_view SettingsFolderName = "Facebook";
    static constexpr std::string_view AssetName = "FacebookSDKSettings";
    // Configuration of the Facebook app; the client token is never written to a log.
    std::string AppName, AppId, ClientToken;
    void Read(SettingsReader& reader);
};

// Fixed values the Facebook SDK is given (the data-processing options).
struct FacebookConstants {
    static const std::vector<std::string>& DataProcessingStrings() {
        static const std::vector<std::string> ldu{"LDU"};
        return ldu;
    }
};

// Whether the player's consent allows Facebook's data use (TCF purposes and the vendor).
class FacebookConsentUtility {
public:
    // TCF purposes, numbered from 1.
    static constexpr std::array<int, 5> RequiredPurposes{1, 3, 4, 7, 9};
    // Meta's id in Google's additional-consent list.
    static constexpr int MetaProviderId = 89;

    // Outside the GDPR zone: true; inside it the TCF purposes and Meta's additional consent.
    static bool IsAdvertiserIdCollectionAllowed();
    static int GetGdprZone(const AppUtility& app);
    static bool AreRequiredPurposesConsented(std::string_view tcString);
    static bool IsAdditionalConsentGiven(std::string_view additionalConsent, int providerId);
};

// Starts the Facebook SDK with Limited Data Use; it forwards no SDK events.
class FacebookAnalyticsService final : public AbstractAnalyticsService {
public:
    using Interfaces = TypeList<IAnalytics>;
    static constexpr std::string_view Name = "Facebook";
    const std::string& ServiceName() const override { return _name; }
    // Skips the common pipeline: refused at once.
    void SendEvent(std::string_view eventName, const AnalyticsProperties* properties = nullptr,
                   const AnalyticsProperties* customParameters = nullptr, bool force = false) override;
    using AbstractAnalyticsService::SendEvent;

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    void ApplyAdvertiserTracking();
    std::string _name{Name};
    Engine::Subscription _consent;
};

// Installs the service and registers the analytics objects it wants for each topic.
class FacebookInstaller final : public AbstractAnalyticsInstaller<FacebookAnalyticsService> {
public:
    FacebookInstaller();

protected:
};

// The adapter's entry in the SDK's module list: registers its installer.
struct FacebookConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::Facebook
