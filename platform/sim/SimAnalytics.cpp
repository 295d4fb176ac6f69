/*
 * Stands in for six analytics SDKs, recording what the game sends and playing back answers that
 * the "analytics.*" knobs choose. An event takes a slot in its SDK's outbox, a ring of recent
 * records, and is there refused, delivered at once or queued until its latency has passed and the
 * network is up. Setup calls go as text into a second ring. Once per frame SimAnalyticsSdks::Tick
 * passes one time and one online state to the SDKs, which drain the queues and run the callbacks
 * that have fallen due. The start knob affects events only once an SDK's own start or setup call
 * turns it into refusal.
 */
#include "platform/sim/SimAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/json/JsonLimits.h"
#include "platform/json/JsonText.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimNetworkReachability.h"

namespace Platform {

namespace {
// Each name sits in the middle of two knob names, such as analytics.firebase.start and
// analytics.firebase.latency_ms. An outbox finds its knobs by adding "start" or "latency_ms" to
// its own prefix, so the spelling here has to agree with that prefix.
constexpr const char* kServices[] = {"appsflyer", "firebase", "gameanalytics", "wispanalytics", "appmetrica",
                                     "facebook"};

// Turns recorded parameter text into a JSON value so that the trace shows it nested instead of as
// an escaped string. Empty text becomes {}. Parsing runs with exceptions off, so malformed text
// such as {bad is traced as a plain string and does not interrupt the event being recorded.
nlohmann::ordered_json ParametersForTrace(const std::string& text) {
    if (text.empty()) return nlohmann::ordered_json::object();
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return text;
    return parsed;
}

// Appends the pairs as one JSON object in the order given, for example {"a":"1","b":"2"}, or {}
// when there are none. Values stay strings even if they look like numbers, and a repeated key is
// written twice.
void WritePairs(std::string& out, StringPairsView values) {
    using namespace Engine::JsonText;
    out.push_back('{');
    Separator sep;
    for (const auto& [k, v] : values) {
        sep.Next(out);
        AppendString(out, k);
        out.push_back(':');
        AppendString(out, v);
    }
    out.push_back('}');
}

// Deadlines are set from this clock and SimAnalyticsSdks::Tick compares them with the same clock.
// Mixing in another time source would make answers come early or late.
double Now() { return Engine::Time::RealtimeSinceStartup(); }
}  // namespace

// ---------------------------------------------------------------- outbox

SimAnalyticsOutbox::SimAnalyticsOutbox(std::string service, std::string knobPrefix)
    : _service(std::move(service)), _knobPrefix(std::move(knobPrefix)) {
    // Room for the whole rings now, so that filling them moves nothing later.
    _records.reserve(kCapacity);
    _calls.reserve(kCallCapacity);
}

// Only the exact value "fail" makes a start fail. Latency is converted to seconds, so 250 becomes
// 0.25. Neither events already queued nor the current refusal change here: queued events keep the
// due time they were given, and refusal waits for the SDK's next start call.
void SimAnalyticsOutbox::ReadKnobs() {
    _startFails = Knobs::GetOr<std::string>(_knobPrefix + "start", "success") == "fail";
    _latency = Knobs::GetOr<double>(_knobPrefix + "latency_ms", 0.0) / 1000.0;
    // A negative latency would put due times in the past, so it counts as none.
    if (_latency < 0) _latency = 0;
}

// Claims the ring slot for the next event, overwriting the oldest one once the ring is full.
// Sequence numbers start at 1, so event s lives in slot (s - 1) % kCapacity; with a capacity of 4,
// event 6 lands in slot 1 and replaces event 2. The flags are reset because the slot may be
// reused, but the event name and parameters still hold old content until the caller writes them.
SimAnalyticsOutbox::Record& SimAnalyticsOutbox::NextSlot() {
    const size_t slot = _received % kCapacity;
    // True only while the ring fills for the first time; after that, slots are reused in place.
    if (slot == _records.size()) _records.emplace_back();
    Record& r = _records[slot];
    r.Seq = ++_received;
    r.Delivered = false;
    r.Refused = false;
    return r;
}

// Decides the fate of a record whose name and parameters are already filled in, since both the
// queue and the trace read them here. Refusal comes first, so a refused event is never queued.
// Direct delivery also needs an empty queue: with latency just lowered to 0, a new event would
// otherwise pass older ones that are still waiting.
void SimAnalyticsOutbox::Accept(Record& r) {
    bool queued = false;
    if (_refusing) {
        r.Refused = true;
        ++_refused;
    } else if (_online && _latency <= 0 && _queue.empty()) {
        r.Delivered = true;
        ++_delivered;
    } else {
        queued = true;
        // The due time counts from the last Tick, not from the moment of the call. The name
        // travels with the queue entry because the record's slot may be overwritten before
        // delivery.
        _queue.push_back({r.Seq, _now + _latency, r.Event});
    }
    if (Engine::Trace::Enabled()) {
        nlohmann::ordered_json fields{{"service", _service}, {"event", r.Event},
                                      {"parameters", ParametersForTrace(r.Parameters)}};
        if (queued) fields["queued"] = true;
        if (r.Refused) fields["refused"] = true;
        Engine::Trace::Write("analytics", fields);
    }
}

// Writes a setup call into its own ring, so that a flood of events cannot push setup calls out.
// The count keeps rising past the capacity and gives both the next slot and the range the readers
// walk.
void SimAnalyticsOutbox::Call(std::string_view call) {
    const size_t slot = _callCount % kCallCapacity;
    if (slot == _calls.size()) _calls.emplace_back();
    _calls[slot].assign(call);
    ++_callCount;
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("analytics_call", {{"service", _service}, {"call", std::string(call)}});
}

// Counts the delivery in any case, but flags the record only if the ring still holds it. With a
// capacity of 4 and 6 events received, event 3 is still there (3 + 4 > 6) while event 2 is gone (2
// + 4 is not above 6). Adding to seq instead of subtracting from _received avoids unsigned
// wrap-around while few events have arrived.
void SimAnalyticsOutbox::MarkDelivered(uint64_t seq, std::string_view event) {
    ++_delivered;
    if (seq + kCapacity > _received) {
        Record& r = _records[(seq - 1) % kCapacity];
        if (r.Seq == seq) r.Delivered = true;
    }
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("analytics_delivered",
                             {{"service", _service}, {"event", std::string(event)}, {"seq", seq}});
}

void SimAnalyticsOutbox::Tick(double now, bool online) {
    _now = now;
    _online = online;
    // In order: a later event never overtakes an earlier one.
    while (_online && !_queue.empty() && _queue.front().Due <= now) {
        Pending p = std::move(_queue.front());
        _queue.pop_front();
        MarkDelivered(p.Seq, p.Event);
    }
}

// Copies the held records, oldest first. With a capacity of 4 and 6 events received, i runs from 2
// to 5 and reads slots 2, 3, 0, 1, which are events 3 to 6.
std::vector<SimAnalyticsOutbox::Record> SimAnalyticsOutbox::Records() const {
    std::vector<Record> out;
    const uint64_t n = std::min<uint64_t>(_received, kCapacity);
    for (uint64_t i = _received - n; i < _received; ++i) out.push_back(_records[i % kCapacity]);
    return out;
}

std::vector<std::string> SimAnalyticsOutbox::Calls() const {
    std::vector<std::string> out;
    const uint64_t n = std::min<uint64_t>(_callCount, kCallCapacity);
    for (uint64_t i = _callCount - n; i < _callCount; ++i) out.push_back(_calls[i % kCallCapacity]);
    return out;
}

// Searches only the calls still in the ring, so a call that was made but has since been
// overwritten is not found.
bool SimAnalyticsOutbox::HasCall(std::string_view prefix) const {
    const uint64_t n = std::min<uint64_t>(_callCount, kCallCapacity);
    for (uint64_t i = _callCount - n; i < _callCount; ++i)
        if (std::string_view(_calls[i % kCallCapacity]).starts_with(prefix)) return true;
    return false;
}

// Visits up to n records, newest first, without copying them. The count is capped by what was
// received and by what the ring holds, so the index cannot drop below zero or reach an overwritten
// event. The callback gets a reference into the ring, whose content changes when the slot is
// reused.
void SimAnalyticsOutbox::ForEachRecent(size_t n, const std::function<void(const Record&)>& fn) const {
    const uint64_t count = std::min<uint64_t>({_received, kCapacity, n});
    for (uint64_t i = 0; i < count; ++i) fn(_records[(_received - 1 - i) % kCapacity]);
}

// ---------------------------------------------------------------- AppsFlyer

SimAppsFlyerSdk::SimAppsFlyerSdk() = default;

void SimAppsFlyerSdk::ReadKnobs() {
    _outbox.ReadKnobs();
    // Without a string in the knob the previous id stays, so clearing the knob does not bring the
    // default back.
    if (auto id = Knobs::Get("analytics.appsflyer.id"); id && id->is_string()) _id = id->get<std::string>();
}

void SimAppsFlyerSdk::initSDK(std::string_view devKey, std::string_view appId) {
    _initCalled = true;
    // The key is configuration the SDK sends, never something to print.
    _outbox.Call(std::string("initSDK devKey=") + (devKey.empty() ? "(empty)" : "(set)") +
                 " appId=" + std::string(appId));
}

// Settles whether events are accepted: they are refused if initSDK has not been called or if the
// start knob says fail. A later knob change has no effect on this until startSDK is called again.
void SimAppsFlyerSdk::startSDK() {
    _outbox.Call("startSDK");
    if (!_initCalled) _outbox.Call("startSDK before initSDK: ignored");
    _started = _initCalled;
    _outbox.SetRefusing(!_started || _outbox.StartFails());
    // Tick gives the answer once this time is reached, so listeners are not called from inside
    // startSDK even when latency is 0.
    _answerAt = Now() + _outbox.LatencySeconds();
}

void SimAppsFlyerSdk::setIsDebug(bool debug) { _outbox.Call(std::string("setIsDebug ") + (debug ? "true" : "false")); }

void SimAppsFlyerSdk::sendEvent(std::string_view name, StringPairsView values) {
    _outbox.Receive(name, [&](std::string& out) { WritePairs(out, values); });
}

// Records ad revenue as an ordinary event named logAdRevenue. The fixed fields come first and the
// caller's pairs are nested under additionalParameters, where they cannot collide with the fixed
// names.
void SimAppsFlyerSdk::logAdRevenue(std::string_view network, int mediationNetwork, std::string_view currency,
                                   double revenue, StringPairsView values) {
    _outbox.Receive("logAdRevenue", [&](std::string& out) {
        using namespace Engine::JsonText;
        out.append("{\"monetizationNetwork\":");
        AppendString(out, network);
        out.append(",\"mediationNetwork\":");
        AppendInteger(out, mediationNetwork);
        out.append(",\"currencyIso4217Code\":");
        AppendString(out, currency);
        out.append(",\"eventRevenue\":");
        AppendDouble(out, revenue);
        out.append(",\"additionalParameters\":");
        WritePairs(out, values);
        out.push_back('}');
    });
}

void SimAppsFlyerSdk::enableTCFDataCollection(bool enabled) {
    _outbox.Call(std::string("enableTCFDataCollection ") + (enabled ? "true" : "false"));
}

void SimAppsFlyerSdk::setConsentData(bool isUserSubjectToGdpr) {
    _outbox.Call(std::string("setConsentData isUserSubjectToGDPR=") + (isUserSubjectToGdpr ? "true" : "false"));
}

// Delivers queued events first, then the one pending answer to startSDK, for which a negative
// _answerAt means none. An answer that falls due offline waits for the network. On success the
// response comes first, then conversion data if the knob holds an object, then the deep link
// result, which is sent even when no link is set.
void SimAppsFlyerSdk::Tick(double now, bool online) {
    _outbox.Tick(now, online);
    if (_answerAt < 0 || now < _answerAt || !online) return;
    // Cleared before the listeners run, so that a listener calling startSDK again schedules a new
    // answer that is not wiped out afterwards.
    _answerAt = -1;
    if (_outbox.StartFails()) {
        _response.Invoke(503, "Service Unavailable");
        _conversionFail.Invoke("start failed");
        return;
    }
    _response.Invoke(200, "OK");
    if (auto conversion = Knobs::Get("analytics.appsflyer.conversion"); conversion && conversion->is_object())
        _conversion.Invoke(conversion->dump());
    DeepLinkResult link;
    if (auto params = Knobs::Get("analytics.appsflyer.deeplink"); params && params->is_object()) {
        link.Status = DeepLinkStatus::Found;
        link.IsDeferred = Knobs::GetOr<bool>("analytics.appsflyer.deeplink_deferred", false);
        link.ParametersJson = params->dump();
    }
    _deepLink.Invoke(link);
}

// ---------------------------------------------------------------- Firebase

SimFirebaseAnalyticsSdk::SimFirebaseAnalyticsSdk() = default;

void SimFirebaseAnalyticsSdk::ReadKnobs() { _outbox.ReadKnobs(); }

void SimFirebaseAnalyticsSdk::SetLogLevel(LogLevel level) {
    _outbox.Call("SetLogLevel " + std::to_string(static_cast<int>(level)));
}

// Writes the parameters as a JSON object that keeps their kinds: integers and doubles go out as
// numbers and text as a string, for example {"level":3,"mode":"easy"}. The kind selects which
// field of the parameter is read.
void SimFirebaseAnalyticsSdk::LogEvent(std::string_view name, std::span<const FirebaseParameter> parameters) {
    _outbox.Receive(name, [&](std::string& out) {
        using namespace Engine::JsonText;
        out.push_back('{');
        Separator sep;
        for (const FirebaseParameter& p : parameters) {
            sep.Next(out);
            AppendString(out, p.Name);
            out.push_back(':');
            switch (p.Type) {
                case FirebaseParameter::Kind::Integer: AppendInteger(out, p.Integer); break;
                case FirebaseParameter::Kind::Double: AppendDouble(out, p.Double); break;
                case FirebaseParameter::Kind::Text: AppendString(out, p.Text); break;
            }
        }
        out.push_back('}');
    });
}

// Consent is kept and logged but does not influence whether events are accepted.
void SimFirebaseAnalyticsSdk::SetConsent(const Consent& c) {
    _consent = c;
    _hasConsent = true;
    auto word = [](bool granted) { return granted ? "granted" : "denied"; };
    _outbox.Call(std::string("SetConsent analytics_storage=") + word(c.AnalyticsStorage) +
                 " ad_storage=" + word(c.AdStorage) + " ad_user_data=" + word(c.AdUserData) +
                 " ad_personalization=" + word(c.AdPersonalization));
}

void SimFirebaseAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    _collection = enabled;
    _outbox.Call(std::string("SetAnalyticsCollectionEnabled ") + (enabled ? "true" : "false"));
    // Firebase's start knob turns into refusal here, whatever the value of enabled.
    _outbox.SetRefusing(_outbox.StartFails());
}

