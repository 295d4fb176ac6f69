#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

// The outside analytics SDKs, each with the calls the SDK's adapter makes to it. Every SDK
// keeps the events it is handed while the device is offline and delivers them, in order, once
// the network is back. Callbacks arrive on the main thread on a later frame.
namespace Platform {

// A map of strings as AppsFlyer's plug-in takes it (in the caller's order).
using StringPairs = std::vector<std::pair<std::string, std::string>>;
using StringPairsView = std::span<const std::pair<std::string, std::string>>;

class IAppsFlyerSdk {
public:
    // The status of a resolved deep link.
    enum class DeepLinkStatus : int32_t { Found = 0, NotFound = 1, Error = 2 };
    struct DeepLinkResult {
        DeepLinkStatus Status = DeepLinkStatus::NotFound;
        bool IsDeferred = false;
        std::string ParametersJson;  // a JSON object (untrusted text)
        std::string Error;
    };

    virtual ~IAppsFlyerSdk() = default;
    virtual void initSDK(std::string_view devKey, std::string_view appId) = 0;
    virtual void startSDK() = 0;
    virtual void setIsDebug(bool debug) = 0;
    virtual void sendEvent(std::string_view name, StringPairsView values) = 0;
    virtual std::string getAppsFlyerId() const = 0;
    // network, mediation network (AppsFlyer's number), currency, revenue, extra values.
    virtual void logAdRevenue(std::string_view network, int mediationNetwork, std::string_view currency,
                              double revenue, StringPairsView values) = 0;
    virtual void enableTCFDataCollection(bool enabled) = 0;
    // isUserSubjectToGDPR; the three consent answers are left unset.
    virtual void setConsentData(bool isUserSubjectToGdpr) = 0;
    // Callbacks (after startSDK): conversion data as JSON text, its failure, request responses
    // (code, description) and resolved deep links.
    virtual Engine::Event<const std::string&>& ConversionDataSuccess() = 0;
    virtual Engine::Event<const std::string&>& ConversionDataFail() = 0;
    virtual Engine::Event<int, const std::string&>& RequestResponse() = 0;
    virtual Engine::Event<const DeepLinkResult&>& DeepLinkReceived() = 0;
};

// One Firebase event parameter.
struct FirebaseParameter {
    enum class Kind { Text, Integer, Double };
    std::string Name;
    Kind Type = Kind::Text;
    std::string Text;
    int64_t Integer = 0;
    double Double = 0;
};

class IFirebaseAnalyticsSdk {
public:
    enum class LogLevel : int32_t { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Assert = 5 };
    struct Consent {
        bool AnalyticsStorage = false, AdStorage = false, AdUserData = false, AdPersonalization = false;
    };
    virtual ~IFirebaseAnalyticsSdk() = default;
    virtual void SetLogLevel(LogLevel level) = 0;
    virtual void LogEvent(std::string_view name, std::span<const FirebaseParameter> parameters) = 0;
    virtual void SetConsent(const Consent& consent) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // done(succeeded, id) on a later frame.
    virtual void GetAnalyticsInstanceIdAsync(std::function<void(bool, const std::string&)> done) = 0;
    // The crash reporter.
    virtual void CrashlyticsSetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void CrashlyticsLog(std::string_view text) = 0;
};

class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    // The packaged "GameAnalytics" object is created.
    virtual void InstantiateTemplate() = 0;
    virtual void SetInfoLogEnabled(bool enabled) = 0;
    virtual void Initialize() = 0;
    virtual void SubscribeMaxImpressions() = 0;
};

// The static methods of the first-party library's bridge class; the instance name comes first.
class IWispAnalyticsBridge {
public:
    virtual ~IWispAnalyticsBridge() = default;
    virtual void setLibraryName(std::string_view instance, std::string_view name) = 0;
    virtual std::string getLibraryVersion(std::string_view instance) = 0;
    virtual void init(std::string_view instance, std::string_view apiKey) = 0;
    virtual void enableForegroundTracking(std::string_view instance) = 0;
    virtual void setDebug(std::string_view instance, bool enabled) = 0;
    virtual void setServer(std::string_view instance, std::string_view server) = 0;
    virtual void enableCoppaControl(std::string_view instance) = 0;
    virtual void disableCoppaControl(std::string_view instance) = 0;
    virtual void setAppsFlyerId(std::string_view instance, std::string_view id) = 0;
    virtual void logEvent(std::string_view instance, std::string_view name, std::string_view json) = 0;
    virtual void setAbProperties(std::string_view instance, std::string_view abbreviation,
                                 std::string_view json) = 0;
    virtual void clearAbProperties(std::string_view instance) = 0;
    virtual void forceSendEvents(std::string_view instance) = 0;
    virtual void setGameLevelNumber(std::string_view instance, int level, std::optional<int> stage) = 0;
};

class IAppMetricaSdk {
public:
    virtual ~IAppMetricaSdk() = default;
    virtual void Activate(std::string_view apiKey, bool logs) = 0;
    // json: a JSON object, or empty for an event without a value.
    virtual void ReportEvent(std::string_view name, std::string_view json) = 0;
    virtual void SendEventsBuffer() = 0;
};

class IFacebookSdk {
public:
    virtual ~IFacebookSdk() = default;
    // done() on a later frame; IsInitialized tells whether it worked.
    virtual void Init(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void SetAdvertiserIDCollectionEnabled(bool enabled) = 0;
    virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
};

// The current world's SDKs (the simulations in this build).
IAppsFlyerSdk& CurrentAppsFlyerSdk();
IFirebaseAnalyticsSdk& CurrentFirebaseAnalyticsSdk();
IGameAnalyticsSdk& CurrentGameAnalyticsSdk();
IWispAnalyticsBridge& CurrentWispAnalyticsBridge();
IAppMetricaSdk& CurrentAppMetricaSdk();
IFacebookSdk& CurrentFacebookSdk();

}  // namespace Platform
