/*
 * Connects the SDK's analytics, user and deep link topics to AppsFlyer. Once the privacy policy is
 * accepted, the service creates a listener component, initialises the native SDK and hands the
 * listener to a static hub; starting the SDK is a separate, later step. Native callbacks travel
 * from the listener to the hub, which parses conversion data and relays deep links to its
 * subscribers. Outgoing events take the other way: milestone and ad objects decide what counts,
 * and the service turns properties into text pairs. Hashes kept in PlayerPrefs stop the same
 * conversion data or install link from being reported twice.
 */
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/json/JsonLimits.h"
#include "platform/json/JsonText.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/analytics/AnalyticsJson.h"
#include "sdk/core/IAttService.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/TimedRoutineRunner.h"
#include "sdk/privacy/policy/IPrivacyPolicyService.h"

namespace OrvixSDK::Module::AppsFlyer {

namespace {

// Orders by lower-cased characters. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a plain char can hold for non-ASCII bytes.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A value as text the way AppsFlyer's plug-in is handed it: numbers with a decimal point, flags
// as True or False, no value as empty text, a nested map as JSON.
void AppendText(const AnalyticsValue& value, std::string& out) {
    // Appends to out and never clears it: the caller empties the buffer when it wants this value
    // alone, while Hash relies on the appending to build one long text.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(v ? "True" : "False");
            } else if constexpr (std::is_same_v<T, int64_t>) {
                Engine::JsonText::AppendInteger(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                // std::to_chars ignores the locale, so 0.5 is written "0.5" even where a comma is
                // the decimal sign. It writes the shortest text that reads back as the same
                // double, at most 24 characters, so 32 are enough. No terminator is written, hence
                // the append up to r.ptr.
                char buf[32];
                auto r = std::to_chars(buf, buf + sizeof buf, v);
                out.append(buf, r.ptr);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.append(v);
            } else if (v) {
                // A null pointer to a nested map fails the test above and adds nothing, just like
                // a missing value.
                AppendJson(*v, out);
            }
        },
        value);
}

// Turns parsed JSON into analytics values, calling itself for nested objects. Whole numbers and
// fractions stay apart: 3 becomes an int64_t and 3.0 a double, which matters later because the two
// are written as text by different branches.
AnalyticsValue FromJson(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return std::monostate{};
    if (v.is_object()) {
        auto nested = std::make_shared<AnalyticsProperties>();
        for (auto it = v.begin(); it != v.end(); ++it) nested->Set(it.key(), FromJson(it.value()));
        return std::shared_ptr<const AnalyticsProperties>(std::move(nested));
    }
    // What is left here, such as an array, is kept as its JSON text: [1,2] becomes the string
    // "[1,2]".
    return v.dump();
}

// The meeting point between the listener and those who want its news. Subscribers attach to these
// events and not to the listener, so they can do so before a listener exists, as
// AppsFlyerConversionSource does in its constructor. Clear drops the handlers along with the
// listener and the subscriptions made on it.
struct HubState {
    SdkEvent<> init, start;
    SdkEvent<const AnalyticsProperties&> conversion;
    SdkEvent<const std::string&> conversionFail;
    SdkEvent<const Platform::IAppsFlyerSdk::DeepLinkResult&> deepLink;
    Engine::Ref<AppsFlyerListener> listener;
    std::vector<Engine::Subscription> subscriptions;
    void Clear() {
        init.Clear();
        start.Clear();
        conversion.Clear();
        conversionFail.Clear();
        deepLink.Clear();
        listener = {};
        subscriptions.clear();
    }
};
// A function-local static is built on first use, so the hub doesn't depend on the order in which
// globals of different source files are initialised.
Engine::Static<HubState>& Hub() {
    static Engine::Static<HubState> hub;
    return hub;
}

// 32-bit FNV-1a: each byte is mixed in by XOR before the multiplication, which wraps modulo 2^32
// by design. Results are stored in PlayerPrefs and compared on later runs, so changing the
// function would make every stored hash differ and let already reported data go out once more.
uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// ---------------------------------------------------------------- settings

void AppsFlyerSettings::Read(SettingsReader& r) {
    // DevKey may be a single text, used for both platforms, or an object with a text per platform.
    // A missing key leaves both fields as they were; another JSON type is recorded as a failure.
    if (const auto* key = r.Raw().contains("DevKey") ? &r.Raw()["DevKey"] : nullptr) {
        if (key->is_string()) {
            DevKey.Android = DevKey.IPhone = key->get<std::string>();
        } else if (key->is_object()) {
            SettingsReader inner(*key);
            inner.String("Android", DevKey.Android);
            inner.String("IPhone", DevKey.IPhone);
            // The nested reader collects its own errors, so they are passed on to the outer one
            // under the name DevKey; otherwise a bad platform entry would go unnoticed.
            if (!inner.Ok()) r.Fail("DevKey", inner.Error());
        } else {
            r.Fail("DevKey", "expected a text or an object of texts per platform");
        }
    }
    r.String("IosAppId", IosAppId);
    r.Bool("IsInitializationAnalyticsActive", IsInitializationAnalyticsActive);
}