// The outcome and the id are fixed at the time of the call, so knob changes during the latency do
// not alter this answer. The callback runs from Tick and not from within this call; on failure it
// gets false and an empty id. An empty callback is accepted.
void SimFirebaseAnalyticsSdk::GetAnalyticsInstanceIdAsync(std::function<void(bool, const std::string&)> done) {
    _outbox.Call("GetAnalyticsInstanceIdAsync");
    const bool fails = _outbox.StartFails();
    std::string id = Knobs::GetOr<std::string>("analytics.firebase.instance_id", "f1rebase0instance0id0000000000ab");
    _later.emplace_back(Now() + _outbox.LatencySeconds(), [done = std::move(done), fails, id] {
        if (done) done(!fails, fails ? std::string() : id);
    });
}

void SimFirebaseAnalyticsSdk::CrashlyticsSetCustomKey(std::string_view key, std::string_view value) {
    _outbox.Call("Crashlytics.SetCustomKey " + std::string(key) + "=" + std::string(value));
}

void SimFirebaseAnalyticsSdk::CrashlyticsLog(std::string_view text) {
    _outbox.Call("Crashlytics.Log " + std::string(text));
}

void SimFirebaseAnalyticsSdk::Tick(double now, bool online) {
    _outbox.Tick(now, online);
    if (_later.empty()) return;
    // The list is moved out before anything runs, because a callback may request another id and so
    // add to _later while the loop is going. With entries at 1.0 and 3.0 and now at 2.0, the first
    // runs and the second is put back. A request made by a callback waits for the next tick, even
    // at latency 0.
    auto due = std::move(_later);
    _later.clear();
    for (auto& [at, run] : due) {
        if (at <= now)
            run();
        else
            _later.emplace_back(at, std::move(run));
    }
}

