#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/services/IAnalyticsSdks.h"

namespace Platform {

// What one simulated analytics SDK received, newest last, with a bounded memory: the last
// kCapacity events and calls are kept (their strings are reused, so a steady stream of events
// allocates nothing), and counters cover everything since start-up. Events received while the
// network is off (or before a slow SDK answers) wait in a queue and are delivered in order once
// it is back; each event is delivered once.
class SimAnalyticsOutbox {
public:
    static constexpr size_t kCapacity = 256;
    struct Record {
        uint64_t Seq = 0;
        std::string Event;
        // The event's parameters as the service holds them, as a JSON object.
        std::string Parameters;
        bool Delivered = false;
        // Sent to an SDK that had refused to start: never delivered.
        bool Refused = false;
    };

    SimAnalyticsOutbox(std::string service, std::string knobPrefix);

    const std::string& Service() const { return _service; }
    // "analytics.<service>." of its knobs.
    const std::string& KnobPrefix() const { return _knobPrefix; }

    // Receives one event: `writeParameters` fills the (cleared) parameter text of the record.
    template <class Write>
    void Receive(std::string_view event, Write&& writeParameters) {
        Record& r = NextSlot();
        r.Event.assign(event);
        r.Parameters.clear();
        writeParameters(r.Parameters);
        Accept(r);
    }
    // A call that is not an event ("initSDK", "SetConsent analytics_storage=granted ...").
    void Call(std::string_view call);

    // Newest last; at most kCapacity.
    std::vector<Record> Records() const;
    std::vector<std::string> Calls() const;
    // Calls `fn` for the newest `n` records, newest first; no allocation.
    void ForEachRecent(size_t n, const std::function<void(const Record&)>& fn) const;
    bool HasCall(std::string_view prefix) const;
    uint64_t ReceivedCount() const { return _received; }
    uint64_t DeliveredCount() const { return _delivered; }
    uint64_t RefusedCount() const { return _refused; }
    size_t QueuedCount() const { return _queue.size(); }

    // Knob state.
    bool StartFails() const { return _startFails; }
    double LatencySeconds() const { return _latency; }
    // The SDK refused to start: later events are refused.
    void SetRefusing(bool refusing) { _refusing = refusing; }
    bool IsRefusing() const { return _refusing; }
    void ReadKnobs();

    // Delivers what is due (network on, latency passed).
    void Tick(double now, bool online);
    void SetNow(double now) { _now = now; }
    void SetOnline(bool online) { _online = online; }

private:
    struct Pending {
        uint64_t Seq;
        double Due;
        std::string Event;
    };
    Record& NextSlot();
    void Accept(Record& r);
    void MarkDelivered(uint64_t seq, std::string_view event);

    std::string _service, _knobPrefix;
    static constexpr size_t kCallCapacity = 64;
    // Rings of kCapacity records and kCallCapacity calls, filled as they come (a launch makes
    // six outboxes and most see a few events) and reused once full.
    std::vector<Record> _records;
    std::vector<std::string> _calls;
    uint64_t _received = 0, _delivered = 0, _refused = 0, _callCount = 0;
    std::deque<Pending> _queue;
    bool _startFails = false, _refusing = false, _online = true;
    double _latency = 0, _now = 0;
};

class SimAppsFlyerSdk final : public IAppsFlyerSdk {
public:
    SimAppsFlyerSdk();
    void initSDK(std::string_view devKey, std::string_view appId) override;
    void startSDK() override;
    void setIsDebug(bool debug) override;
    void sendEvent(std::string_view name, StringPairsView values) override;
    std::string getAppsFlyerId() const override { return _id; }
    void logAdRevenue(std::string_view network, int mediationNetwork, std::string_view currency, double revenue,
                      StringPairsView values) override;
    void enableTCFDataCollection(bool enabled) override;
    void setConsentData(bool isUserSubjectToGdpr) override;
    Engine::Event<const std::string&>& ConversionDataSuccess() override { return _conversion; }
    Engine::Event<const std::string&>& ConversionDataFail() override { return _conversionFail; }
    Engine::Event<int, const std::string&>& RequestResponse() override { return _response; }
    Engine::Event<const DeepLinkResult&>& DeepLinkReceived() override { return _deepLink; }

    SimAnalyticsOutbox& Outbox() { return _outbox; }
    bool IsInitCalled() const { return _initCalled; }
    bool IsStarted() const { return _started; }
    // Knobs (tests may call them directly).
    void SetId(std::string id) { _id = std::move(id); }
    void ReadKnobs();
    void Tick(double now, bool online);

private:
    SimAnalyticsOutbox _outbox{"AppsFlyer", "analytics.appsflyer."};
    std::string _id = "1700000000000-1234567";
    bool _initCalled = false, _started = false;
    double _answerAt = -1;
    Engine::Event<const std::string&> _conversion, _conversionFail;
    Engine::Event<int, const std::string&> _response;
    Engine::Event<const DeepLinkResult&> _deepLink;
};

class SimFirebaseAnalyticsSdk final : public IFirebaseAnalyticsSdk {
public:
    SimFirebaseAnalyticsSdk();
    void SetLogLevel(LogLevel level) override;
    void LogEvent(std::string_view name, std::span<const FirebaseParameter> parameters) override;
    void SetConsent(const Consent& consent) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void GetAnalyticsInstanceIdAsync(std::function<void(bool, const std::string&)> done) override;
    void CrashlyticsSetCustomKey(std::string_view key, std::string_view value) override;
    void CrashlyticsLog(std::string_view text) override;

