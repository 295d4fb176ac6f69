/*
 * Connects the analytics topics to AppMetrica. An installer, active only when the settings asset
 * loads, binds the settings and adds analytics objects for ads, levels, deep links, economy,
 * tutorial and rating prompts. Their events pass through one service, which writes the properties
 * as JSON text and hands them to the SDK; a forced event also pushes out the SDK's buffer. The
 * settings have to be bound before the service is built, because its constructor resolves them.
 */
#include "sdk/adapters/appmetrica/AppMetricaAnalyticsService.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "sdk/analytics/AnalyticsJson.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::AppMetrica {

void AppMetricaSettings::Read(SettingsReader& r) {
    r.String("ApiKey", ApiKey);
    r.Bool("IsAdRevenueSendingEnabled", IsAdRevenueSendingEnabled);
}

void AppMetricaUtility::ForceSendEvents() {
    SdkLog().LogInfo("AppMetrica ForceSendEvents");
    Platform::CurrentAppMetricaSdk().SendEventsBuffer();
}

AppMetricaAnalyticsService::AppMetricaAnalyticsService()
    : _settings(Orvix::ServiceLocator().Resolve<AppMetricaSettings>()), _sdk(&Platform::CurrentAppMetricaSdk()) {
    // With no settings bound, default ones stand in, so the rest of the class can read _settings
    // without a null check.
    if (!_settings) _settings = std::make_shared<AppMetricaSettings>();
}

void AppMetricaAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("Initialize AppMetrica");
    auto logging = Orvix::ServiceLocator().Resolve<LoggingSettings>();
    // External SDK logging stays off when no LoggingSettings are bound. Success is reported as
    // soon as Activate returns, without waiting for an answer.
    _sdk->Activate(_settings->ApiKey, logging && logging->IsExternalSdkInfoLogEnabled());
    InvokeOnServiceInitialized(InitializationStatus::Success);
}

void AppMetricaAnalyticsService::SendEventToService(std::string_view eventName, const AnalyticsProperties& p,
                                                    bool force) {
    if (p.Empty()) {
        _sdk->ReportEvent(eventName, {});
        Orvix::Logger().LogEvent(Name, eventName, std::string_view{});
    } else {
        // AppendJson adds to the text it is given, so the reused buffer has to be emptied first or
        // the last event's JSON would lead this one's.
        _json.clear();
        AppendJson(p, _json);
        _sdk->ReportEvent(eventName, _json);
        Orvix::Logger().LogEvent(Name, eventName, std::string_view(_json));
    }
    if (force) AppMetricaUtility::ForceSendEvents();
}

void AppMetricaDeeplinkAnalytics::DeepLinkReceived(std::string_view source, const AnalyticsProperties& data) {
    constexpr std::string_view appsflyer = "appsflyer";
    // The sizes are compared first because std::equal reads as many characters from the constant
    // as source has. Only source is lowered, so the constant must stay in lower case; "AppsFlyer"
    // matches, other sources are ignored.
    const bool fromAppsFlyer =
        source.size() == appsflyer.size() &&
        std::equal(source.begin(), source.end(), appsflyer.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    if (fromAppsFlyer) Send("appsflyer_deeplink_received", data);
}

AppMetricaInstaller::AppMetricaInstaller() {
    // Without a loadable asset the installer switches itself off and binds nothing.
    if (SettingsAssets::Probe(AppMetricaSettings::AssetName) != SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    Orvix::ServiceLocator().Bind<AppMetricaSettings>(SettingsAssets::Get<AppMetricaSettings>());
}

void AppMetricaInstaller::InstallAnalyticsMediationAds(IMediationAnalyticsService&) {
    namespace I = AdAnalyticsEvents::Interstitial;
    namespace R = AdAnalyticsEvents::Rewarded;
    // The names are matched to events by position, so their order must follow the struct.
    FullScreenAdEventNames inter{I::Request, I::Response, I::ResponseError, I::TryShow, I::Show,
                                 I::ShowError, I::Ilrd, I::Close, I::Click, {}};
    FullScreenAdEventNames rewarded{R::Request, R::Response, R::ResponseError, R::TryShow, R::Show,
                                    R::ShowError, R::Ilrd, R::Close, R::Click, R::Full};
    // The one-argument override hides the base's overloads of the same name, hence the qualified
    // call.
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(
        std::make_shared<AppMetricaFullScreenAdsAnalytics>(Service(), inter), AdType::Interstitial);
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(
        std::make_shared<AppMetricaFullScreenAdsAnalytics>(Service(), rewarded), AdType::RewardedVideo);
}

void AppMetricaInstaller::InstallGameEventsAnalytics(IGameEventsAnalyticsService&) {
    // One object serves both interfaces, so core and deep level events share its state.
    auto events = std::make_shared<AppMetricaGameEventsAnalytics>(Service());
    AddAnalytics<ICoreProgressionAnalytics>(events);
    AddAnalytics<IDeepGameEventsAnalytics>(events);
}
void AppMetricaInstaller::InstallDeepLinkAnalytics(IDeepLinkAnalyticsService&) {
    AddAnalytics<IDeepLinkAnalytics>(std::make_shared<AppMetricaDeeplinkAnalytics>(Service()));
}
void AppMetricaInstaller::InstallEconomicsAnalytics(IEconomicsAnalyticsService&) {
    AddAnalytics<IEconomicsAnalytics>(std::make_shared<AbstractEconomicsAnalytics>(Service()));
}
void AppMetricaInstaller::InstallTutorialAnalytics(ITutorialAnalyticsService&) {
    AddAnalytics<ITutorialAnalytics>(std::make_shared<CommonTutorialAnalytics>(Service()));
}
void AppMetricaInstaller::InstallRateUsAnalytics(IRateUsAnalyticsService&) {
    AddAnalytics<IRateUsAnalytics>(std::make_shared<CommonRateUsAnalytics>(Service()));
}

void AppMetricaConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<AppMetricaInstaller>());
}

}  // namespace OrvixSDK::Module::AppMetrica
