/*
 * Simulates a remote-config server and its client in one object. Values move through stages: knobs
 * and pushed updates fill the server map, a successful fetch copies it to a fetched set, and
 * Activate makes that set active and saves it in the preferences. Readers see the active values
 * over the defaults, so a fetch alone changes nothing for them. Answers are queued by Later and
 * run from Tick, so callbacks never run inside the call that asked for them.
 */
#include "platform/sim/SimRemoteConfigBackend.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonLimits.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/INetworkReachability.h"
#include "platform/sim/Knobs.h"

namespace Platform {

// Each text repeats its enumerator letter for letter. A value outside the enumeration falls
// through to the last return.
const char* RemoteDependencyStatusName(RemoteDependencyStatus status) {
    switch (status) {
        case RemoteDependencyStatus::Available: return "Available";
        case RemoteDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case RemoteDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case RemoteDependencyStatus::UnavilableMissing: return "UnavilableMissing";
        case RemoteDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case RemoteDependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case RemoteDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case RemoteDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {
constexpr const char* kValues = "remote.values";
constexpr const char* kValuesFile = "remote.values_file";
constexpr const char* kFetch = "remote.fetch";
constexpr const char* kLatency = "remote.latency_ms";
constexpr const char* kUpdate = "remote.update";
constexpr const char* kDependencies = "remote.dependencies";

// Counted from the clock's epoch, so the number can be saved and compared in a later run. Request
// latency uses the time since startup instead.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}
}  // namespace

void SimRemoteConfigBackend::DeclareKnobs() {
    Knobs::Declare({.name = kValues,
                    .kind = KnobKind::Object,
                    .choices = {},
                    .help = "the simulated remote-config server's values: keys to string values (none by default)"});
    Knobs::Declare({.name = kValuesFile,
                    .kind = KnobKind::Text,
                    .choices = {},
                    .help = "a JSON file of such values (a regular file of at most 1 MiB), read under `remote.values`"});
    Knobs::Declare({.name = kFetch,
                    .kind = KnobKind::Choice,
                    .choices = {"success", "failure", "throttled", "pending", "never"},
                    .help = "how remote-config fetches end: `never` leaves a fetch unanswered (`success` by "
                            "default; any fetch fails while `network` is false)"});
    Knobs::Declare({.name = kLatency,
                    .kind = KnobKind::Number,
                    .min = 0,
                    .max = 600000,
                    .choices = {},
                    .help = "how long the remote-config server takes to answer, in milliseconds (0: the next frame)"});
    Knobs::Declare({.name = kUpdate,
                    .kind = KnobKind::Object,
                    .choices = {},
                    .help = "a real-time change on the remote-config server: these keys take these string values "
                            "and a listening app is told"});
    Knobs::Declare({.name = kDependencies,
                    .kind = KnobKind::Choice,
                    .choices = {"available", "missing", "other"},
                    .help = "the answer of the Firebase dependency check (`available` by default)"});
}

// The saved active values are loaded before any knob is applied. "remote.values" is missing from
// the list because the branch for the values file reads both knobs. The update knob comes last
// since the values branch replaces the whole server map and would wipe out its changes.
SimRemoteConfigBackend::SimRemoteConfigBackend(Engine::World& world) : _world(world) {
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
    LoadPersisted();
    for (const char* name : {kValuesFile, kFetch, kLatency, kDependencies, kUpdate}) ApplyKnob(name);
    _knobs = Knobs::Changed().Subscribe([this](const std::string& name) { ApplyKnob(name); });
}

SimRemoteConfigBackend::~SimRemoteConfigBackend() { _world.RemoveSystem(this); }

// Keeps the string members and skips the others with a warning that names the source: {"a": "1",
// "b": 2} gives only a. Anything but an object gives an empty map.
std::map<std::string, std::string> SimRemoteConfigBackend::StringMembers(const nlohmann::json& object,
                                                                         std::string_view from) {
    std::map<std::string, std::string> out;
    if (!object.is_object()) return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().is_string())
            out[it.key()] = it.value().get<std::string>();
        else
            Engine::Debug::LogWarning("remote config: " + std::string(from) + ": the value of '" + it.key() +
                                      "' is not a string; skipped");
    }
    return out;
}

// Fills the output map only on success; on failure it returns false with the reason in why and
// leaves the map untouched.
bool SimRemoteConfigBackend::ReadValuesFile(const std::string& path, std::map<std::string, std::string>& out,
                                            std::string& why) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Directories, devices and pipes are turned away before opening, since reading a pipe could
    // block and such files have no meaningful size.
    if (ec || !std::filesystem::is_regular_file(status)) {
        why = "'" + path + "' is not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    if (ec || size > kMaxValuesFileBytes) {
        why = "'" + path + "' is larger than " + std::to_string(kMaxValuesFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    text.resize(static_cast<size_t>(size));
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        why = "cannot read '" + path + "'";
        return false;
    }
    nlohmann::json json = Engine::ParseBoundedJson(text, &why);
    // An empty file passes the read of zero bytes and is rejected here, because empty text is not
    // valid JSON.
    if (json.is_discarded() || !json.is_object()) {
        why = "'" + path + "' is not a JSON object" + (why.empty() ? "" : ": " + why);
        return false;
    }
    out = StringMembers(json, path);
    return true;
}

// Reads the knob's current value again, with a default for one that is unset, so the constructor
// and the change subscription can share it. Names that belong to other parts are ignored.
void SimRemoteConfigBackend::ApplyKnob(const std::string& name) {
    // A change to either knob rebuilds the server map from both, which also drops keys added by
    // earlier updates. The file is read first and the object laid over it: a file with a=1, b=2
    // and an object with b=3 give a=1, b=3. A file that cannot be used still leaves the object's
    // values in force.
    if (name == kValues || name == kValuesFile) {
        std::map<std::string, std::string> values;
        if (auto file = Knobs::Get(kValuesFile); file && file->is_string()) {
            std::string why;
            if (!ReadValuesFile(file->get<std::string>(), values, why))
                Engine::Debug::LogError("remote config: " + why + "; the file's values are not used");
        }
        if (auto object = Knobs::Get(kValues); object && object->is_object())
            for (auto& [k, v] : StringMembers(*object, kValues)) values[k] = v;
        _server = std::move(values);
    } else if (name == kFetch) {
        const std::string v = Knobs::GetOr<std::string>(kFetch, "success");
        // An unknown word counts as success.
        _outcome = v == "failure"     ? FetchOutcome::Failure
                   : v == "throttled" ? FetchOutcome::Throttled
                   : v == "pending"   ? FetchOutcome::Pending
                   : v == "never"     ? FetchOutcome::Never
                                      : FetchOutcome::Success;
    } else if (name == kLatency) {
        // The knob is in milliseconds and the queue works in seconds: 250 becomes 0.25. Requests
        // already queued keep their old due time.
        SetLatencySeconds(Knobs::GetOr<double>(kLatency, 0) / 1000.0);
    } else if (name == kDependencies) {
        const std::string v = Knobs::GetOr<std::string>(kDependencies, "available");
        _dependencies = v == "missing" ? RemoteDependencyStatus::UnavilableMissing
                        : v == "other" ? RemoteDependencyStatus::UnavailableOther
                                       : RemoteDependencyStatus::Available;
    } else if (name == kUpdate) {
        if (auto object = Knobs::Get(kUpdate); object && object->is_object())
            PushUpdate(StringMembers(*object, kUpdate));
    }
}

// Restores what Persist wrote. Having no saved entry is the normal first run and logs nothing. The
// two members are read independently, so a missing or mistyped fetch time does not lose the
// values.
void SimRemoteConfigBackend::LoadPersisted() {
    if (!Engine::PlayerPrefs::HasKey(kPrefsKey)) return;
    std::string why;
    nlohmann::json saved = Engine::ParseBoundedJson(Engine::PlayerPrefs::GetString(kPrefsKey), &why);
    if (saved.is_discarded() || !saved.is_object()) {
        Engine::Debug::LogError("remote config: the kept values are unreadable (" + why + "); starting without them");
        return;
    }
    if (auto it = saved.find("values"); it != saved.end()) _activated = StringMembers(*it, kPrefsKey);
    if (auto it = saved.find("fetch_time_ms"); it != saved.end() && it->is_number_integer())
        _info.FetchTimeMs = it->get<int64_t>();
}

void SimRemoteConfigBackend::Persist() {
    nlohmann::json saved = {{"fetch_time_ms", _info.FetchTimeMs}, {"values", _activated}};
    Engine::PlayerPrefs::SetString(kPrefsKey, saved.dump());
    Engine::PlayerPrefs::Save();
}

bool SimRemoteConfigBackend::Online() const { return CurrentNetworkReachability().Reachability() != NetworkReachability::NotReachable; }

// Queues an answer for the first Tick at or after now plus the latency. The queued functions may
// capture this because the queue belongs to the same object.
void SimRemoteConfigBackend::Later(std::function<void()> run) {
    _pending.push_back({Engine::Time::RealtimeSinceStartup() + _latency, std::move(run)});
}

void SimRemoteConfigBackend::Tick(Engine::SystemPhase) {
    if (_pending.empty()) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    // Due entries are moved out before any of them runs, because a callback may call Later and
    // grow the queue, which would invalidate the iterators. A request made by a callback waits for
    // a later Tick, even with zero latency. Entries run in the order they were queued.
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.run();
}

void SimRemoteConfigBackend::CheckDependencies(std::function<void(RemoteTaskEnd, RemoteDependencyStatus)> done) {
    _calls.push_back("CheckDependencies");
    // The status is captured at the time of the call, so a knob change during the wait does not
    // affect this answer.
    const RemoteDependencyStatus status = _dependencies;
    Later([done = std::move(done), status] {
        if (done) done(RemoteTaskEnd::Completed, status);
    });
}

void SimRemoteConfigBackend::SetDefaults(std::map<std::string, std::string> defaults, Done done) {
    _calls.push_back("SetDefaults");
    // The new defaults replace the old set as a whole and can be read at once; only the completion
    // callback waits.
    _defaults = std::move(defaults);
    Later([done = std::move(done)] {
        if (done) done(RemoteTaskEnd::Completed, {});
    });
}

// Freshness is decided at the time of the call, while the outcome, the network state and the
// server values are read when the answer runs. Changes made during the wait therefore count.
void SimRemoteConfigBackend::Fetch(int64_t cacheExpirationSeconds, Done done) {
    _calls.push_back("Fetch");
    if (_outcome == FetchOutcome::Never) return;  // the answer never comes
    // The age is that of the activated values, as Activate sets this time. With an expiration of
    // 3600 seconds, values fetched 10 minutes ago are fresh, since 600000 < 3600000. A time of 0
    // means nothing has been activated yet and is never fresh.
    const bool fresh = _info.FetchTimeMs > 0 && NowMs() - _info.FetchTimeMs < cacheExpirationSeconds * 1000;
    Later([this, done = std::move(done), fresh] {
        std::string error;
        RemoteTaskEnd end = RemoteTaskEnd::Completed;
        if (fresh) {
            // Young enough: answered from the kept values without asking the server.
            _info.LastFetchStatus = RemoteFetchStatus::Success;
        } else if (!Online() || _outcome == FetchOutcome::Failure || _outcome == FetchOutcome::Throttled) {
            _info.LastFetchStatus = RemoteFetchStatus::Failure;
            _info.LastFetchFailureReason = _outcome == FetchOutcome::Throttled && Online()
                                               ? RemoteFetchFailureReason::Throttled
                                               : RemoteFetchFailureReason::Error;
            end = RemoteTaskEnd::Faulted;
            error = _info.LastFetchFailureReason == RemoteFetchFailureReason::Throttled ? "fetch throttled"
                                                                                       : "network error";
        } else if (_outcome == FetchOutcome::Pending) {
            _info.LastFetchStatus = RemoteFetchStatus::Pending;
        } else {
            // The values are only staged here. They are copied, so later server changes do not
            // reach them before another fetch or update.
            _fetched = _server;
            _hasFetched = true;
            _fetchedTimeMs = NowMs();
            _info.LastFetchStatus = RemoteFetchStatus::Success;
            _info.LastFetchFailureReason = RemoteFetchFailureReason::Invalid;
        }
        if (done) done(end, error);
    });
}

void SimRemoteConfigBackend::Activate(std::function<void(RemoteTaskEnd, bool, const std::string&)> done) {
    _calls.push_back("Activate");
    Later([this, done = std::move(done)] {
        bool changed = false;
        if (_hasFetched) {
            // True only if the staged values differ from the active ones. Fetching identical
            // values again gives false, yet the fetch time still moves forward and is saved.
            changed = _fetched != _activated;
            _activated = _fetched;
            _info.FetchTimeMs = _fetchedTimeMs;
            // Each staged set is used once. A second Activate without a new fetch changes nothing
            // and reports false.
            _hasFetched = false;
            Persist();
        }
        if (done) done(RemoteTaskEnd::Completed, changed, {});
    });
}

// Changes the server map at once and collects the keys that are new or have another value: with
// a=1 on the server, an update of a=1, b=2 reports only b. Without a listener the change stays on
// the server for the next fetch to pick up.
void SimRemoteConfigBackend::PushUpdate(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> keys;
    for (auto& [k, v] : changes) {
        auto it = _server.find(k);
        if (it == _server.end() || it->second != v) keys.push_back(k);
        _server[k] = v;
    }
    if (!_listener || keys.empty()) return;
    Later([this, keys] {
        // The listener may have been removed while the update was waiting.
        if (!_listener) return;
        // The whole server map is staged as a fetch would do, before the listener is told, so that
        // it can call Activate to put the new values in use.
        _fetched = _server;
        _hasFetched = true;
        _fetchedTimeMs = NowMs();
        _info.LastFetchStatus = RemoteFetchStatus::Success;
        _listener(keys, {});
    });
}

// Active and default keys merged, each once and in sorted order.
std::vector<std::string> SimRemoteConfigBackend::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : AllValues()) keys.push_back(k);
    return keys;
}

// An active value hides the default of the same key. No value means the key is in neither set,
// which differs from a key holding an empty string.
std::optional<std::string> SimRemoteConfigBackend::GetValue(const std::string& key) const {
    if (auto it = _activated.find(key); it != _activated.end()) return it->second;
    if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
    return std::nullopt;
}

std::map<std::string, std::string> SimRemoteConfigBackend::AllValues() const {
    std::map<std::string, std::string> all = _defaults;
    for (auto& [k, v] : _activated) all[k] = v;
    return all;
}

void SimRemoteConfigBackend::SetConfigUpdateListener(
    std::function<void(const std::vector<std::string>&, const std::string&)> listener) {
    // An empty function stops the listening. The test has to come before the move, which leaves
    // the parameter in an unspecified state.
    _calls.push_back(listener ? "Listen" : "StopListening");
    _listener = std::move(listener);
}

IRemoteConfigBackend& CurrentRemoteConfigBackend() {
    return Engine::World::Current().Module<SimRemoteConfigBackend>();
}

}  // namespace Platform
