/*
 * Connects the SDK's analytics layer to the WispAnalytics library. WispAnalytics turns calls into
 * JSON and hands them to a platform bridge under one instance name, and WispAnalyticsService
 * creates that wrapper on start-up and sends events through it. The analytics objects for game
 * events, user ids, ad replacement and deep links build their properties and send them through the
 * service, sometimes passing the level or AppsFlyer id to it directly. The installer registers
 * these objects by topic when the settings asset loads, and disables itself otherwise.
 */
#include "sdk/adapters/wispanalytics/WispAnalyticsService.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonText.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/analytics/AnalyticsJson.h"
#include "sdk/analytics/PerformanceAnalyticsService.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::WispAnalytics {

namespace {
// A single text applies to both platforms and an object gives one per platform. A missing key
// leaves the output untouched, and any other JSON type is reported as an error under the key.
void ReadPerPlatformText(SettingsReader& r, std::string_view key, PerPlatform<std::string>& out) {
    auto it = r.Raw().find(key);
    if (it == r.Raw().end()) return;
    if (it->is_string()) {
        out.Android = out.IPhone = it->get<std::string>();
    } else if (it->is_object()) {
        SettingsReader inner(*it);
        inner.String("Android", out.Android);
        inner.String("IPhone", out.IPhone);
        if (!inner.Ok()) r.Fail(key, inner.Error());
    } else {
        r.Fail(key, "expected a text or an object of texts per platform");
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

#ifdef NDEBUG
// Starting value of the wrapper's log switch, in effect until EnableLog is called. The service
// calls it right after creating the wrapper, so this mainly covers the time before that and
// wrappers used on their own.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif
}  // namespace

void WispAnalyticsSettings::Read(SettingsReader& r) {
    ReadPerPlatformText(r, "APIKey", APIKey);
    ReadPerPlatformText(r, "ServerName", ServerName);
}

// ---------------------------------------------------------------- wrapper

WispAnalytics::WispAnalytics()
    : WispAnalytics(std::make_unique<WispAnalyticsAndroid>(Platform::CurrentWispAnalyticsBridge())) {}

WispAnalytics::WispAnalytics(std::unique_ptr<IWispAnalyticsPlatform> platform)
    : _platform(std::move(platform)), _isLogEnabled(kDebugBuild) {
    // Done in the constructor so that the library name is set before any other call reaches the
    // bridge through this object.
    _platform->SetLibraryName(InstanceName, LibraryName);
}

void WispAnalytics::Log(const std::string& line) const {
    if (_isLogEnabled) Engine::Debug::Log(line);
}

void WispAnalytics::Init(std::string_view apiKey) {
    // The native version is fetched only for the log, so with logging off the bridge is not asked
    // for it.
    if (_isLogEnabled) {
        Log("WISPANALYTICS Bridge package version: " + std::string(PackageVersion));
        Log("WISPANALYTICS Native library version: " + _platform->GetLibraryVersion(InstanceName));
    }
    _platform->Init(InstanceName, apiKey);
}

void WispAnalytics::EnableLog(bool enabled) {
    // Logged under the old setting: switching logging off still leaves a line, while switching it
    // on from off leaves none.
    if (_isLogEnabled) Log(fmt::format("{0}: EnableLog {1}", Tag, enabled ? "True" : "False"));
    _isLogEnabled = enabled;
    _platform->EnableLog(InstanceName, enabled);
}

void WispAnalytics::SetPrivacyRestrictionCoppa(bool enabled) {
    _enableCoppa = enabled;
    if (_isLogEnabled) Log(enabled ? "WISPANALYTICS: COPPA enabled" : "WISPANALYTICS: disableCoppaControl");
    _platform->SetCoppaEnabled(InstanceName, enabled);
}

void WispAnalytics::SetAppsFlyerId(std::string_view id) {
    if (_isLogEnabled) Log("WISPANALYTICS: Set AppsFlyerId: " + std::string(id));
    _platform->SetAppsFlyerId(InstanceName, id);
}

void WispAnalytics::SendEvent(std::string_view name) {
    if (_isLogEnabled) Log("WISPANALYTICS sendEvent " + std::string(name));
    // An event without properties still carries an empty JSON object, the same text the overload
    // below sends for a null pointer.
    _platform->LogEvent(InstanceName, name, "{}");
}

// Null properties are allowed and sent as "{}". The JSON is built in a member buffer that keeps
// its capacity between events, so calls on one wrapper must not overlap.
void WispAnalytics::SendEvent(std::string_view name, const AnalyticsProperties* properties) {
    // AppendJson adds to the end of the buffer, so without this the previous event's JSON would
    // stay in front.
    _json.clear();
    if (properties)
        AppendJson(*properties, _json);
    else
        _json.append("{}");
    if (_isLogEnabled) Log("WISPANALYTICS sendEvent " + std::string(name) + " with properties " + _json);
    _platform->LogEvent(InstanceName, name, _json);
}

// Builds a flat JSON object in key order, because std::map iterates sorted. The entries b=2 and
// a=1 give {"a":"1","b":"2"}; a null or empty map gives "{}". Values are written as JSON strings
// even when they look like numbers.
void WispAnalytics::SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>* p) {
    std::string json = "{";
    Engine::JsonText::Separator sep;
    if (p)
        for (const auto& [k, v] : *p) {
            // Has to run before the key is written, since it puts the comma between entries and
            // none before the first.
            sep.Next(json);
            Engine::JsonText::AppendString(json, k);
            json.push_back(':');
            Engine::JsonText::AppendString(json, v);
        }
    json.push_back('}');
    if (_isLogEnabled)
        Log("WISPANALYTICS: set ab properties for " + std::string(abbreviation) + " with properties " + json);
    _platform->SetAbProperties(InstanceName, abbreviation, json);
}

void WispAnalytics::RemoveAbProperties() {
    if (_isLogEnabled) Log("WISPANALYTICS: Remove Ab Properties");
    _platform->ClearAbProperties(InstanceName);
}

void WispAnalytics::SetServer(std::string_view name) {
    if (_isLogEnabled) Log("WISPANALYTICS:  SetServer " + std::string(name));
    _platform->SetServer(InstanceName, name);
}

void WispAnalytics::ForceSendEvents() { _platform->ForceSendEvents(InstanceName); }

void WispAnalytics::SetGameLevelNumber(int level, std::optional<int> stage) {
    // The stage is optional and goes to the bridge as it is, so a missing stage stays distinct
    // from stage 0. The branches differ only in the log line.
    if (_isLogEnabled) {
        if (stage)
            Log(fmt::format("{0}: Set level_number {1} and level_stage {2}", Tag, level, *stage));
        else
            Log(fmt::format("{0}: Set level_number {1}", Tag, level));
    }
    _platform->SetGameLevelNumber(InstanceName, level, stage);
}

// ---------------------------------------------------------------- service

WispAnalyticsService::WispAnalyticsService() : _settings(Orvix::ServiceLocator().Resolve<WispAnalyticsSettings>()) {
    // Without bound settings the service works with default ones, so the later code can use
    // _settings without a null check.
    if (!_settings) _settings = std::make_shared<WispAnalyticsSettings>();
}

void WispAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("Initialize WispAnalytics");
    // The wrapper exists only from here on. The methods below that test _wrapper do nothing when
    // called earlier, and such calls are not kept for later.
    _wrapper = std::make_unique<WispAnalytics>();
    auto logging = Orvix::ServiceLocator().Resolve<LoggingSettings>();
    // Logging, server and the COPPA setting are applied before Init so that they are in place when
    // the library starts. Missing logging settings turn the log off, replacing the wrapper's own
    // default.
    _wrapper->EnableLog(logging && logging->IsExternalSdkInfoLogEnabled());
    _wrapper->SetServer(_settings->AndroidServerName());
    _wrapper->SetPrivacyRestrictionCoppa(false);
    _wrapper->Init(_settings->AndroidApiKey());
    // Reported as soon as Init returns; no answer from the library is awaited.
    InvokeOnServiceInitialized(InitializationStatus::Success);
}