// ---------------------------------------------------------------- GameAnalytics

SimGameAnalyticsSdk::SimGameAnalyticsSdk() = default;

void SimGameAnalyticsSdk::SetInfoLogEnabled(bool enabled) {
    _outbox.Call(std::string("SetInfoLog ") + (enabled ? "true" : "false"));
}

// The outcome is known at once: latency applies to this SDK's events but not to its
// initialization.
void SimGameAnalyticsSdk::Initialize() {
    _outbox.Call("Initialize");
    _initialized = !_outbox.StartFails();
    _outbox.SetRefusing(!_initialized);
}

// ---------------------------------------------------------------- WispAnalytics native side

SimWispAnalyticsBridge::SimWispAnalyticsBridge() = default;

void SimWispAnalyticsBridge::setLibraryName(std::string_view, std::string_view name) {
    _outbox.Call("setLibraryName " + std::string(name));
}
std::string SimWispAnalyticsBridge::getLibraryVersion(std::string_view) { return "2.4.0-sim"; }
// Only whether the key is empty is logged, so the key itself stays out of the call list and the
// trace. The start knob decides here whether later events are refused.
void SimWispAnalyticsBridge::init(std::string_view instance, std::string_view apiKey) {
    _instance.assign(instance);
    _outbox.Call(std::string("init ") + std::string(instance) + " apiKey=" + (apiKey.empty() ? "(empty)" : "(set)"));
    _outbox.SetRefusing(_outbox.StartFails());
}
void SimWispAnalyticsBridge::enableForegroundTracking(std::string_view) { _outbox.Call("enableForegroundTracking"); }
void SimWispAnalyticsBridge::setDebug(std::string_view, bool enabled) {
    _outbox.Call(std::string("setDebug ") + (enabled ? "true" : "false"));
}
void SimWispAnalyticsBridge::setServer(std::string_view, std::string_view server) {
    _outbox.Call("setServer " + std::string(server));
}
void SimWispAnalyticsBridge::enableCoppaControl(std::string_view) { _outbox.Call("enableCoppaControl"); }
void SimWispAnalyticsBridge::disableCoppaControl(std::string_view) { _outbox.Call("disableCoppaControl"); }
void SimWispAnalyticsBridge::setAppsFlyerId(std::string_view, std::string_view id) {
    _appsFlyerId.assign(id);
    _outbox.Call("setAppsFlyerId " + std::string(id));
}
// The JSON is stored as received, without a check; text that does not parse shows up in the trace
// as a string.
void SimWispAnalyticsBridge::logEvent(std::string_view, std::string_view name, std::string_view json) {
    _outbox.Receive(name, [&](std::string& out) { out.append(json); });
}
// The new JSON replaces the previous set as a whole; nothing is merged.
void SimWispAnalyticsBridge::setAbProperties(std::string_view, std::string_view abbreviation, std::string_view json) {
    _ab.assign(json);
    _outbox.Call("setAbProperties " + std::string(abbreviation) + " " + std::string(json));
}
void SimWispAnalyticsBridge::clearAbProperties(std::string_view) {
    _ab.clear();
    _outbox.Call("clearAbProperties");
}
// Skips the call ring because a call made for each event would soon push the setup calls out of
// it. The trace still shows it.
void SimWispAnalyticsBridge::forceSendEvents(std::string_view) {
    ++_forced;  // per event: counted, not written down
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("analytics_call", {{"service", _outbox.Service()}, {"call", "forceSendEvents"}});
}
void SimWispAnalyticsBridge::setGameLevelNumber(std::string_view, int level, std::optional<int> stage) {
    _level = level;  // per level event: kept, not written down
    (void)stage;
}