    SimAnalyticsOutbox& Outbox() { return _outbox; }
    const Consent* LastConsent() const { return _hasConsent ? &_consent : nullptr; }
    bool IsCollectionEnabled() const { return _collection; }
    void ReadKnobs();
    void Tick(double now, bool online);

private:
    SimAnalyticsOutbox _outbox{"Firebase", "analytics.firebase."};
    Consent _consent;
    bool _hasConsent = false, _collection = false;
    std::vector<std::pair<double, std::function<void()>>> _later;
};

class SimGameAnalyticsSdk final : public IGameAnalyticsSdk {
public:
    SimGameAnalyticsSdk();
    void InstantiateTemplate() override { _outbox.Call("Instantiate GameAnalytics"); }
    void SetInfoLogEnabled(bool enabled) override;
    void Initialize() override;
    void SubscribeMaxImpressions() override { _outbox.Call("SubscribeMaxImpressions"); }
    SimAnalyticsOutbox& Outbox() { return _outbox; }
    bool IsInitialized() const { return _initialized; }
    void ReadKnobs() { _outbox.ReadKnobs(); }

private:
    SimAnalyticsOutbox _outbox{"GameAnalytics", "analytics.gameanalytics."};
    bool _initialized = false;
};

class SimWispAnalyticsBridge final : public IWispAnalyticsBridge {
public:
    SimWispAnalyticsBridge();
    void setLibraryName(std::string_view instance, std::string_view name) override;
    std::string getLibraryVersion(std::string_view instance) override;
    void init(std::string_view instance, std::string_view apiKey) override;
    void enableForegroundTracking(std::string_view instance) override;
    void setDebug(std::string_view instance, bool enabled) override;
    void setServer(std::string_view instance, std::string_view server) override;
    void enableCoppaControl(std::string_view instance) override;
    void disableCoppaControl(std::string_view instance) override;
    void setAppsFlyerId(std::string_view instance, std::string_view id) override;
    void logEvent(std::string_view instance, std::string_view name, std::string_view json) override;
    void setAbProperties(std::string_view instance, std::string_view abbreviation, std::string_view json) override;
    void clearAbProperties(std::string_view instance) override;
    void forceSendEvents(std::string_view instance) override;
    void setGameLevelNumber(std::string_view instance, int level, std::optional<int> stage) override;

    SimAnalyticsOutbox& Outbox() { return _outbox; }
    const std::string& Instance() const { return _instance; }
    const std::string& AppsFlyerId() const { return _appsFlyerId; }
    const std::string& AbProperties() const { return _ab; }
    int GameLevel() const { return _level; }
    uint64_t ForceSendCount() const { return _forced; }
    void ReadKnobs() { _outbox.ReadKnobs(); }

private:
    SimAnalyticsOutbox _outbox{"WispAnalytics", "analytics.wispanalytics."};
    std::string _instance, _appsFlyerId, _ab;
    int _level = 0;
    uint64_t _forced = 0;
};

class SimAppMetricaSdk final : public IAppMetricaSdk {
public:
    SimAppMetricaSdk();
    void Activate(std::string_view apiKey, bool logs) override;
    void ReportEvent(std::string_view name, std::string_view json) override;
    void SendEventsBuffer() override;
    SimAnalyticsOutbox& Outbox() { return _outbox; }
    bool IsActivated() const { return _activated; }
    uint64_t FlushCount() const { return _flushes; }
    // The number of events received when the buffer was last pushed out.
    uint64_t ReceivedAtLastFlush() const { return _receivedAtFlush; }
    void ReadKnobs() { _outbox.ReadKnobs(); }

private:
    SimAnalyticsOutbox _outbox{"AppMetrica", "analytics.appmetrica."};
    bool _activated = false;
    uint64_t _flushes = 0, _receivedAtFlush = 0;
};

class SimFacebookSdk final : public IFacebookSdk {
public:
    SimFacebookSdk();
    void Init(std::function<void()> done) override;
    bool IsInitialized() const override { return _initialized; }
    void ActivateApp() override { _outbox.Call("ActivateApp"); }
    void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    void SetAdvertiserIDCollectionEnabled(bool enabled) override;
    void SetAutoLogAppEventsEnabled(bool enabled) override;
    SimAnalyticsOutbox& Outbox() { return _outbox; }
    std::optional<bool> AdvertiserIdCollection() const { return _advertiserId; }
    const std::vector<std::string>& DataProcessingOptions() const { return _ldu; }
    void ReadKnobs() { _outbox.ReadKnobs(); }
    void Tick(double now);

private:
    SimAnalyticsOutbox _outbox{"Facebook", "analytics.facebook."};
    bool _initialized = false;
    std::optional<bool> _advertiserId;
    std::vector<std::string> _ldu;
    std::vector<std::pair<double, std::function<void()>>> _later;
};

// The six simulated analytics SDKs of one world, with their knobs ("analytics.<service>.*").
class SimAnalyticsSdks final : public Engine::WorldModule, public Engine::ISystem {
public:
    explicit SimAnalyticsSdks(Engine::World& world);
    ~SimAnalyticsSdks() override;
    static void DeclareKnobs();

    SimAppsFlyerSdk AppsFlyer;
    SimFirebaseAnalyticsSdk Firebase;
    SimGameAnalyticsSdk GameAnalytics;
    SimWispAnalyticsBridge WispAnalytics;
    SimAppMetricaSdk AppMetrica;
    SimFacebookSdk Facebook;

    // The outboxes in a fixed order (AppsFlyer, Firebase, GameAnalytics, WispAnalytics,
    // AppMetrica, Facebook).
    std::array<SimAnalyticsOutbox*, 6> Outboxes();

    void Tick(Engine::SystemPhase phase) override;

private:
    void ApplyKnob(const std::string& name);
    Engine::World& _world;
    Engine::Subscription _knobs;
};

// The current world's simulations (null when the world has none yet: nothing is created).
SimAnalyticsSdks* FindSimAnalyticsSdks();

}  // namespace Platform