// Uses _wrapper without a null check, so StartInitialization must have run before an event gets
// here.
void WispAnalyticsService::SendEventToService(std::string_view eventName, const AnalyticsProperties& p, bool force) {
    _wrapper->SendEvent(eventName, &p);
    LogEvent(Name, eventName, p);
    // The flush comes after the event has been handed over, so that a forced event is included in
    // it.
    if (force) ForceSendEvents();
}

// Does nothing, and logs nothing, before start-up has created the wrapper.
void WispAnalyticsService::ForceSendEvents() {
    if (!_wrapper) return;
    _wrapper->ForceSendEvents();
    SdkLog().LogInfo("WispAnalytics: Force Send Events");
}

void WispAnalyticsService::SetAppsFlyerId(const std::string& userId) {
    if (_wrapper) _wrapper->SetAppsFlyerId(userId);
}

void WispAnalyticsService::SetGameLevelNumber(int gameLevel, std::optional<int> levelStage) {
    if (_wrapper) _wrapper->SetGameLevelNumber(gameLevel, levelStage);
}

void WispAnalyticsService::SetAbProperties(std::string_view abbreviation, const std::map<std::string, std::string>& p) {
    if (_wrapper) _wrapper->SetAbProperties(abbreviation, &p);
}

// Both arguments are unused: the bridge call takes only the instance name, so the removal cannot
// be limited to one abbreviation.
void WispAnalyticsService::RemoveAbProperties(std::string_view, const std::map<std::string, std::string>&) {
    if (_wrapper) _wrapper->RemoveAbProperties();
}