AppsFlyerAnalyticsOverridesSettings::AppsFlyerAnalyticsOverridesSettings() {
    SetDefaults(true, EventsSequenceLogicSettings::Create(5, 20), true, EventsSequenceLogicSettings::Create(5, 15),
                true, EventsSequenceLogicSettings::Create(5, 10));
    // The new sequences have defaults of their own, apart from the three set above. Both parts of
    // each pair start at that default, and Read runs over them later with the asset's entries.
    _newGameDefault = EventsSequenceLogicSettings::Create(1, 2147483647);
    _newRewardedDefault = EventsSequenceLogicSettings::Create(1, 2147483647);
    _newGame = {_newGameDefault, _newGameDefault};
    _newRewarded = {_newRewardedDefault, _newRewardedDefault};
}

void AppsFlyerAnalyticsOverridesSettings::Read(SettingsReader& r) {
    ReadSequences(r);
    ReadSequenceSettings(r, "NewGameEventsSettings", _newGame);
    ReadSequenceSettings(r, "NewRewardedEventsSettings", _newRewarded);
}

// ---------------------------------------------------------------- listener

void AppsFlyerListener::Attach(Platform::IAppsFlyerSdk& sdk) {
    // The handlers capture this, so the subscriptions are kept in members and ended in OnDestroy.
    // Deep links are left out on purpose: SubscribeToDeepLinkEvents adds them once their receiver
    // is ready.
    _sdk = &sdk;
    _conversion = sdk.ConversionDataSuccess().Subscribe([this](const std::string& t) { ConversionDataSuccess(t); });
    _conversionFail = sdk.ConversionDataFail().Subscribe([this](const std::string& e) { ConversionDataFail(e); });
}

void AppsFlyerListener::Start() {
    // Attach has to come first, since without an SDK there is nothing to subscribe to. Answers are
    // passed on labelled as the "Start" request of "AppsFlyer".
    if (!_sdk) return;
    _response = _sdk->RequestResponse().Subscribe([this](int code, const std::string& description) {
        RequestResponseReceived("AppsFlyer", "Start", code, description);
    });
}

void AppsFlyerListener::SubscribeToDeepLinkEvents() {
    // The flag makes repeated calls harmless: a second one returns here and leaves the existing
    // subscription in place.
    if (!_sdk || _deepLinkSubscribed) return;
    _deepLinkSubscribed = true;
    _deepLink = _sdk->DeepLinkReceived().Subscribe(
        [this](const Platform::IAppsFlyerSdk::DeepLinkResult& r) { DeepLinkReceived(r); });
}

// The SDK subscriptions end first, so no native callback can reach this object while its own
// events are being emptied.
void AppsFlyerListener::OnDestroy() {
    _conversion.Reset();
    _conversionFail.Reset();
    _response.Reset();
    _deepLink.Reset();
    ConversionDataSuccess.Clear();
    ConversionDataFail.Clear();
    DeepLinkReceived.Clear();
    RequestResponseReceived.Clear();
    _destroyed = true;
}

// ---------------------------------------------------------------- hub

SdkEvent<>& AppsFlyerEvents::SdkInitCalled() { return Hub()->init; }
SdkEvent<>& AppsFlyerEvents::SdkStartCalled() { return Hub()->start; }
SdkEvent<const AnalyticsProperties&>& AppsFlyerEvents::ConversionDataSuccess() { return Hub()->conversion; }
SdkEvent<const std::string&>& AppsFlyerEvents::ConversionDataFail() { return Hub()->conversionFail; }
SdkEvent<const Platform::IAppsFlyerSdk::DeepLinkResult&>& AppsFlyerEvents::DeepLinkReceived() {
    return Hub()->deepLink;
}

// The first listener wins: a null one is logged as an error and a second one is ignored with a
// warning, so the hub's handlers are not attached twice while a listener is set. The handlers
// capture nothing and look the hub up again at each call.
void AppsFlyerEvents::SetAppsFlyerListener(AppsFlyerListener* listener) {
    if (!listener) {
        SdkLog().LogError("AppsFlyerEvents: AppsFlyerListener cannot be null");
        return;
    }
    if (Hub()->listener) {
        SdkLog().LogWarning("AppsFlyerEvents: AppsFlyerListener is already set. Setting ignored");
        return;
    }
    Hub()->listener = listener;
    auto& subs = Hub()->subscriptions;
    subs.push_back(listener->ConversionDataSuccess.Subscribe([](const std::string& t) { OnConversionDataText(t); }));
    subs.push_back(listener->ConversionDataFail.Subscribe([](const std::string& error) {
        SdkLog().LogInfo("AppsFlyerEvents: Conversion data error: " + error);
        Hub()->conversionFail.Invoke(error);
    }));
    subs.push_back(listener->DeepLinkReceived.Subscribe(
        [](const Platform::IAppsFlyerSdk::DeepLinkResult& r) { OnDeepLink(r); }));
}