// ---------------------------------------------------------------- AppMetrica

SimAppMetricaSdk::SimAppMetricaSdk() = default;

// Takes effect immediately, so an event reported right after a successful activation is already
// accepted.
void SimAppMetricaSdk::Activate(std::string_view apiKey, bool logs) {
    _outbox.Call(std::string("Activate apiKey=") + (apiKey.empty() ? "(empty)" : "(set)") +
                 " logs=" + (logs ? "true" : "false"));
    _activated = !_outbox.StartFails();
    _outbox.SetRefusing(!_activated);
}

void SimAppMetricaSdk::ReportEvent(std::string_view name, std::string_view json) {
    _outbox.Receive(name, [&](std::string& out) { out.append(json); });
}

// Notes how many events had been received at the flush, so a later count shows what came after it:
// 12 at the flush and 15 now means 3 since. Queued events are not delivered any sooner.
void SimAppMetricaSdk::SendEventsBuffer() {
    ++_flushes;
    _receivedAtFlush = _outbox.ReceivedCount();
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("analytics_call", {{"service", _outbox.Service()}, {"call", "SendEventsBuffer"}});
}

// ---------------------------------------------------------------- Facebook

SimFacebookSdk::SimFacebookSdk() = default;

// The start knob is read now, but the result appears only when Tick runs the entry. _initialized
// is set before the callback so that the callback can look at it; this matters because done also
// runs after a failure and carries no status.
void SimFacebookSdk::Init(std::function<void()> done) {
    _outbox.Call("FB.Init");
    const bool fails = _outbox.StartFails();
    _later.emplace_back(Now() + _outbox.LatencySeconds(), [this, fails, done = std::move(done)] {
        _initialized = !fails;
        if (done) done();
    });
}

