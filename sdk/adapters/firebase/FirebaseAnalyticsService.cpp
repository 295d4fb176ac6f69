/*
 * Connects the SDK's analytics layer to Firebase. Start-up waits for Firebase's dependency check,
 * whose callback refreshes the consent state, sets the log level, raises the ready event and
 * reports success or failure; on success OnInitialized grants consent where no consent manager
 * governs it, turns collection on and asks for the instance id. Events then pass through
 * SendEventToService, which converts properties into a reused parameter buffer. The storage
 * consent is one process-wide flag, derived from the stored TCF strings, that also decides how
 * failures are logged. The installer wires the milestone and ad objects to the service from
 * settings assets.
 */
#include "sdk/adapters/firebase/FirebaseAnalyticsService.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/json/JsonText.h"
#include "sdk/analytics/AnalyticsJson.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/gpp/TcfEuV2.h"
#include "sdk/remoteconfig/firebase/FirebaseDependencies.h"

namespace OrvixSDK::Module::Firebase {

namespace {
// Shared by the static FirebaseUtility methods and by the service. It starts as true, so storage
// counts as allowed until UpdateIsStoreAndAccessDeviceInfoAllowed has read the consent for the
// first time.
Engine::Static<bool>& StoreAndAccessAllowed() {
    static Engine::Static<bool> allowed{true};
    return allowed;
}

// Substring search used by the network filter, so a filter entry "AdMob" also matches a network
// called "admob_native". An empty part matches any text, which means an empty entry in the filter
// list matches every network.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        // tolower is undefined for negative values other than EOF, and plain char may be signed,
        // hence the cast to unsigned char.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// Returns the address of out, or null when the level has no counterpart here, so the call can
// serve directly as a condition. On null, out is left unchanged. Info maps to Firebase's Debug
// level, not to a level of the same name.
Platform::IFirebaseAnalyticsSdk::LogLevel* FirebaseLevelOf(LogLevel level, Platform::IFirebaseAnalyticsSdk::LogLevel& out) {
    using F = Platform::IFirebaseAnalyticsSdk::LogLevel;
    switch (level) {
        case LogLevel::Info: out = F::Debug; return &out;
        case LogLevel::Warning: out = F::Warning; return &out;
        case LogLevel::Error: out = F::Error; return &out;
        default: return nullptr;
    }
}
}  // namespace

// ---------------------------------------------------------------- settings

FirebaseAnalyticsOverridesSettings::FirebaseAnalyticsOverridesSettings() {
    SetDefaults(true, EventsSequenceLogicSettings::Create(5, 20), true, EventsSequenceLogicSettings::Create(5, 15),
                true, EventsSequenceLogicSettings::Create(5, 10));
}

void FirebaseRevenueFilterSettings::Read(SettingsReader& r) {
    r.Bool("RevenueFilterEnabledAndroid", RevenueFilterEnabledAndroid);
    r.Bool("RevenueFilterEnabledIos", RevenueFilterEnabledIos);
    // A missing key keeps the default network list, whereas an empty array replaces it with an
    // empty one and so filters nothing.
    if (auto it = r.Raw().find("NetworksToFilter"); it != r.Raw().end()) {
        if (!it->is_array()) return r.Fail("NetworksToFilter", "expected a list of texts");
        // Names are gathered in a local list and moved into the field only after the last entry
        // has passed, so a bad entry in the middle leaves the previous list whole.
        std::vector<std::string> names;
        for (const auto& v : *it) {
            if (!v.is_string()) return r.Fail("NetworksToFilter", "expected a list of texts");
            names.push_back(v.get<std::string>());
        }
        NetworksToFilter = std::move(names);
    }
}

// ---------------------------------------------------------------- utility

FirebaseUtility::ConsentFlags FirebaseUtility::GetFirebaseConsentFlags() {
    // Starts with all four flags granted and narrows them step by step; an early return hands back
    // what has been decided up to that point.
    ConsentFlags flags;
    auto app = Orvix::ServiceLocator().Resolve<AppUtility>();
    if (!app) return flags;
    const int gdprApplies = app->GetCachedIntValue("IABTCF_gdprApplies");
    if (gdprApplies == 0) return flags;
    // With a value of 1, analytics storage is refused until a consent string says otherwise, and
    // the other three flags stay granted. A value other than 0 or 1 keeps storage granted but
    // still lets a stored string decide below.
    flags.AnalyticsStorage = gdprApplies != 1;
    const std::string tcString = app->GetCachedStringValue("IABTCF_TCString");
    if (tcString.empty()) return flags;
    const ConsentFlags before = flags;
    std::vector<bool> purposes;
    std::string why;
    // An unreadable string is logged and the result falls back to the flags worked out from
    // gdprApplies alone.
    if (!Gpp::Encoder::TcfEuV2::TryGetPurposeConsents(tcString, purposes, &why)) {
        SdkLog().LogError(fmt::format("Failed to parse tcf string: {0}", why));
        Engine::Debug::LogError("Firebase consent: " + why);
        return before;
    }
    if (purposes.empty()) return ConsentFlags{};
    const bool p1 = purposes[0];
    // The list counts from 0 and TCF purposes from 1, so purpose 7 sits at index 6. A list too
    // short to hold it counts as consent: for {true, false, true, true}, p1 is true, p7 defaults
    // to true, and storage and user data are both granted.
    const bool p7 = purposes.size() > 6 ? purposes[6] : true;
    flags.AnalyticsStorage = flags.AdUserData = p1 && p7;
    flags.AdStorage = p1;
    // Personalization needs purposes 3 and 4, as far as the list reaches. Two entries or fewer
    // grant it, three let purpose 3 decide alone, and {true, true, true, false} refuses it because
    // purpose 4 is false.
    if (purposes.size() <= 2)
        flags.AdPersonalization = true;
    else if (purposes.size() == 3)
        flags.AdPersonalization = purposes[2];
    else
        flags.AdPersonalization = purposes[2] && purposes[3];
    return flags;
}

void FirebaseUtility::UpdateIsStoreAndAccessDeviceInfoAllowed() {
    // The flag is updated even when there is no current world; only the copy for the crash
    // reporter is skipped then.
    StoreAndAccessAllowed().Get() = GetFirebaseConsentFlags().AnalyticsStorage;
    if (Engine::World::CurrentOrNull())
        Platform::CurrentFirebaseAnalyticsSdk().CrashlyticsSetCustomKey(
            "StoreAndAccessDeviceInfoAllowed", StoreAndAccessAllowed().Get() ? "True" : "False");
}

bool FirebaseUtility::GetIsStoreAndAccessDeviceInfoAllowed() { return StoreAndAccessAllowed().Get(); }

// Refreshes the consent flag before anything else, so the decision at the end uses the current
// consent, and callers get that refresh even when the task is null or succeeded. For a Firebase
// failure the error code and message reach the crash reporter whatever the return value is; the
// result only tells the caller whether to log it too.
bool FirebaseUtility::IsNeedLogException(const FirebaseTaskOutcome* task, bool isCriticalTask) {
    UpdateIsStoreAndAccessDeviceInfoAllowed();
    if (!task || !task->Faulted) return false;
    if (!task->IsFirebaseException) return true;
    auto& sdk = Platform::CurrentFirebaseAnalyticsSdk();
    // Large enough for any 32-bit value: "-2147483648" takes 11 characters and the terminator one
    // more.
    char code[16];
    std::snprintf(code, sizeof code, "%d", task->ErrorCode);
    sdk.CrashlyticsSetCustomKey("LastFbsExceptionErrorCode", code);
    sdk.CrashlyticsLog(fmt::format("Received FirebaseException: ErrorCode: {0}, ", task->ErrorCode) + "Message: " +
                       task->Message);
    return GetIsStoreAndAccessDeviceInfoAllowed() || isCriticalTask;
}

// ---------------------------------------------------------------- service

FirebaseAnalyticsService::FirebaseAnalyticsService() : _sdk(&Platform::CurrentFirebaseAnalyticsSdk()) {}

// The tracking argument plays no part here. The callback holds a bare this, so the service has to
// outlive the dependency check.
void FirebaseAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("Initialize Firebase");
    FirebaseDependencies::EnsureReady(
        [this](Platform::RemoteTaskEnd end, Platform::RemoteDependencyStatus status) { OnDependencies(end, status); });
}