void AppsFlyerEvents::OnConversionDataText(const std::string& text) {
    // Blank text is dropped without a word, while text that fails to parse or isn't an object is
    // logged. For "[1]" the parse succeeds and leaves no reason, so the log says "not a JSON
    // object".
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    std::string why;
    nlohmann::json json = Engine::ParseBoundedJson(text, &why);
    if (json.is_discarded() || !json.is_object()) {
        SdkLog().LogError("AppsFlyerEvents: Error while parsing ConversionData! " +
                          fmt::format("ConversionData: {0}; Exception: {1}", text,
                                      why.empty() ? std::string("not a JSON object") : why));
        return;
    }
    // An empty object ends here too, so subscribers are not called with an empty set of properties
    // from this path.
    if (json.empty()) return;
    SdkLog().LogInfo("AppsFlyerEvents: ConversionDataSuccess");
    AnalyticsProperties data;
    for (auto it = json.begin(); it != json.end(); ++it) data.Set(it.key(), FromJson(it.value()));
    Hub()->conversion.Invoke(data);
}

// The status decides only what is logged. The result is passed on in every case, not-found, errors
// and unknown codes included, so each subscriber has to check the status itself, as
// AppsFlyerDeepLinkService does.
void AppsFlyerEvents::OnDeepLink(const Platform::IAppsFlyerSdk::DeepLinkResult& r) {
    using S = Platform::IAppsFlyerSdk::DeepLinkStatus;
    switch (r.Status) {
        case S::Found: SdkLog().LogInfo("AppsFlyerEvents: Deep link received"); break;
        case S::NotFound: SdkLog().LogInfo("AppsFlyerEvents: Deep link not found"); break;
        case S::Error: SdkLog().LogError(fmt::format("{0}: Deep link error: {1}", LogTag, r.Error)); break;
        default:
            SdkLog().LogError(fmt::format("{0}: Unknown deep link status: {1}", LogTag, static_cast<int>(r.Status)));
    }
    Hub()->deepLink.Invoke(r);
}

// ---------------------------------------------------------------- service

AppsFlyerAnalyticsService::AppsFlyerAnalyticsService()
    : _settings(Orvix::ServiceLocator().Resolve<AppsFlyerSettings>()), _sdk(&Platform::CurrentAppsFlyerSdk()) {
    if (!_settings) _settings = std::make_shared<AppsFlyerSettings>();
}

std::string AppsFlyerAnalyticsService::GetUserId() const { return _sdk->getAppsFlyerId(); }

// Only starts the routine and returns; listener creation and initSDK happen later inside it. With
// no routine runner bound, none of that takes place.
void AppsFlyerAnalyticsService::PreInitialize() {
    SdkLog().LogInfo("[AppsFlyer] PreInitialize AppsFlyer, but waiting for GDPR");
    if (auto runner = Orvix::ServiceLocator().Resolve<ITimedRoutineRunner>())
        runner->Run(PreInitializeRoutine());
}

// Checks for consent once per frame and goes on at once when no privacy service is bound. The
// order after that matters: the debug flag and the listener's subscriptions are in place before
// initSDK, so a callback raised during that call already finds the listener attached to the SDK.
Engine::Routine AppsFlyerAnalyticsService::PreInitializeRoutine() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    if (auto privacy = locator.Resolve<PrivacyPolicy::IPrivacyPolicyService>())
        while (!privacy->IsGdprAccepted()) co_await Engine::NextFrame{};
    SdkLog().LogInfo("[AppsFlyer] PreInitialize AppsFlyer after GDPR");
    auto logging = locator.Resolve<LoggingSettings>();
    const bool debug = logging && logging->IsExternalSdkInfoLogEnabled();
    _sdk->setIsDebug(debug);
    CreateListener();
    if (_settings->IsInitializationAnalyticsActive && _listener) {
        // Subscribed only when the settings ask for it. The analytics service is resolved again
        // for each response, so it may be bound after this point, and responses that come before
        // then are dropped.
        _responses = _listener->RequestResponseReceived.Subscribe(
            [](std::string_view service, std::string_view request, int code, std::string_view description) {
                if (auto responses = Orvix::ServiceLocator().Resolve<IServiceResponseAnalyticsService>())
                    responses->SendResponseFromService(service, request, code, description);
            });
    }
    _sdk->initSDK(_settings->AndroidDevKey(), _settings->IosAppId);
    AppsFlyerEvents::SetAppsFlyerListener(_listener.Get());
    _preInitialized = true;
    AppsFlyerEvents::SdkInitCalled().Invoke();
    // The handlers are removed after the call, so each runs once for this initialisation.
    AppsFlyerEvents::SdkInitCalled().Clear();
    // AppsFlyer reads the TCF strings itself when a consent platform is in the app.
    if (locator.Resolve<IConsentManager>())
        _sdk->enableTCFDataCollection(true);
    else
        _sdk->setConsentData(false);
}