void SimFacebookSdk::SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
    _ldu = options;
    std::string text;
    // Joins the options with commas, so A and B give "A,B". An empty list leaves two spaces before
    // the country in the logged call.
    for (const auto& o : options) text += (text.empty() ? "" : ",") + o;
    _outbox.Call("SetDataProcessingOptions " + text + " " + std::to_string(country) + " " + std::to_string(state));
}
void SimFacebookSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    _outbox.Call(std::string("SetAdvertiserTrackingEnabled ") + (enabled ? "true" : "false"));
}
void SimFacebookSdk::SetAdvertiserIDCollectionEnabled(bool enabled) {
    _advertiserId = enabled;
    _outbox.Call(std::string("SetAdvertiserIDCollectionEnabled ") + (enabled ? "true" : "false"));
}
void SimFacebookSdk::SetAutoLogAppEventsEnabled(bool enabled) {
    _outbox.Call(std::string("SetAutoLogAppEventsEnabled ") + (enabled ? "true" : "false"));
}

// Runs due Init callbacks whether or not the network is up. As in the Firebase tick, the list is
// moved out first so that a callback may call Init again.
void SimFacebookSdk::Tick(double now) {
    if (_later.empty()) return;
    auto due = std::move(_later);
    _later.clear();
    for (auto& [at, run] : due) {
        if (at <= now)
            run();
        else
            _later.emplace_back(at, std::move(run));
    }
}