void FirebaseAnalyticsService::OnDependencies(Platform::RemoteTaskEnd end, Platform::RemoteDependencyStatus status) {
    try {
        FirebaseTaskOutcome outcome;
        // Only the Faulted field is filled in. IsFirebaseException stays false, so a check that
        // did not complete is logged regardless of the player's storage consent.
        outcome.Faulted = end != Platform::RemoteTaskEnd::Completed;
        if (FirebaseUtility::IsNeedLogException(&outcome, true))
            Engine::Debug::LogError("Firebase dependency check did not complete");
        // The status delivered with an unfinished check is not used; it is replaced so that the
        // failure branch below is taken.
        if (outcome.Faulted) status = Platform::RemoteDependencyStatus::UnavailableOther;
        if (status != Platform::RemoteDependencyStatus::Available) {
            // The response service is optional: without one the failure is still logged and
            // reported as the initialization status.
            if (auto responses = Orvix::ServiceLocator().Resolve<IServiceResponseAnalyticsService>())
                responses->SendResponseFromService(Name, "AnalyticsInit", static_cast<int>(status),
                                                   Platform::RemoteDependencyStatusName(status));
            SdkLog().LogError(
                fmt::format("Could not resolve all Firebase dependencies: {0}", Platform::RemoteDependencyStatusName(status)));
            InvokeOnServiceInitialized(InitializationStatus::Failed);
            return;
        }
        FirebaseUtility::UpdateIsStoreAndAccessDeviceInfoAllowed();
        Platform::IFirebaseAnalyticsSdk::LogLevel level{};
        // An unmapped level is only logged as an error. Start-up carries on with whatever level
        // the Firebase SDK already has.
        if (FirebaseLevelOf(Orvix::Logger().GetLogLevel(), level))
            _sdk->SetLogLevel(level);
        else
            SdkLog().LogError("Unsupported LogLevel");
        // Listeners of the ready event run before the service reports success. An exception thrown
        // by one of them lands in the catch below.
        _dependenciesReady.Invoke();
        InvokeOnServiceInitialized(InitializationStatus::Success);
    } catch (const std::exception& e) {
        if (auto responses = Orvix::ServiceLocator().Resolve<IServiceResponseAnalyticsService>())
            responses->SendResponseFromService(Name, "AnalyticsInit", -2, e.what());
        SdkLog().LogError(fmt::format("Firebase will not work as planned due to an unexpected error: {0}", e.what()));
        // An exception can also arrive after success was reported, for instance from code run by
        // that report. The check keeps a service that is already initialized from being reported
        // as failed as well.
        if (!IsInitialized()) InvokeOnServiceInitialized(InitializationStatus::Failed);
    }
}