// Without a current world an error is logged and _listener stays empty, which is why later steps
// test it before use.
void AppsFlyerAnalyticsService::CreateListener() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) {
        SdkLog().LogError("AppsFlyerListener must be non-null. Not valid factory was provided: AppsFlyerListenerFactory");
        return;
    }
    Engine::GameObject* go = world->CreateGameObject("AppsFlyerListener");
    // The object is kept across scene loads, because the SDK's callbacks aren't tied to one scene.
    world->DontDestroyOnLoad(go);
    AppsFlyerListener* listener = go->AddComponent<AppsFlyerListener>();
    // Attach follows directly on AddComponent, since the listener's Start gives up when it has no
    // SDK yet.
    listener->Attach(*_sdk);
    _listener = listener;
}

// The receivers are connected from the far end inwards: the deep link service subscribes to the
// hub, then the listener subscribes to the SDK, and only then does startSDK run. In another order,
// a link delivered during the start could arrive with nobody listening. The tracking flag passed
// in is not used.
void AppsFlyerAnalyticsService::StartInitialization(bool) {
    SdkLog().LogInfo("[AppsFlyer] Initialize AppsFlyer (StartSdk)");
    IServiceLocator& locator = Orvix::ServiceLocator();
    if (auto links = locator.Resolve<AppsFlyerDeepLinkService>()) links->Initialise();
    if (_listener) {
        _listener->SubscribeToDeepLinkEvents();
        if (auto manager = locator.Resolve<IAnalyticsManagerSettings>(); manager && manager->Parent())
            _listener->GetGameObject()->GetTransform()->SetParent(manager->Parent()->GetTransform());
    }
    _sdk->startSDK();
    AppsFlyerEvents::SdkStartCalled().Invoke();
    AppsFlyerEvents::SdkStartCalled().Clear();
    // Success means that startSDK returned; the server's answer, if any, comes later through the
    // listener's RequestResponseReceived.
    InvokeOnServiceInitialized(InitializationStatus::Success);
    if (auto runner = locator.Resolve<ITimedRoutineRunner>()) runner->Run(WatchId());
}

// Publishes the AppsFlyer ID at once and then looks for a change every IdWatchSeconds of real
// time, without end. Ends right away when no UserInfo is bound. The routine uses this object after
// each wait, so the service has to outlive it.
Engine::Routine AppsFlyerAnalyticsService::WatchId() {
    auto info = Orvix::ServiceLocator().Resolve<UserInfo>();
    if (!info) co_return;
    _lastId = _sdk->getAppsFlyerId();
    info->SetAppsFlyerID(_lastId);
    for (;;) {
        co_await Engine::RealSeconds{static_cast<float>(IdWatchSeconds)};
        std::string id = _sdk->getAppsFlyerId();
        // An unchanged ID is skipped, so UserInfo is written only when there is something new.
        if (id == _lastId) continue;
        _lastId = std::move(id);
        info->SetAppsFlyerID(_lastId);
    }
}

// Each property becomes a pair of texts in _scratch, which grows but never shrinks. n counts the
// slots used now, and the view covers only these: after an event with five properties, one with
// two still has five slots but sends the first two. The force flag is ignored.
void AppsFlyerAnalyticsService::SendEventToService(std::string_view eventName, const AnalyticsProperties& p, bool) {
    // Slots are reused: their strings keep their storage between events.
    size_t n = 0;
    for (const auto& [key, value] : p) {
        if (n == _scratch.size()) _scratch.emplace_back();
        _scratch[n].first.assign(key);
        // AppendText only appends, so what an earlier event left in this slot has to go first.
        _scratch[n].second.clear();
        AppendText(value, _scratch[n].second);
        ++n;
    }
    _sdk->sendEvent(eventName, Platform::StringPairsView(_scratch.data(), n));
    LogEvent(Name, eventName, p);
}

void AppsFlyerAnalyticsService::SendAdRevenue(const AdRevenueData& data,
                                              const std::vector<std::pair<std::string, std::string>>* extra) {
    // A null extra is sent as an empty list of pairs. The mediation goes out as the number of its
    // enum value, so renumbering MediationNetwork would change what is reported.
    _sdk->logAdRevenue(data.MonetizationNetwork, static_cast<int>(data.Mediation), data.CurrencyIso4217Code,
                       data.EventRevenue, extra ? Platform::StringPairsView(*extra) : Platform::StringPairsView());
}

// ---------------------------------------------------------------- milestones

namespace {
// Starts from the general constants and replaces only the level-complete event name and the level
// number key; both level classes below use the result.
GameEventsConstants AppsFlyerConstants() {
    GameEventsConstants c;
    c.LevelComplete = "af_level_achieved";
    c.LevelNumber = "af_level";
    return c;
}
}  // namespace

AppsFlyerGameEventsAnalytics::AppsFlyerGameEventsAnalytics(std::shared_ptr<IAnalytics> service,
                                                           const EventsSequenceLogicSettings& sequence)
    : CoreProgressionAnalytics(std::move(service), AppsFlyerConstants(), sequence, GameEventsMask::LevelComplete) {}