// ---------------------------------------------------------------- game events

WispGameEventsAnalytics::WispGameEventsAnalytics(std::shared_ptr<IAnalytics> service)
    : DeepGameEventsAnalytics(std::move(service), GameEventsConstants::Default(), std::nullopt, GameEventsMask::All) {}

void WispGameEventsAnalytics::BeforeProcessEvent(GameEventsMask, int levelNumber) {
    // The level is a setting of the library and not a property of the event, so it is passed to
    // the service itself. For a service that does not implement IWispAnalytics the cast gives null
    // and the step is skipped.
    if (auto* wisp = dynamic_cast<IWispAnalytics*>(Service())) wisp->SetGameLevelNumber(levelNumber);
}

void WispGameEventsAnalytics::SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                                             const CustomParameters& custom) {
    // A missing level on these three screens causes only a warning; the event is sent all the
    // same. The names are compared exactly, so "Game" would not trigger it.
    if (!levelNumber && (screen == "game" || screen == "win" || screen == "lose"))
        SdkLog().LogWarning("SendScreenShow: Please pass level argument for " + std::string(screen) + " screen!");
    DeepGameEventsAnalytics::SendScreenShow(screen, levelNumber, custom);
}

void WispGameEventsAnalytics::SendScreenAction(std::string_view screen, std::string_view action,
                                               std::optional<int> levelNumber, const CustomParameters& custom) {
    // Same rule as for SendScreenShow: warn, then send without the level.
    if (!levelNumber && (screen == "game" || screen == "win" || screen == "lose"))
        SdkLog().LogWarning("SendScreenAction: Please pass level argument for " + std::string(screen) + " screen!");
    DeepGameEventsAnalytics::SendScreenAction(screen, action, levelNumber, custom);
}

// Together with AddExtraProperties this splits the extra data by event type. GameReady gets the
// time since start and the FPS drop threshold here, while the other types get the collected
// performance data there.
void WispGameEventsAnalytics::BeforeFillEventData(GameEventsMask type, AnalyticsProperties& p) {
    if (type != GameEventsMask::GameReady) return;
    p.Set(_constants.TimeSinceStartup, Engine::Time::RealtimeSinceStartup());
    auto performance = Orvix::ServiceLocator().Resolve<PerformanceAnalyticsSettings>();
    // Without bound settings the threshold comes from a default-constructed settings object, so
    // the property is present either way.
    p.Set(PerformanceAnalyticsConstants::FpsDropThreshold,
          performance ? performance->FPSDropThreshold : PerformanceAnalyticsSettings{}.FPSDropThreshold);
}