void FirebaseAnalyticsService::OnInitialized() {
    if (Status() == InitializationStatus::Success) {
        auto consent = Orvix::ServiceLocator().Resolve<IConsentManager>();
        // When the consent manager can still change the player's consent, the flags are left alone
        // here. A missing manager is treated like a player outside that zone, and all four types
        // are granted.
        if (consent && consent->IsUserConsentMutable()) {
            SdkLog().LogInfo("[" + _name + "] User from CMP zone => flags automated");
        } else {
            SdkLog().LogInfo("[" + _name +
                             "] No automation for consent (no admob or not cmp user) => allow analytics and grant statuses");
            // Consent is set before collection is switched on, so that collection starts with the
            // granted state already in place.
            _sdk->SetConsent({true, true, true, true});
            SdkLog().LogInfo("[" + _name + "]: consent set to Granted for all types (non-CMP).");
        }
        _sdk->SetAnalyticsCollectionEnabled(true);
        SdkLog().LogInfo(fmt::format("[{0}] analytics collection enabled = {1}.", _name, "True"));
        // The callback captures nothing, so it does not depend on the service still existing when
        // the answer arrives.
        RequestAnalyticsInstanceIdAsync([](bool ok, const std::string& id) {
            // An id made only of whitespace counts as no id and takes the failure path.
            if (ok && id.find_first_not_of(" \t\r\n") != std::string::npos) {
                if (auto info = Orvix::ServiceLocator().Resolve<UserInfo>()) info->SetFirebaseID(id);
                return;
            }
            const bool allowed = FirebaseUtility::GetIsStoreAndAccessDeviceInfoAllowed();
            const std::string text =
                fmt::format("Failed to get analytics instance id. Store and access info allowed: {0}",
                            allowed ? "True" : "False");
            // A missing id is an error only while storage is allowed; with storage refused it is
            // logged as a warning.
            if (allowed)
                SdkLog().LogError(text);
            else
                SdkLog().LogWarning(text);
        });
    }
    // Runs for a failed start too, so the base class gets its turn whatever the status.
    AbstractAnalyticsService::OnInitialized();
}