// Puts the level number into the name itself: level 12 gives "af_level_achieved12". The name is
// assigned afresh each time, so numbers from earlier events don't pile up.
void AppsFlyerGameEventsAnalytics::BeforeProcessEvent(GameEventsMask, int levelNumber) {
    _name.assign(_constants.LevelComplete);
    Engine::JsonText::AppendInteger(_name, levelNumber);
}

AppsFlyerNewGameEventsAnalytics::AppsFlyerNewGameEventsAnalytics(std::shared_ptr<IAnalytics> service,
                                                                 const EventsSequenceLogicSettings& sequence)
    : CoreProgressionAnalytics(std::move(service), AppsFlyerConstants(), sequence, GameEventsMask::LevelComplete) {}

// Here the level number travels as the property af_level, where the class above writes it into the
// event name.
void AppsFlyerNewGameEventsAnalytics::FillLevelCompletedData(const LevelAnalyticsParams& params,
                                                             AnalyticsProperties& p) {
    p.Set(_constants.LevelNumber, params.LevelNumber);
}

MilestoneAdsAnalytics::MilestoneAdsAnalytics(std::shared_ptr<IAnalytics> service, std::string logName,
                                             EventsSequenceLogicSettings interstitial,
                                             EventsSequenceLogicSettings rewarded)
    : AbstractMediationAdsAnalyticsBase(std::move(service)),
      _logName(std::move(logName)),
      _interstitial(std::move(interstitial)),
      _rewarded(std::move(rewarded)) {}

// Rejects ad types and sequence kinds it doesn't know with an error and the answer false, so a bad
// setting suppresses events instead of sending each one. Past these checks the sequence settings
// alone decide on the count.
bool MilestoneAdsAnalytics::IsShouldNotify(AdType type, const EventsSequenceLogicSettings& s, int count) {
    if (type != AdType::RewardedVideo && type != AdType::Interstitial) {
        SdkLog().LogError(fmt::format("[AbstractMediationAdsAnalytics] Unsupported AdType: {0} received.",
                                      AdTypeToString(type)));
        return false;
    }
    if (s.LogicType != ESequenceType::Formula && s.LogicType != ESequenceType::List) {
        SdkLog().LogError(fmt::format("[AbstractMediationAdsAnalytics] Unsupported Logic type {0} in settings.",
                                      static_cast<int>(s.LogicType)));
        return false;
    }
    return s.IsShouldNotify(count);
}

bool MilestoneAdsAnalytics::RewardEventsOn() const {
    auto settings = Orvix::ServiceLocator().Resolve<AnalyticsSettings>();
    // Reward events are on unless settings are bound and say otherwise. The current value is read
    // at each call, so a change takes effect from the next ad.
    return !settings || settings->SendRewardEventsToFirebaseAndAppsflyer.Current();
}

// Turns the lifetime number of shows into an event name. If the rewarded sequence accepts 10, the
// tenth rewarded ad sends "af_ad_reward10" with no properties. The on/off switch applies to
// rewarded ads only; interstitials depend on their sequence alone.
void MilestoneAdsAnalytics::AdFullyWatched(const IAdActionParams& params) {
    const int count = params.ShowInLifetimeCount();
    switch (params.GetAdType()) {
        case AdType::RewardedVideo:
            if (!IsShouldNotify(AdType::RewardedVideo, _rewarded, count)) return;
            // Asked after the sequence, so the skip is logged only for counts that would otherwise
            // have been sent.
            if (!RewardEventsOn()) {
                SdkLog().LogInfo(_logName + ": Skipped sending rewarded event");
                return;
            }
            _nameBuffer.assign("af_ad_reward");
            break;
        case AdType::Interstitial:
            if (!IsShouldNotify(AdType::Interstitial, _interstitial, count)) return;
            _nameBuffer.assign("af_ad_interstitial");
            break;
        default:
            SdkLog().LogWarning(fmt::format("{0}: Not supported AdType ({1})", _logName,
                                            AdTypeToString(params.GetAdType())));
            return;
    }
    Engine::JsonText::AppendInteger(_nameBuffer, count);
    ScratchProperties none;
    Send(_nameBuffer, *none);
}

// "Editor" maps to Custom quietly. An unknown name also gives Custom but logs an error, so its
// revenue is still reported. The comparison is exact, including case.
MediationNetwork AppsFlyerMediationAdsAnalytics::MediationOf(std::string_view name) {
    if (name == "AppLovin") return MediationNetwork::ApplovinMax;
    if (name == "Editor") return MediationNetwork::Custom;
    SdkLog().LogError("Not supported mediation: " + std::string(name) + ".");
    return MediationNetwork::Custom;
}