void WispGameEventsAnalytics::AddExtraProperties(GameEventsMask type, AnalyticsProperties& p) {
    if (type == GameEventsMask::GameReady) return;
    // The performance service is optional; without it the event goes out with no performance data.
    if (auto performance = Orvix::ServiceLocator().Resolve<IPerformanceAnalyticsService>())
        performance->AddPerformanceDataToEventProperties(p);
}

// ---------------------------------------------------------------- user

WispAnalyticsUser::WispAnalyticsUser(std::shared_ptr<IAnalytics> service)
    : AbstractUserIdAnalytics(std::move(service), "WispAnalytics") {
    // Copies two stored user id values to their new keys, once per installation. The marker stops
    // later constructions from copying the old values over newer ones.
    if (Engine::PlayerPrefs::HasKey(MigratedKey)) return;
    // Tested first so that no new key is written for an id that was not stored.
    if (Engine::PlayerPrefs::HasKey("appsFlyerUserId"))
        Engine::PlayerPrefs::SetInt("Orvix.Analytics.WispAnalytics.AppsFlyerUserIdHash",
                                    Engine::PlayerPrefs::GetInt("appsFlyerUserId"));
    if (Engine::PlayerPrefs::HasKey("firebaseUserId"))
        Engine::PlayerPrefs::SetInt("Orvix.Analytics.WispAnalytics.FirebaseUserIdHash",
                                    Engine::PlayerPrefs::GetInt("firebaseUserId"));
    // The marker is written after both copies, so a run cut short before this point repeats the
    // copying next time.
    Engine::PlayerPrefs::SetInt(MigratedKey, 1);
    Engine::PlayerPrefs::Save();
}

void WispAnalyticsUser::SendUserInfo(const AnalyticsProperties& userInfo) {
    Send(UserAnalyticsConstants::ApplicationStart, userInfo);
}

// The id goes to the library even when it has not changed, but an event is sent only for a new or
// changed id. CheckDataForChanges makes that decision using the stored hash, and the two cases
// have different event names.
void WispAnalyticsUser::AppsFlyerIdChanged(const std::string& id) {
    if (auto* wisp = dynamic_cast<IWispAnalytics*>(Service())) wisp->SetAppsFlyerId(id);
    const UserIdChangeStatus status = CheckDataForChanges(id, AppsFlyerUserIdHash);
    std::string_view name;
    switch (status) {
        case UserIdChangeStatus::New: name = "sdk_appsflyer_id"; break;
        case UserIdChangeStatus::Changed: name = "sdk_appsflyer_id_changed"; break;
        case UserIdChangeStatus::NoChanges: return;
        // An unexpected status is logged by its number and ends the call, so Send is not reached
        // with an empty name.
        default:
            SdkLog().LogError("[WispAnalyticsUser] Received incorrect data status for AppsFlyerID. " +
                              fmt::format("DataStatus received: {0}", static_cast<int>(status)));
            return;
    }
    AnalyticsProperties p;
    p.Set("appsflyer_device_id", id);
    Send(name, p, true);
}

// Follows the same steps as AppsFlyerIdChanged, except that the id is not handed to the library;
// it travels only in the event.
void WispAnalyticsUser::FirebaseIdChanged(const std::string& id) {
    const UserIdChangeStatus status = CheckDataForChanges(id, FirebaseUserIdHash);
    std::string_view name;
    switch (status) {
        case UserIdChangeStatus::New: name = "sdk_fbs_app_instance_id"; break;
        case UserIdChangeStatus::Changed: name = "sdk_fbs_app_instance_id_changed"; break;
        case UserIdChangeStatus::NoChanges: return;
        default:
            SdkLog().LogError("[WispAnalyticsUser] Received incorrect data status for FirebaseUserId. " +
                              fmt::format("DataStatus received: {0}", static_cast<int>(status)));
            return;
    }
    AnalyticsProperties p;
    p.Set("app_instance_id", id);
    Send(name, p, true);
}

void WispAnalyticsUser::SendConsentFormClosed(const ICmpInfo& info) {
    Send("cmp_choice", info.ToProperties(), true);
}

