#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/IAnalyticsSdks.h"
#include "platform/services/IRemoteConfigBackend.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/TopicBases.h"

namespace OrvixSDK::Module::Firebase {

using namespace OrvixSDK::Module::Analytics;

// The Firebase settings asset: the event names Firebase sends in place of the standard ones.
class FirebaseAnalyticsOverridesSettings : public AnalyticsConstantsSettings {
public:
    static constexpr std::string_view SettingsFolderName = "Firebase";
    static constexpr std::string_view AssetName = "FirebaseAnalyticsOverridesSettings";
    FirebaseAnalyticsOverridesSettings();
    void Read(SettingsReader& reader) { ReadSequences(reader); }
};

// Which ad networks' impressions are not sent as "ad_impression" (optional asset).
struct FirebaseRevenueFilterSettings {
    static constexpr std::string_view SettingsFolderName = "Firebase";
    static constexpr std::string_view AssetName = "FirebaseRevenueFilterSettings";
    static std::vector<std::string> DefaultNetworksToFilter() { return {"AdMob", "Google Ad Manager"}; }

    bool RevenueFilterEnabledAndroid = false;
    bool RevenueFilterEnabledIos = false;
    std::vector<std::string> NetworksToFilter = DefaultNetworksToFilter();
    bool RevenueFilterEnabled() const { return RevenueFilterEnabledAndroid; }
    void Read(SettingsReader& reader);
};

// The outcome of a finished Firebase task, as far as the crash reporting needs it.
struct FirebaseTaskOutcome {
    bool Faulted = false;
    // The first inner failure is Firebase's own (it carries an error code).
    bool IsFirebaseException = false;
    int ErrorCode = 0;
    std::string Message;
};

// Firebase's consent flags from the player's consent, and its start-up result.
class FirebaseUtility {
public:
    struct ConsentFlags {
        bool AnalyticsStorage = true, AdStorage = true, AdUserData = true, AdPersonalization = true;
    };
    // From the stored TCF strings: purposes 1 and 7 for storage and user data, 3 and 4 for
    // personalization; outside the GDPR zone everything is granted.
    static ConsentFlags GetFirebaseConsentFlags();
    static void UpdateIsStoreAndAccessDeviceInfoAllowed();
    static bool GetIsStoreAndAccessDeviceInfoAllowed();
    // Whether a failure is written down (crash-reporter key and log line): a Firebase failure only
    // when the user allowed device-info storage or the task is critical; another failure always.
    static bool IsNeedLogException(const FirebaseTaskOutcome* task, bool isCriticalTask);
};

// The connection to Firebase analytics: start-up, consent and events.
class FirebaseAnalyticsService final : public AbstractAnalyticsService {
public:
    using Interfaces = TypeList<IAnalytics>;
    static constexpr std::string_view Name = "Firebase";

    FirebaseAnalyticsService();
    const std::string& ServiceName() const override { return _name; }
    SdkEvent<>& OnFirebaseDependenciesReady() { return _dependenciesReady; }
    void RequestAnalyticsInstanceIdAsync(std::function<void(bool, const std::string&)> callback);
    bool IsStoreAndAccessDeviceInfoAllowed() const { return FirebaseUtility::GetIsStoreAndAccessDeviceInfoAllowed(); }

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void OnInitialized() override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    void OnDependencies(Platform::RemoteTaskEnd end, Platform::RemoteDependencyStatus status);
    std::string _name{Name};
    Platform::IFirebaseAnalyticsSdk* _sdk = nullptr;
    SdkEvent<> _dependenciesReady;
    std::vector<Platform::FirebaseParameter> _scratch;  // reused between events
    size_t _used = 0;
};

// "af_level_achieved" + the level number on the configured levels (wins only).
class FirebaseGameEventsAnalytics final : public CoreProgressionAnalytics {
public:
    FirebaseGameEventsAnalytics(std::shared_ptr<IAnalytics> service, const EventsSequenceLogicSettings& sequence);

protected:
    void BeforeProcessEvent(GameEventsMask type, int levelNumber) override;
    std::string_view GetLevelCompleteEventName(bool) const override { return _name; }

private:
    std::string _name;
};

// The milestone ad events as Firebase events.
class FirebaseMediationAdsAnalytics final : public AppsFlyer::MilestoneAdsAnalytics {
public:
    FirebaseMediationAdsAnalytics(std::shared_ptr<IAnalytics> service, EventsSequenceLogicSettings interstitial,
                                  EventsSequenceLogicSettings rewarded, std::vector<std::string> ignoredNetworks);
    void AdImpressionReceived(const IAdActionParams& params) override;
    bool IsIgnoredNetwork(std::string_view network) const;

private:
    std::vector<std::string> _ignored;
};

// Installs the service and registers the analytics objects it wants for each topic.
class FirebaseInstaller final : public AbstractAnalyticsInstaller<FirebaseAnalyticsService> {
public:
    FirebaseInstaller();

protected:
    void InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) override;
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService& topic) override;

private:
    std::shared_ptr<FirebaseAnalyticsOverridesSettings> _overrides;
};

// The adapter's entry in the SDK's module list: registers its installer.
struct FirebaseAnalyticsConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::Firebase