void AppsFlyerMediationAdsAnalytics::AdImpressionReceived(const IAdActionParams& params) {
    const IMediationAdActionParams* m = Mediation(params);
    AdRevenueData data;
    data.MonetizationNetwork = params.AdNetworkName();
    data.Mediation = MediationOf(params.MediationName());
    data.CurrencyIso4217Code = "USD";
    // When the parameters carry no mediation details there is no revenue figure, and the
    // impression is reported with 0.
    data.EventRevenue = m ? m->Revenue() : 0.0;
    // The revenue call isn't part of IAnalytics, so the service is asked for the wider interface.
    // When the cast gives null, the SDK is called directly and the revenue still goes out.
    if (auto* appsFlyer = dynamic_cast<IAppsFlyerAnalytics*>(Service())) {
        appsFlyer->SendAdRevenue(data);
    } else {
        SdkLog().LogWarning(
            "AppsFlyerMediationAdsAnalytics has analytics reference that do not inherits IAppsFlyerAnalytics, "
            "fallback to AppsFlyer sdk direct usage.");
        Platform::CurrentAppsFlyerSdk().logAdRevenue(data.MonetizationNetwork, static_cast<int>(data.Mediation),
                                                     data.CurrencyIso4217Code, data.EventRevenue, {});
    }
    Orvix::Logger().LogEvent("AppsFlyer", fmt::format("Revenue: Format: {0}, Mediation: {1}, AdNetwork: {2}, "
                                                      "Revenue: {3}",
                                                      params.AdTypeName(), params.MediationName(),
                                                      params.AdNetworkName(), data.EventRevenue),
                             std::string_view{});
}

// Sends one fixed event name with the count as a property, next to the numbered events of
// MilestoneAdsAnalytics. If both sequences accept 10, the tenth rewarded ad yields
// "af_ad_reward10" and also "af_ad_reward" with af_rewarded_count 10. Banners, interstitials and
// None are passed over silently; other types get a warning.
void AppsFlyerNewRewardedAdsAnalytics::AdFullyWatched(const IAdActionParams& params) {
    switch (params.GetAdType()) {
        case AdType::RewardedVideo: break;
        case AdType::Banner:
        case AdType::Interstitial:
        case AdType::None: return;
        default:
            SdkLog().LogWarning(fmt::format("{0}: Not supported AdType ({1})", "AppsFlyerMediationAdsAnalytics",
                                            AdTypeToString(params.GetAdType())));
            return;
    }
    const int count = params.ShowInLifetimeCount();
    if (!MilestoneAdsAnalytics::IsShouldNotify(AdType::RewardedVideo, _rewarded, count)) return;
    auto settings = Orvix::ServiceLocator().Resolve<AnalyticsSettings>();
    // The same rule as RewardEventsOn: only bound settings that are switched off stop the event.
    if (settings && !settings->SendRewardEventsToFirebaseAndAppsflyer.Current()) {
        SdkLog().LogInfo("AppsFlyerMediationAdsAnalytics: Skipped sending rewarded event");
        return;
    }
    ScratchProperties p;
    p->Set("af_rewarded_count", count);
    Send("af_ad_reward", *p);
}

// ---------------------------------------------------------------- conversion data

AppsFlyerConversionSource::AppsFlyerConversionSource() {
    _subscription = AppsFlyerEvents::ConversionDataSuccess().Subscribe(
        [this](const AnalyticsProperties& data) { Handle(data); });
}

// Returns a copy without the dropped keys, ordered by key regardless of case, so that the same
// data in another order gives the same hash. The pointers refer into data, which isn't changed
// here. The stable sort keeps keys that differ only in case in their incoming order.
AnalyticsProperties AppsFlyerConversionSource::Sorted(const AnalyticsProperties& data,
                                                      std::initializer_list<std::string_view> drop) {
    std::vector<const AnalyticsProperties::Entry*> entries;
    for (const auto& e : data) {
        bool dropped = false;
        for (std::string_view d : drop) dropped = dropped || EqualsIgnoringCase(e.first, d);
        if (!dropped) entries.push_back(&e);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return LessIgnoringCase(a->first, b->first); });
    AnalyticsProperties out;
    for (const auto* e : entries) out.Set(e->first, e->second);
    return out;
}

// Joins the pairs into one text and hashes it: a = 1 and b = true give "[a, 1][b, True]".
// is_first_launch is left out, so data that differs only in that flag counts as the same. The
// caller must pass sorted data, or the order would change the result.
uint32_t AppsFlyerConversionSource::Hash(const AnalyticsProperties& sorted) {
    std::string text;
    for (const auto& [key, value] : sorted) {
        if (key == "is_first_launch") continue;
        text += "[" + key + ", ";
        AppendText(value, text);
        text += "]";
    }
    return Fnv1a(text);
}

void AppsFlyerConversionSource::Handle(const AnalyticsProperties& data) {
    // The two advertising identifiers are removed before hashing, so a changed identifier alone
    // doesn't make old data look new. Receivers don't get them either.
    AnalyticsProperties sorted = Sorted(data, {"idfa", "advertising_id"});
    if (sorted.Empty()) return;
    const int32_t hash = static_cast<int32_t>(Hash(sorted));
    // HasKey is asked as well, so that a missing entry can't be mistaken for a stored hash that
    // happens to equal the default.
    if (Engine::PlayerPrefs::HasKey(HashKey) && Engine::PlayerPrefs::GetInt(HashKey) == hash) return;
    // The hash is stored before the handlers run, so the same data arriving again in the meantime
    // stops at the check above.
    Engine::PlayerPrefs::SetInt(HashKey, hash);
    Engine::PlayerPrefs::Save();
    _received.Invoke(sorted);
}