void FirebaseAnalyticsService::RequestAnalyticsInstanceIdAsync(std::function<void(bool, const std::string&)> callback) {
    _sdk->GetAnalyticsInstanceIdAsync(std::move(callback));
}

// Converts the properties into Firebase parameters in _scratch, whose entries and text buffers are
// reused to avoid allocating for each event. Integers and doubles keep their type, booleans become
// "True" or "False", and nested properties become JSON text. Because the buffer is a member, two
// calls must not overlap.
void FirebaseAnalyticsService::SendEventToService(std::string_view eventName, const AnalyticsProperties& p, bool) {
    using K = Platform::FirebaseParameter::Kind;
    size_t n = 0;
    for (const auto& [key, value] : p) {
        // The vector grows before the reference below is taken, since growing may move its
        // elements.
        if (n == _scratch.size()) _scratch.emplace_back();
        Platform::FirebaseParameter& f = _scratch[n++];
        f.Name.assign(key);
        // The entry may hold text from an earlier event, and AppendJson adds to what is there.
        // Clearing also gives the last branch its empty text.
        f.Text.clear();
        if (const auto* i = std::get_if<int64_t>(&value)) {
            f.Type = K::Integer;
            f.Integer = *i;
        } else if (const auto* d = std::get_if<double>(&value)) {
            f.Type = K::Double;
            f.Double = *d;
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            f.Type = K::Text;
            f.Text.assign(*s);
        } else if (const auto* b = std::get_if<bool>(&value)) {
            f.Type = K::Text;
            f.Text.assign(*b ? "True" : "False");
        } else if (const auto* m = std::get_if<std::shared_ptr<const AnalyticsProperties>>(&value); m && *m) {
            f.Type = K::Text;
            AppendJson(**m, f.Text);
        } else {
            f.Type = K::Text;
        }
    }
    // The vector keeps its slots; only the first n are this event's.
    _sdk->LogEvent(eventName, std::span<const Platform::FirebaseParameter>(_scratch.data(), n));
    LogEvent(Name, eventName, p);
}

// ---------------------------------------------------------------- milestones

FirebaseGameEventsAnalytics::FirebaseGameEventsAnalytics(std::shared_ptr<IAnalytics> service,
                                                         const EventsSequenceLogicSettings& sequence)
    : CoreProgressionAnalytics(std::move(service),
                               [] {
                                   // Takes the default event names and replaces just the
                                   // level-complete one, inside a lambda called on the spot
                                   // because the base class needs the result in its initializer.
                                   GameEventsConstants c;
                                   c.LevelComplete = "af_level_achieved";
                                   return c;
                               }(),
                               sequence, GameEventsMask::LevelComplete) {}

void FirebaseGameEventsAnalytics::BeforeProcessEvent(GameEventsMask, int levelNumber) {
    // GetLevelCompleteEventName returns a view of _name, so the name has to be rebuilt before the
    // event is sent. Level 10 gives "af_level_achieved10", and the next call overwrites that text.
    _name.assign(_constants.LevelComplete);
    Engine::JsonText::AppendInteger(_name, levelNumber);
}

