#pragma once

#include <string>
#include <string_view>

#include "platform/services/IAnalyticsSdks.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/TopicBases.h"

namespace OrvixSDK::Module::AppMetrica {

using namespace OrvixSDK::Module::Analytics;

// The AppMetrica settings asset.
struct AppMetricaSettings {
    static constexpr std::string_view SettingsFolderName = "AppMetrica";
    static constexpr std::string_view AssetName = "AppMetricaSettings";
    // The app's AppMetrica key; configuration, never written to a log.
    std::string ApiKey;
    bool IsAdRevenueSendingEnabled = false;
    void Read(SettingsReader& reader);
};

// Calls into AppMetrica outside the analytics topics.
struct AppMetricaUtility {
    // Pushes AppMetrica's event buffer out now.
    static void ForceSendEvents();
};

// The connection to AppMetrica: starts it and sends its events.
class AppMetricaAnalyticsService final : public AbstractAnalyticsService {
public:
    using Interfaces = TypeList<IAnalytics>;
    static constexpr std::string_view Name = "AppMetrica";
    AppMetricaAnalyticsService();
    const std::string& ServiceName() const override { return _name; }

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    std::string _name{Name};
    std::shared_ptr<AppMetricaSettings> _settings;
    Platform::IAppMetricaSdk* _sdk = nullptr;
    std::string _json;  // reused between events
};

// Every level number, repeated results included; each game event leaves the device at once.
class AppMetricaGameEventsAnalytics final : public DeepGameEventsAnalytics {
public:
    static constexpr GameEventsMask Supported = static_cast<GameEventsMask>(2046);
    explicit AppMetricaGameEventsAnalytics(std::shared_ptr<IAnalytics> service)
        : DeepGameEventsAnalytics(std::move(service), GameEventsConstants::Default(), std::nullopt, Supported) {}

protected:
    bool IgnoreLastNotifiedLevelCompleteValue() override { return true; }
    bool IsForceSend(GameEventsMask type) const override { return type == GameEventsMask::LevelContinue; }
    void AfterSend(GameEventsMask type) override {
        if (type != GameEventsMask::LevelContinue) AppMetricaUtility::ForceSendEvents();
    }
};

// Only try-show and impression of one full-screen family, each followed by a flush.
class AppMetricaFullScreenAdsAnalytics final : public AbstractMediationFullScreenAdsAnalyticsWithCounters {
public:
    AppMetricaFullScreenAdsAnalytics(std::shared_ptr<IAnalytics> service, FullScreenAdEventNames names)
        : AbstractMediationFullScreenAdsAnalyticsWithCounters(std::move(service), names) {}
    void AdRequested(const IAdActionParams&) override {}
    void AdLoaded(const IAdActionParams&) override {}
    void AdLoadFailed(const IAdActionParams&) override {}
    void AdShow(const IAdActionParams&) override {}
    void AdShowFailed(const IAdActionParams&) override {}
    void AdFullyWatched(const IAdActionParams&) override {}
    void AdClosed(const IAdActionParams&) override {}
    void AdClicked(const IAdActionParams&) override {}
    void AdTryShow(const IAdActionParams& params) override {
        AbstractMediationFullScreenAdsAnalyticsWithCounters::AdTryShow(params);
        AppMetricaUtility::ForceSendEvents();
    }
    void AdImpressionReceived(const IAdActionParams& params) override {
        AbstractMediationFullScreenAdsAnalyticsWithCounters::AdImpressionReceived(params);
        AppMetricaUtility::ForceSendEvents();
    }
};

// Deep links reported to AppMetrica.
class AppMetricaDeeplinkAnalytics final : public AbstractDeepLinkAnalytics {
public:
    using AbstractDeepLinkAnalytics::AbstractDeepLinkAnalytics;
    void DeepLinkReceived(std::string_view sourceServiceName, const AnalyticsProperties& data) override;
};

// Installs the service and registers the analytics objects it wants for each topic.
class AppMetricaInstaller final : public AbstractAnalyticsInstaller<AppMetricaAnalyticsService> {
public:
    AppMetricaInstaller();

protected:
    void InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) override;
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService& topic) override;
    void InstallDeepLinkAnalytics(IDeepLinkAnalyticsService& topic) override;
    void InstallEconomicsAnalytics(IEconomicsAnalyticsService& topic) override;
    void InstallTutorialAnalytics(ITutorialAnalyticsService& topic) override;
    void InstallRateUsAnalytics(IRateUsAnalyticsService& topic) override;
};

// The adapter's entry in the SDK's module list: registers its installer.
struct AppMetricaConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::AppMetrica