// ---------------------------------------------------------------- deep links

AnalyticsProperties AppsFlyerDeepLinkService::Flatten(const nlohmann::json& parameters) {
    // Lifts the entries of click_event to the top level: {"a":1,"click_event":{"b":2}} gives a = 1
    // and b = 2. A click_event that isn't an object is dropped. Input that isn't an object, a
    // failed parse included, gives empty properties.
    AnalyticsProperties out;
    if (!parameters.is_object()) return out;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        if (it.key() != "click_event") out.Set(it.key(), FromJson(it.value()));
    if (auto click = parameters.find("click_event"); click != parameters.end() && click->is_object())
        for (auto it = click->begin(); it != click->end(); ++it) out.Set(it.key(), FromJson(it.value()));
    return out;
}

void AppsFlyerDeepLinkService::Initialise() {
    // A filled subscription list marks an earlier call, so the cache is loaded and the hub
    // subscribed to only once.
    if (!_subscriptions.empty()) return;
    _subscriptions.push_back(AppsFlyerEvents::DeepLinkReceived().Subscribe(
        [this](const Platform::IAppsFlyerSdk::DeepLinkResult& r) { OnDeepLinkReceived(r); }));
    if (!Engine::PlayerPrefs::HasKey(InstallKey)) {
        SdkLog().LogInfo("No cached install deep link data found.");
        return;
    }
    std::string why;
    nlohmann::json cached = Engine::ParseBoundedJson(Engine::PlayerPrefs::GetString(InstallKey), &why);
    if (cached.is_discarded() || !cached.is_object()) {
        SdkLog().LogError("Failed to parse AppsFlyerDeepLinkData: " + (why.empty() ? "not an object" : why));
        return;
    }
    // Each cached field is taken only if it has the expected type; otherwise the member keeps its
    // value. The key names have to match those CacheInstall writes.
    if (auto u = cached.find("IsCanBeUpdated"); u != cached.end() && u->is_boolean()) _installCanBeUpdated = *u;
    if (auto d = cached.find("Data"); d != cached.end() && d->is_object())
        for (auto it = d->begin(); it != d->end(); ++it) _install.Set(it.key(), FromJson(it.value()));
    if (!_install.Empty()) {
        SdkLog().LogInfo("Install deep link data loaded from cache.");
        Report("Install", _install);  // the sent hash keeps it from going out twice
    }
}

// Handles a link in steps: status, flattening, a check for deep_link_value, sorting, then
// reporting as an install or a foreground link. A failed parse needs no branch of its own, because
// it flattens to nothing and so stops at the missing value.
void AppsFlyerDeepLinkService::OnDeepLinkReceived(const Platform::IAppsFlyerSdk::DeepLinkResult& r) {
    using S = Platform::IAppsFlyerSdk::DeepLinkStatus;
    SdkLog().LogInfo("OnDeepLinkReceived with status: " + std::to_string(static_cast<int>(r.Status)));
    if (r.Status == S::NotFound) return SdkLog().LogInfo("Deferred deep link not found.");
    if (r.Status == S::Error) return SdkLog().LogInfo("Error while receiving deep link data: " + r.Error);
    std::string why;
    nlohmann::json parameters = Engine::ParseBoundedJson(r.ParametersJson, &why);
    AnalyticsProperties data = Flatten(parameters);
    const std::string value = data.Text("deep_link_value");
    if (value.find_first_not_of(" \t\r\n") == std::string::npos)
        return SdkLog().LogInfo("No deep link value found. Skipping callback.");
    SdkLog().LogInfo(std::string("Is deep link deferred: ") + (r.IsDeferred ? "True" : "False"));
    // Sorted with nothing dropped, so the cached text and the sent hash don't depend on the order
    // in which the parameters came.
    AnalyticsProperties sorted = AppsFlyerConversionSource::Sorted(data, {});
    if (r.IsDeferred) {
        auto att = Orvix::ServiceLocator().Resolve<IAttService>();
        // Without a tracking service the flag is true; otherwise it follows whether tracking is
        // enabled at this moment.
        _installCanBeUpdated = att ? att->IsTrackingEnabled() : true;
        _install = std::move(sorted);
        CacheInstall();
        Report("Install", _install);
    } else {
        _foreground = std::move(sorted);
        Report("Foreground", _foreground);
    }
}

void AppsFlyerDeepLinkService::CacheInstall() {
    // The ordered JSON type keeps the two keys in this order, so equal data gives equal text and
    // the comparison below can skip a needless write to disk.
    nlohmann::ordered_json json{{"IsCanBeUpdated", _installCanBeUpdated}, {"Data", _install.ToJson()}};
    std::string text = json.dump();
    if (Engine::PlayerPrefs::GetString(InstallKey) == text) return;
    Engine::PlayerPrefs::SetString(InstallKey, text);
    Engine::PlayerPrefs::Save();
    SdkLog().LogInfo("Install deep link data cached: " + text);
}

