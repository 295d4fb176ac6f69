/*
 * Starts the GameAnalytics SDK and reads its settings asset. The installer binds the settings when
 * the asset loads and disables itself otherwise. Start-up prepares the SDK, initializes it and
 * subscribes it to ad impressions. Events routed through the common pipeline are refused with an
 * error line, and the two direct methods only write log lines.
 */
#include "sdk/adapters/gameanalytics/GAAnalyticsService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/analytics/AnalyticsJson.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::GameAnalytics {

namespace {
// A single text is used for all three platforms, while an object gives one text per platform. A
// missing key leaves the three outputs as they were.
void ReadKeys(SettingsReader& r, std::string_view key, std::string& android, std::string& ios, std::string& webGl) {
    auto it = r.Raw().find(key);
    if (it == r.Raw().end()) return;
    if (it->is_string()) {
        android = ios = webGl = it->get<std::string>();
        return;
    }
    if (!it->is_object()) return r.Fail(key, "expected a text or an object of texts per platform");
    SettingsReader inner(*it);
    inner.String("Android", android);
    inner.String("IPhone", ios);
    inner.String("WebGL", webGl);
    // Errors from the nested reader are passed on under the outer key, since the caller only looks
    // at r.
    if (!inner.Ok()) r.Fail(key, inner.Error());
}
}  // namespace

void GAAnalyticsSettings::Read(SettingsReader& r) {
    ReadKeys(r, "GameKey", AndroidGameKey, IosGameKey, WebGlGameKey);
    ReadKeys(r, "SecretKey", AndroidSecretKey, IosSecretKey, WebGlSecretKey);
    r.Int("WebGlAnalyticsTypesMask", WebGlAnalyticsTypesMask);
}

void GAAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("Initialize GameAnalytics");
    auto& sdk = Platform::CurrentGameAnalyticsSdk();
    sdk.InstantiateTemplate();
    auto logging = Orvix::ServiceLocator().Resolve<LoggingSettings>();
    // Set before Initialize so that the choice is in place when the SDK starts. Without logging
    // settings, info logging is off.
    sdk.SetInfoLogEnabled(logging && logging->IsExternalSdkInfoLogEnabled());
    sdk.Initialize();
    sdk.SubscribeMaxImpressions();
    // Success means the calls above returned; no answer from the SDK is awaited.
    InvokeOnServiceInitialized(InitializationStatus::Success);
}

void GAAnalyticsService::SendEventToService(std::string_view, const AnalyticsProperties&, bool) {
    SdkLog().LogError("GameAnalytics event sending not supported");
}

void GAAnalyticsService::SendGameEvent(std::string_view status, std::string_view progression,
                                       const AnalyticsProperties& p) {
    // Working space for merging in the global parameters, kept alive until LogEvent has returned.
    ScratchProperties scratch;
    LogEvent(Name, fmt::format("{0} - {1}", status, progression), AttachGlobalParameters(p, *scratch));
}

// The properties are not used; the line consists of the four texts separated by spaces.
void GAAnalyticsService::SendAdEvent(std::string_view action, std::string_view type, std::string_view sdkName,
                                     std::string_view placement, const AnalyticsProperties&) {
    Orvix::Logger().LogEvent(Name, fmt::format("{0} {1} {2} {3}", action, type, sdkName, placement),
                             std::string_view{});
}

GameAnalyticsInstaller::GameAnalyticsInstaller() {
    if (SettingsAssets::Probe(GAAnalyticsSettings::AssetName) != SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    Orvix::ServiceLocator().Bind<GAAnalyticsSettings>(SettingsAssets::Get<GAAnalyticsSettings>());
}

void GameAnalyticsConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<GameAnalyticsInstaller>());
}

}  // namespace OrvixSDK::Module::GameAnalytics