// Reports how long start-up took, in total and by module. Times without the user's share are added
// only when there was a wait for the user, so a missing "no_user" property means that no such time
// was recorded.
void WispAnalyticsUser::SendOrvixSdkInitialized(const IOrvixInitInfo& info) {
    AnalyticsProperties p;
    p.Set("time_since_startup", static_cast<double>(info.TimeSinceStartup()));
    p.Set("sdk_init_time", static_cast<double>(info.InitTime()));
    float waited = 0;
    // With no modules recorded, "modules_info" is left out and not sent as an empty object.
    if (!info.ModuleInfos().empty()) {
        auto modules = std::make_shared<AnalyticsProperties>();
        for (const auto& [type, module] : info.ModuleInfos()) {
            auto entry = std::make_shared<AnalyticsProperties>();
            for (const TimeRecord& r : module.Records) entry->Set(r.Name, static_cast<double>(r.Time));
            entry->Set("init_time", static_cast<double>(module.InitTime));
            const float user = module.UserDependentTime();
            // A module with an init time of 2.0, of which 1.5 depended on the user, reports 0.5
            // here and adds 1.5 to waited.
            if (user > 0) entry->Set("init_time_no_user", static_cast<double>(module.InitTime - user));
            waited += user;
            // Nested values are held as shared pointers to const properties, so the entry is
            // filled completely before it is moved in here.
            modules->Set(module.Name, AnalyticsValue(std::shared_ptr<const AnalyticsProperties>(std::move(entry))));
        }
        p.Set("modules_info", AnalyticsValue(std::shared_ptr<const AnalyticsProperties>(std::move(modules))));
    }
    // If InitTime is 5.0 and two modules waited 1.5 and 0.5, waited is 2.0 and the reported value
    // is 3.0.
    if (waited > 0) p.Set("sdk_init_time_no_user", static_cast<double>(info.InitTime() - waited));
    Send("ox_sdk_init", p, true);
}

// ---------------------------------------------------------------- ads and deep links

std::string_view WispAdReplaceAnalytics::ReplacementReason(AdReplacementType type) {
    // The switch has no default, so a value outside the listed ones falls through to the error
    // line below and gives "Unknown". None is a listed value, but it is logged as an error too
    // because a replacement should have a reason.
    switch (type) {
        case AdReplacementType::NoFill: return "no_fill";
        case AdReplacementType::Revenue: return "higher_ecpm";
        case AdReplacementType::None: SdkLog().LogError("None replacement type"); return "none";
    }
    SdkLog().LogError(fmt::format("Unknown replacement type: {0}", static_cast<int>(type)));
    return "Unknown";
}

void WispAdReplaceAnalytics::AdReplaced(const AdReplacementData& data) {
    // Only a rewarded video replaced by an interstitial is reported; other combinations are
    // dropped without a log line.
    if (data.OriginalAdType != AdType::RewardedVideo || data.ReplacementAdType != AdType::Interstitial) return;
    AnalyticsProperties p;
    // Missing data is handled differently for the two ads. Without replacement parameters the
    // network is empty and "revenue_inter" is 0.0, while without original parameters
    // "revenue_rewarded" is left out entirely.
    p.Set("ad_network", data.ReplacementAdParams ? data.ReplacementAdParams->AdNetworkName() : std::string());
    p.Set("placement", data.Placement);
    p.Set("replacement_reason", ReplacementReason(data.ReplacementType));
    p.Set("revenue_inter", data.ReplacementAdParams ? data.ReplacementAdParams->Revenue() : 0.0);
    if (data.OriginalAdParams) p.Set("revenue_rewarded", data.OriginalAdParams->Revenue());
    Send("ad_reward_replaced_with_inter", p);
}

void WispAnalyticsDeepLinkAnalytics::DeepLinkReceived(std::string_view source, const AnalyticsProperties& data) {
    // Links from other sources are ignored. Case does not matter, so "AppsFlyer" and "appsflyer"
    // both match.
    if (EqualsIgnoringCase(source, "appsflyer")) Send("appsflyer_deeplink_received", data);
}

// ---------------------------------------------------------------- installer