// ---------------------------------------------------------------- the set

void SimAnalyticsSdks::DeclareKnobs() {
    // Declares the two knobs that every outbox reads. The trailing dot belongs to the prefix, and
    // the latency limit of 600000 ms is 600 seconds.
    for (const char* s : kServices) {
        const std::string prefix = std::string("analytics.") + s + ".";
        Knobs::Declare({.name = prefix + "start",
                        .kind = KnobKind::Choice,
                        .choices = {"success", "fail"},
                        .help = std::string("whether the simulated ") + s +
                                " SDK starts (`success`, the default) or refuses to (`fail`: its events are refused)"});
        Knobs::Declare({.name = prefix + "latency_ms",
                        .kind = KnobKind::Number,
                        .min = 0,
                        .max = 600000,
                        .choices = {},
                        .help = std::string("how long the simulated ") + s +
                                " SDK takes to deliver an event or answer a call, in milliseconds (0 by default)"});
    }
    Knobs::Declare({.name = "analytics.appsflyer.id",
                    .kind = KnobKind::Text,
                    .choices = {},
                    .help = "the AppsFlyer device id the simulated SDK reports (a fixed id by default); a change is "
                            "picked up by the SDK's id watch"});
    Knobs::Declare({.name = "analytics.appsflyer.conversion",
                    .kind = KnobKind::Object,
                    .choices = {},
                    .help = "the conversion data AppsFlyer delivers after its start (none by default)"});
    Knobs::Declare({.name = "analytics.appsflyer.deeplink",
                    .kind = KnobKind::Object,
                    .choices = {},
                    .help = "the parameters of a deep link AppsFlyer resolves after its start (none by default: "
                            "\"not found\"); setting it while the game runs delivers it as a foreground link"});
    Knobs::Declare({.name = "analytics.appsflyer.deeplink_deferred",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "the deep link of `analytics.appsflyer.deeplink` is a deferred (install) link "
                            "(false by default)"});
    Knobs::Declare({.name = "analytics.firebase.instance_id",
                    .kind = KnobKind::Text,
                    .choices = {},
                    .help = "the app-instance id Firebase answers with (a fixed id by default)"});
}