FirebaseMediationAdsAnalytics::FirebaseMediationAdsAnalytics(std::shared_ptr<IAnalytics> service,
                                                             EventsSequenceLogicSettings interstitial,
                                                             EventsSequenceLogicSettings rewarded,
                                                             std::vector<std::string> ignoredNetworks)
    : MilestoneAdsAnalytics(std::move(service), "FirebaseMediationAdsAnalytics", std::move(interstitial),
                            std::move(rewarded)),
      _ignored(std::move(ignoredNetworks)) {}

bool FirebaseMediationAdsAnalytics::IsIgnoredNetwork(std::string_view network) const {
    // With an empty list no network is ignored.
    for (const std::string& n : _ignored)
        if (ContainsIgnoringCase(network, n)) return true;
    return false;
}

// Sends the same properties under two names: "custom_ad_impression" for each impression, and
// "ad_impression" only for networks the filter does not match. Parameters without mediation
// details give an empty format and a value of 0.0.
void FirebaseMediationAdsAnalytics::AdImpressionReceived(const IAdActionParams& params) {
    const IMediationAdActionParams* m = Mediation(params);
    ScratchProperties p;
    p->Set("ad_platform", params.MediationName());
    p->Set("ad_source", params.AdNetworkName());
    p->Set("ad_unit_name", params.AdTypeName());
    p->Set("ad_format", m ? m->AdFormatName() : std::string());
    p->Set("placement", params.Placement());
    p->Set("currency", "USD");
    p->Set("value", m ? m->Revenue() : 0.0);
    Send("custom_ad_impression", *p);
    if (!IsIgnoredNetwork(params.AdNetworkName())) Send("ad_impression", *p);
}

// ---------------------------------------------------------------- installer

FirebaseInstaller::FirebaseInstaller() {
    // The Firebase app is configured with the remote configuration: without its asset there is
    // no Firebase in this build.
    if (SettingsAssets::Probe(FirebaseAnalyticsOverridesSettings::AssetName) !=
        SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    // The install methods below dereference _overrides without a check, so they may run only if
    // this line was reached.
    _overrides = SettingsAssets::Get<FirebaseAnalyticsOverridesSettings>();
}

void FirebaseInstaller::InstallAnalyticsMediationAds(IMediationAnalyticsService&) {
    std::vector<std::string> ignored;
    // The filter asset is optional; without it, or with the filter disabled, the list stays empty
    // and no network is held back.
    if (SettingsAssets::Probe(FirebaseRevenueFilterSettings::AssetName) == SettingsAssets::ReadResult::Loaded) {
        auto filter = SettingsAssets::Get<FirebaseRevenueFilterSettings>();
        if (filter->RevenueFilterEnabled())
            for (const auto& n : filter->NetworksToFilter)
                if (std::find(ignored.begin(), ignored.end(), n) == ignored.end()) ignored.push_back(n);
    }
    auto ads = std::make_shared<FirebaseMediationAdsAnalytics>(Service(), _overrides->InterstitialEventsSettings(),
                                                               _overrides->RewardedEventsSettings(), ignored);
    // One object serves all three ad types, so whatever it keeps between events is shared by them.
    for (AdType t : {AdType::Banner, AdType::Interstitial, AdType::RewardedVideo})
        AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(ads, t);
}

void FirebaseInstaller::InstallGameEventsAnalytics(IGameEventsAnalyticsService&) {
    auto milestones = std::make_shared<FirebaseGameEventsAnalytics>(Service(), _overrides->GameEventsSettings());
    AddAnalytics<ICoreProgressionAnalytics>(milestones);
    // Also bound under its concrete type, so the same milestone object can be resolved from the
    // locator.
    ServiceLocator()->Bind<FirebaseGameEventsAnalytics>(milestones);
}

void FirebaseAnalyticsConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<FirebaseInstaller>());
}

}  // namespace OrvixSDK::Module::Firebase