// Install links are sent once per content, guarded by a stored hash; foreground links have no such
// guard and are reported each time.
void AppsFlyerDeepLinkService::Report(std::string_view type, const AnalyticsProperties& data) {
    int32_t hash = 0;
    if (type == "Install") {
        nlohmann::ordered_json json{{"IsCanBeUpdated", _installCanBeUpdated}, {"Data", data.ToJson()}};
        // The hash covers Data alone, so a change of IsCanBeUpdated by itself doesn't send the
        // link again.
        hash = static_cast<int32_t>(Fnv1a(nlohmann::ordered_json{{"Data", data.ToJson()}}.dump()));
        if (Engine::PlayerPrefs::HasKey(SentInstallHashKey) && Engine::PlayerPrefs::GetInt(SentInstallHashKey) == hash)
            return;
    }
    // The type label goes on a copy, which keeps it out of the stored link and so out of its cache
    // and hash.
    AnalyticsProperties out = data;
    out.Set("deep_link_type", type);
    if (auto links = Orvix::ServiceLocator().Resolve<IDeepLinkAnalyticsService>())
        links->SendDeepLinkReceived("AppsFlyer", out);
    if (type == "Install") {
        // Written after sending, so a run that ends before this point reports the link again from
        // the cache at the next start.
        Engine::PlayerPrefs::SetInt(SentInstallHashKey, hash);
        Engine::PlayerPrefs::Save();
    }
}

// ---------------------------------------------------------------- installer

AppsFlyerInstaller::AppsFlyerInstaller() {
    // The asset decides whether the adapter takes part. When it doesn't load, nothing is bound and
    // _overrides stays unset, so the topic methods below, which read _overrides, must not run on a
    // disabled installer.
    if (SettingsAssets::Probe(AppsFlyerSettings::AssetName) != SettingsAssets::ReadResult::Loaded) {
        SetEnabled(false);
        return;
    }
    IServiceLocator& locator = Orvix::ServiceLocator();
    locator.Bind<AppsFlyerSettings>(SettingsAssets::Get<AppsFlyerSettings>());
    // A singleton, because the service keeps the cached link and its hub subscription between
    // calls.
    locator.Bind<AppsFlyerDeepLinkService>().AsSingleton();
    _overrides = SettingsAssets::Get<AppsFlyerAnalyticsOverridesSettings>();
}

void AppsFlyerInstaller::Install() {
    // Stops a disabled installer before the base class installs anything. PreInitialize comes last
    // because it needs the service to be there.
    if (!IsEnabled()) return;
    AbstractAnalyticsInstaller::Install();
    if (Service()) Service()->PreInitialize();
}

void AppsFlyerInstaller::InstallAnalyticsMediationAds(IMediationAnalyticsService&) {
    auto ads = std::make_shared<AppsFlyerMediationAdsAnalytics>(Service(), "AppsFlyerMediationAdsAnalytics",
                                                                _overrides->InterstitialEventsSettings(),
                                                                _overrides->RewardedEventsSettings());
    // One object handles all three types, so banner revenue is reported as well, while its
    // full-watch events cover only interstitial and rewarded ads.
    for (AdType t : {AdType::Banner, AdType::Interstitial, AdType::RewardedVideo})
        AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(ads, t);
    AbstractAnalyticsInstaller::InstallAnalyticsMediationAds(
        std::make_shared<AppsFlyerNewRewardedAdsAnalytics>(Service(), _overrides->NewRewardedEventsSettings()),
        AdType::RewardedVideo);
}

void AppsFlyerInstaller::InstallGameEventsAnalytics(IGameEventsAnalyticsService&) {
    auto milestones = std::make_shared<AppsFlyerGameEventsAnalytics>(Service(), _overrides->GameEventsSettings());
    auto every = std::make_shared<AppsFlyerNewGameEventsAnalytics>(Service(), _overrides->NewGameEventsSettings());
    // Both are added under the same interface, so a completed level reaches each of them and each
    // applies its own sequence. They are also bound by their own types, which lets other code
    // resolve one of them directly.
    AddAnalytics<ICoreProgressionAnalytics>(milestones);
    AddAnalytics<ICoreProgressionAnalytics>(every);
    ServiceLocator()->Bind<AppsFlyerGameEventsAnalytics>(milestones);
    ServiceLocator()->Bind<AppsFlyerNewGameEventsAnalytics>(every);
}

void AppsFlyerInstaller::InstallAnalyticsUser(IUserAnalyticsService& topic) {
    topic.RegisterConversionSource(std::make_shared<AppsFlyerConversionSource>());
}

void AppsFlyerConfiguration::Configure() {
    // The installer is built here, so its constructor looks for the settings asset during this
    // call and not when Install runs.
    Orvix::ServiceLocator().AddInstaller(std::make_shared<AppsFlyerInstaller>());
}

}  // namespace OrvixSDK::Module::AppsFlyer