// The knobs are read once here because the subscription reports only changes made after it. The
// subscription's callback captures this object, so it must not outlive it.
SimAnalyticsSdks::SimAnalyticsSdks(Engine::World& world) : _world(world) {
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
    AppsFlyer.ReadKnobs();
    Firebase.ReadKnobs();
    GameAnalytics.ReadKnobs();
    WispAnalytics.ReadKnobs();
    AppMetrica.ReadKnobs();
    Facebook.ReadKnobs();
    _knobs = Knobs::Changed().Subscribe([this](const std::string& name) { ApplyKnob(name); });
}

// The world was given a plain pointer to this object and would otherwise tick it after its
// destruction.
SimAnalyticsSdks::~SimAnalyticsSdks() { _world.RemoveSystem(this); }

// Lists the outboxes in the same order as kServices. The pointers lead to members of this object
// and are valid only as long as it lives.
std::array<SimAnalyticsOutbox*, 6> SimAnalyticsSdks::Outboxes() {
    return {&AppsFlyer.Outbox(), &Firebase.Outbox(), &GameAnalytics.Outbox(),
            &WispAnalytics.Outbox(), &AppMetrica.Outbox(), &Facebook.Outbox()};
}

// Any "analytics." change makes all six SDKs read their knobs again, which keeps the code free of
// a name-to-SDK mapping. A deep link set before AppsFlyer has started is not sent from here; the
// answer to startSDK picks it up.
void SimAnalyticsSdks::ApplyKnob(const std::string& name) {
    if (!name.starts_with("analytics.")) return;
    AppsFlyer.ReadKnobs();
    Firebase.ReadKnobs();
    GameAnalytics.ReadKnobs();
    WispAnalytics.ReadKnobs();
    AppMetrica.ReadKnobs();
    Facebook.ReadKnobs();
    // A link set while AppsFlyer runs opens the app in the foreground.
    if (name == "analytics.appsflyer.deeplink" && AppsFlyer.IsStarted()) {
        if (auto params = Knobs::Get(name); params && params->is_object()) {
            IAppsFlyerSdk::DeepLinkResult link;
            link.Status = IAppsFlyerSdk::DeepLinkStatus::Found;
            // A link that arrives while the game runs is not an install link, so the
            // deeplink_deferred knob is not consulted.
            link.IsDeferred = false;
            link.ParametersJson = params->dump();
            AppsFlyer.DeepLinkReceived().Invoke(link);
        }
    }
}

// One time and one online state serve all SDKs, so they agree within a frame. The three SDKs in
// the loop have no delayed answers and need only their outbox ticked. Facebook's outbox goes
// before its callbacks, so events sent from a callback are timed against the current frame.
void SimAnalyticsSdks::Tick(Engine::SystemPhase) {
    const double now = Now();
    const bool online = _world.Module<SimNetworkReachability>().IsOnline();
    AppsFlyer.Tick(now, online);
    Firebase.Tick(now, online);
    for (SimAnalyticsOutbox* o : {&GameAnalytics.Outbox(), &WispAnalytics.Outbox(), &AppMetrica.Outbox()})
        o->Tick(now, online);
    Facebook.Outbox().Tick(now, online);
    Facebook.Tick(now);
}

// Returns null when there is no current world, for callers that may run outside one; the accessors
// below need a current world.
SimAnalyticsSdks* FindSimAnalyticsSdks() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->FindModule<SimAnalyticsSdks>() : nullptr;
}

// This and the accessors after it return a member of the current world's module, so the reference
// must not be kept once that world is gone.
IAppsFlyerSdk& CurrentAppsFlyerSdk() { return Engine::World::Current().Module<SimAnalyticsSdks>().AppsFlyer; }
IFirebaseAnalyticsSdk& CurrentFirebaseAnalyticsSdk() {
    return Engine::World::Current().Module<SimAnalyticsSdks>().Firebase;
}
IGameAnalyticsSdk& CurrentGameAnalyticsSdk() {
    return Engine::World::Current().Module<SimAnalyticsSdks>().GameAnalytics;
}
IWispAnalyticsBridge& CurrentWispAnalyticsBridge() {
    return Engine::World::Current().Module<SimAnalyticsSdks>().WispAnalytics;
}
IAppMetricaSdk& CurrentAppMetricaSdk() { return Engine::World::Current().Module<SimAnalyticsSdks>().AppMetrica; }
IFacebookSdk& CurrentFacebookSdk() { return Engine::World::Current().Module<SimAnalyticsSdks>().Facebook; }

}  // namespace Platform