WispAnalyticsInstaller::WispAnalyticsInstaller() {
    if (SettingsAssets::Probe(WispAnalyticsSettings::AssetName) != SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    // WispAnalyticsService resolves these settings in its constructor and falls back to defaults,
    // so the binding must be made before the service is built.
    Orvix::ServiceLocator().Bind<WispAnalyticsSettings>(SettingsAssets::Get<WispAnalyticsSettings>());
}

void WispAnalyticsInstaller::InstallAnalyticsMediationAds(IMediationAnalyticsService& topic) {
    // Goes straight to the topic, unlike the ad objects below, which are registered through the
    // base class under one ad type each.
    topic.AddMediationInitializationAnalytics(std::make_shared<WispMediationInitializationAnalytics>(Service()));
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(std::make_shared<WispMediationBannerAdsAnalytics>(Service()),
                                                             AdType::Banner);
    namespace I = AdAnalyticsEvents::Interstitial;
    namespace R = AdAnalyticsEvents::Rewarded;
    // Interstitial and rewarded ads share one template. They differ in the base class with its
    // counters, in the event names for destroying an ad, and in the last flag.
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(
        std::make_shared<WispFullScreenAdsAnalytics<AbstractMediationInterstitialAdsAnalyticsWithCounters>>(
            Service(), I::TryDestroy, I::Destroy, I::DestroyError, false, true),
        AdType::Interstitial);
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(
        std::make_shared<WispFullScreenAdsAnalytics<AbstractMediationRewardedAdsAnalyticsWithCounters>>(
            Service(), R::TryDestroy, R::Destroy, R::DestroyError, false, false),
        AdType::RewardedVideo);
    InstallAnalyticsReplaceAds(std::make_shared<WispAdReplaceAnalytics>(Service()));
}

void WispAnalyticsInstaller::InstallGameEventsAnalytics(IGameEventsAnalyticsService&) {
    // A single object is registered under both interfaces, so core and deep game events share its
    // state.
    auto events = std::make_shared<WispGameEventsAnalytics>(Service());
    AddAnalytics<ICoreProgressionAnalytics>(events);
    AddAnalytics<IDeepGameEventsAnalytics>(events);
}

void WispAnalyticsInstaller::InstallAnalyticsUser(IUserAnalyticsService&) {
    // One object handles both the user and the user id interface; conversions get an object of
    // their own.
    auto user = std::make_shared<WispAnalyticsUser>(Service());
    AddAnalytics<IUserAnalytics>(user);
    AddAnalytics<IUserIdAnalytics>(user);
    AddAnalytics<IConversionAnalytics>(std::make_shared<AbstractConversionAnalytics>(Service()));
}

void WispAnalyticsInstaller::InstallEconomicsAnalytics(IEconomicsAnalyticsService&) {
    AddAnalytics<IEconomicsAnalytics>(std::make_shared<AbstractEconomicsAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallTutorialAnalytics(ITutorialAnalyticsService&) {
    AddAnalytics<ITutorialAnalytics>(std::make_shared<CommonTutorialAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallRateUsAnalytics(IRateUsAnalyticsService&) {
    AddAnalytics<IRateUsAnalytics>(std::make_shared<CommonRateUsAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallApplicationHealthAnalytics(IApplicationHealthAnalyticsService&) {
    AddAnalytics<IApplicationHealthAnalytics>(std::make_shared<AbstractApplicationHealthAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallServiceResponseAnalytics(IServiceResponseAnalyticsService&) {
    AddAnalytics<IServiceResponseAnalytics>(std::make_shared<AbstractServicesResponseAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallDeepLinkAnalytics(IDeepLinkAnalyticsService&) {
    AddAnalytics<IDeepLinkAnalytics>(std::make_shared<WispAnalyticsDeepLinkAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallRemotesAnalytics(IRemoteConfigAnalyticsService&) {
    AddAnalytics<IRemoteConfigAnalytics>(std::make_shared<AbstractRemoteConfigAnalytics>(Service()));
}
void WispAnalyticsInstaller::InstallAbTestsAnalytics(IAbTestsAnalyticsService&) {
    // The service itself is registered here, without an object in between, as it sets and removes
    // the A/B properties on the wrapper.
    AddAnalytics<IAbTestsAnalytics>(Service());
}

void WispAnalyticsConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<WispAnalyticsInstaller>());
}

}  // namespace OrvixSDK::Module::WispAnalytics
