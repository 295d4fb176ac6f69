/*
 * Adapts the Firebase remote config backend to the SDK's service interface. Initialize waits for
 * the shared dependency check and then passes the shipped defaults to the backend. Fetch requests
 * values, and a successful one goes through OnFetchDone and Activate before completion is
 * reported. The typed getters share one lookup, Known, which accepts only keys in _remoteKeys,
 * first filled from the defaults and later replaced by CacheKeys. Backend answers may come late,
 * so the service's callbacks test a lifetime token before touching it, and a fetch counter rejects
 * outdated answers. Configure binds the service and the live update listener when Firebase is
 * preferred.
 */
#include "sdk/remoteconfig/firebase/FirebaseRemoteConfigService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

#include "platform/engine/Time.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/Orvix.h"
#include "sdk/remoteconfig/OrvixRemoteConfig.h"
#include "sdk/remoteconfig/RemoteConfigAssets.h"
#include "sdk/remoteconfig/firebase/FirebaseAbTestInstaller.h"
#include "sdk/remoteconfig/firebase/FirebaseDependencies.h"

namespace OrvixSDK::Module::RemoteConfig {

using Platform::RemoteDependencyStatus;
using Platform::RemoteFetchStatus;
using Platform::RemoteTaskEnd;

void FirebaseRemoteConfigSettings::Read(SettingsReader& reader) {
    reader.Int("_expirationTimeInSeconds", _expirationTimeInSeconds);
    reader.Bool("_isRuntimeUpdateSupported", _isRuntimeUpdateSupported);
}

namespace {
const char* FailureReasonName(Platform::RemoteFetchFailureReason r) {
    switch (r) {
        case Platform::RemoteFetchFailureReason::Invalid: return "Invalid";
        case Platform::RemoteFetchFailureReason::Throttled: return "Throttled";
        case Platform::RemoteFetchFailureReason::Error: return "Error";
    }
    // Reached only by a number that matches no enumerator, so callers always get printable text.
    return "Invalid";
}
const char* FetchStatusName(RemoteFetchStatus s) {
    switch (s) {
        case RemoteFetchStatus::Success: return "Success";
        case RemoteFetchStatus::Failure: return "Failure";
        case RemoteFetchStatus::Pending: return "Pending";
    }
    return "Failure";
}
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}
std::string LocalTime(int64_t ms) {
    return Engine::Clock::ToLocalString(Engine::Clock::TimePoint(std::chrono::milliseconds(ms)));
}
// Firebase's boolean reading of a value.
bool FirebaseBool(const std::string& text) {
    // Lower-cases ASCII letters by hand, independent of the locale. Anything outside the list is
    // false and spaces are not trimmed: "TRUE" and "On" are true, while "2", " true" and an empty
    // text are false.
    std::string t;
    for (char c : text) t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}
}  // namespace

// ---------------------------------------------------------------- listener

void FirebaseRemoteConfigUpdateListener::StartTracking() {
    // A second start keeps the first registration, and nothing is registered when runtime updates
    // are turned off.
    if (_isTracking || !_isRuntimeUpdateSupported) return;
    _isTracking = true;
    // The callback holds only a weak pointer, so it neither keeps the listener alive nor touches
    // it after destruction. The lock can succeed only for a listener owned by a shared_ptr, which
    // is how Configure creates it.
    _backend.SetConfigUpdateListener([weak = weak_from_this()](const std::vector<std::string>& keys,
                                                                const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error.empty()) {
            SdkLog().LogError("[RemoteConfig] [Firebase] Error occurred while listening: " + error);
            return;
        }
        std::string joined;
        for (auto& k : keys) joined += (joined.empty() ? "" : ", ") + k;
        SdkLog().LogInfo("[RemoteConfig] [Firebase] Updated keys: " + joined);
        TraceRemote("update_received", {{"keys", keys}});
        // Announces only that something changed. The new values still have to be activated before
        // they are used, which UpdateValues does.
        self->_updated.Invoke();
    });
}

void FirebaseRemoteConfigUpdateListener::StopTracking() {
    if (!_isTracking) return;
    _isTracking = false;
    // An empty function takes the place of the callback set by StartTracking. Since the flag is
    // cleared as well, tracking can be started again.
    _backend.SetConfigUpdateListener({});
}

// ---------------------------------------------------------------- service

FirebaseRemoteConfigService::FirebaseRemoteConfigService(IServiceLocator& locator, ILogger& logger,
                                                         Platform::IRemoteConfigBackend& backend,
                                                         std::shared_ptr<const FirebaseRemoteConfigSettings> settings)
    : AbstractRemoteConfigService(locator, logger), _backend(backend), _settings(std::move(settings)) {}

// Does nothing when no response analytics service is bound. The callers' own codes are -1 for a
// check that did not complete, -2 for an exception and -3 for defaults that could not be set;
// unavailable dependencies send their status number instead.
void FirebaseRemoteConfigService::ReportServiceResponse(const char* request, int code, const std::string& message) {
    if (auto responses = Locator().Resolve<Analytics::IServiceResponseAnalyticsService>())
        responses->ResponseFromService("Firebase", request, code, message);
}

void FirebaseRemoteConfigService::Initialize(const KeyValues& defaults) {
    AbstractRemoteConfigService::Initialize(defaults);
    std::map<std::string, std::string> map;
    for (auto& [k, v] : defaults) {
        // Makes the default keys known at once, so the getters accept them before any fetch and
        // even if the dependency check fails.
        _remoteKeys.insert(k);
        map[k] = v.StringValue();
    }
    const std::string label(RemoteConfigLabel());
    // The map and the label are captured by value because the check may answer after this call has
    // returned and its locals are gone.
    Firebase::FirebaseDependencies::EnsureReady([this, alive = AliveToken(), map, label](RemoteTaskEnd end,
                                                                                          RemoteDependencyStatus status) {
        // Must come before any use of the captured this, which dangles once the service is
        // destroyed.
        if (alive.expired()) return;
        try {
            if (end != RemoteTaskEnd::Completed) {
                ReportServiceResponse(INIT_REQUEST_NAME, -1, "Task was canceled");
                Logger().LogError(fmt::format("{0} CheckDependenciesAsync failed. {1}. ", label, "Task was canceled") +
                                  "Cannot set RemoteConfig defaults.");
                return;
            }
            if (status != RemoteDependencyStatus::Available) {
                ReportServiceResponse(INIT_REQUEST_NAME, static_cast<int>(status), Platform::RemoteDependencyStatusName(status));
                Logger().LogError(fmt::format("{0} Firebase dependencies unavailable ({1}). ", label,
                                              Platform::RemoteDependencyStatusName(status)) +
                                  "Cannot set RemoteConfig defaults.");
                return;
            }
            _backend.SetDefaults(map, [this, alive, label](RemoteTaskEnd e, const std::string& error) {
                // Success needs no action, so only failures are reported. An empty error text is
                // reported as a cancelled task.
                if (e == RemoteTaskEnd::Completed || alive.expired()) return;
                const std::string message = error.empty() ? "Task was canceled" : error;
                ReportServiceResponse(SET_DEFAULTS_REQUEST_NAME, -3, message);
                Logger().LogError(fmt::format("{0} SetDefaultsAsync failed. {1}", label, message));
            });
        } catch (const std::exception& e) {
            ReportServiceResponse(INIT_REQUEST_NAME, -2, e.what());
            Logger().LogError(fmt::format("{0} SetDefaultsAsync failed unexpectedly: {1}", label, e.what()));
        }
    });
}

void FirebaseRemoteConfigService::Fetch() {
    _fetchCancelled = false;
    // The number identifies this request. If fetch 1 is still running when Fetch is called again,
    // the counter becomes 2 and the late answer to 1 no longer matches in OnFetchDone. The number
    // and the running flag are set before the backend call, so even an immediate answer finds them
    // in place.
    const uint64_t fetch = ++_fetch;
    _fetchRunning = true;
    // Without a settings asset the expiration passed to the backend is 0.
    const int64_t expiration = _settings ? _settings->_expirationTimeInSeconds : 0;
    try {
        _backend.Fetch(expiration, [this, alive = AliveToken(), fetch](RemoteTaskEnd end, const std::string& error) {
            if (!alive.expired()) OnFetchDone(fetch, end, error);
        });
    } catch (const std::exception& e) {
        // No answer is expected after a throw, so the flag is cleared; otherwise a later
        // CancelFetch would report this fetch as failed a second time.
        _fetchRunning = false;
        OnFetchFailed(ErrorType::FetchFailed, fmt::format("Fetch was not completed, error occured {0};", e.what()));
    }
}

// The error text is ignored, and failure messages take their reason from the backend's Info
// instead.
void FirebaseRemoteConfigService::OnFetchDone(uint64_t fetch, RemoteTaskEnd end, const std::string&) {
    if (fetch != _fetch || !_fetchRunning) return;  // cancelled, or replaced by a later fetch
    _fetchRunning = false;
    const auto info = _backend.Info();
    const std::string label(RemoteConfigLabel());
    if (_fetchCancelled) return OnFetchFailed(ErrorType::Cancelled, "Fetch was manually cancelled");
    if (end != RemoteTaskEnd::Completed)
        return OnFetchFailed(ErrorType::FetchFailed, fmt::format("Fetch was not completed, last failure reason: {0}",
                                                                 FailureReasonName(info.LastFetchFailureReason)));
    // A completed task only means that the request ended; whether values arrived is told by the
    // fetch status. Success is not final either: OnFetchCompleted runs only once activation
    // succeeds, and a failed activation is reported as a failed fetch.
    switch (info.LastFetchStatus) {
        case RemoteFetchStatus::Success:
            Logger().LogInfo(label + "Fetch is completed");
            return Activate([this] { OnFetchCompleted(); });
        case RemoteFetchStatus::Pending:
            return OnFetchFailed(ErrorType::FetchPending, fmt::format("{0} Fetch still in pending, last failure reason: {1}",
                                                                      label, FailureReasonName(info.LastFetchFailureReason)));
        case RemoteFetchStatus::Failure:
            return OnFetchFailed(ErrorType::FetchFailed, fmt::format("{0} Fetch failed with reason: {1}", label,
                                                                     FailureReasonName(info.LastFetchFailureReason)));
    }
    // The switch returns for each named status, so this handles only a number outside the
    // enumeration.
    OnFetchFailed(ErrorType::FetchFailed, fmt::format("{0} Fetch failed with unknown status, last failure reason: {1}",
                                                      label, FailureReasonName(info.LastFetchFailureReason)));
}

// Calls activated only on success. Failures, including a throw from the backend, go to
// OnFetchFailed with ActivationFailed, so a caller that must react to both outcomes cannot rely on
// the callback alone.
void FirebaseRemoteConfigService::Activate(std::function<void()> activated) {
    const std::string label(RemoteConfigLabel());
    try {
        _backend.Activate([this, alive = AliveToken(), label, activated = std::move(activated)](
                              RemoteTaskEnd end, bool, const std::string& error) {
            if (alive.expired()) return;
            if (end != RemoteTaskEnd::Completed)
                return OnFetchFailed(ErrorType::ActivationFailed,
                                     fmt::format("{0} activation failed: {1} {2}", label,
                                                 end == RemoteTaskEnd::Faulted ? "Faulted" : "Canceled", error));
            const auto info = _backend.Info();
            const int64_t expiration = _settings ? _settings->_expirationTimeInSeconds : 0;
            // The fetch time is in milliseconds and the expiration in seconds, hence the factor
            // 1000: an expiration of 3600 adds 3,600,000. The two times serve the log only.
            Logger().LogInfo(label + fmt::format("Remote data loaded and ready for use. Last fetch time {0}. ",
                                                 LocalTime(info.FetchTimeMs)) +
                             fmt::format("Will expire at {0}", LocalTime(info.FetchTimeMs + expiration * 1000)));
            activated();
        });
    } catch (const std::exception& e) {
        OnFetchFailed(ErrorType::ActivationFailed, fmt::format("{0} activation failed: {1}", label, e.what()));
    }
}

void FirebaseRemoteConfigService::UpdateValues(std::function<void()> activated) {
    Activate([this, activated = std::move(activated)] {
        // The keys are refreshed before the callback runs, so that a getter called from it already
        // accepts newly arrived keys.
        CacheKeys();
        activated();
    });
}

// With no fetch running, this only sets the flag and logs the status; no failure is reported.
// Fetch resets the flag, so a cancel does not carry over to the next request.
void FirebaseRemoteConfigService::CancelFetch() {
    _fetchCancelled = true;
    if (_fetchRunning) {
        // The running fetch's token is cancelled: its answer will be ignored.
        _fetchRunning = false;
        // Advancing the counter makes the old answer fail the number check even if a new fetch has
        // set the running flag again by the time it arrives.
        ++_fetch;
        OnFetchFailed(ErrorType::Cancelled, "Fetch was manually cancelled;");
    }
    Logger().LogInfo(fmt::format("[RemoteConfig] actual status on cancel {0}", RemoteConfigStatusName(GetActualStatus())));
}

// An empty list from the backend keeps the keys known so far, such as those of the defaults. Any
// other list replaces the whole set, so a default key missing from it becomes unknown to the
// getters.
void FirebaseRemoteConfigService::CacheKeys() {
    auto keys = _backend.Keys();
    if (keys.empty()) return;
    _remoteKeys = std::set<std::string, std::less<>>(keys.begin(), keys.end());
}

RemoteConfigStatus FirebaseRemoteConfigService::GetActualStatus() {
    const auto info = _backend.Info();
    // Whole seconds, rounded toward zero: an age of 2999 ms counts as 2.
    const int64_t seconds = (NowMs() - info.FetchTimeMs) / 1000;
    const bool hasKeys = !_backend.Keys().empty();
    Logger().LogInfo([&] {
        return fmt::format("{0} Last fetch status {1} {2} {3}, time since last fetch {4}, has keys ? {5}",
                           RemoteConfigLabel(), FetchStatusName(info.LastFetchStatus), LocalTime(info.FetchTimeMs),
                           FailureReasonName(info.LastFetchFailureReason), seconds, hasKeys);
    });
    // The order matters: a recent successful fetch is Remotes, a fetch time of 0 means nothing was
    // fetched and gives Defaults, and the rest is Cached. A recent fetch time with a Failure or
    // Pending status is therefore Cached, not Remotes. Whether there are keys affects only the
    // log.
    if (seconds <= REMOTES_FETCH_THRESHOLD_SECONDS && info.LastFetchStatus == RemoteFetchStatus::Success)
        return RemoteConfigStatus::Remotes;
    if (info.FetchTimeMs == 0) return RemoteConfigStatus::Defaults;
    return RemoteConfigStatus::Cached;
}

// Separates two cases: an unknown key gives nullopt and a warning, while a known key for which the
// backend has no value gives an empty string.
std::optional<std::string> FirebaseRemoteConfigService::Known(std::string_view key) {
    if (_remoteKeys.find(key) == _remoteKeys.end()) {
        Logger().LogWarning(std::string(RemoteConfigLabel()) + " Has no data for " + std::string(key) +
                            ", return type default value");
        return std::nullopt;
    }
    return _backend.GetValue(std::string(key)).value_or(std::string());
}

// Reads the backend directly and does not consult _remoteKeys, so its keys can differ from those
// the getters accept.
KeyValues FirebaseRemoteConfigService::GetAllKeyValues() {
    KeyValues out;
    for (auto& [k, v] : _backend.AllValues()) out.emplace(k, ConfigValue(v));
    return out;
}

bool FirebaseRemoteConfigService::GetBool(std::string_view key) {
    auto v = Known(key);
    // An unknown key reads as false, the same as a text FirebaseBool does not recognise.
    return v && FirebaseBool(*v);
}
std::string FirebaseRemoteConfigService::GetString(std::string_view key) { return Known(key).value_or(std::string()); }
int64_t FirebaseRemoteConfigService::GetLong(std::string_view key) {
    auto v = Known(key);
    // Zero stands for an unknown key as well as for a text that is not an integer, so the result
    // alone does not tell them apart.
    return v ? ConfigValue::ParseInteger(*v).value_or(0) : 0;
}
int32_t FirebaseRemoteConfigService::GetInt(std::string_view key) { return static_cast<int32_t>(GetLong(key)); }
double FirebaseRemoteConfigService::GetDouble(std::string_view key) {
    auto v = Known(key);
    return v ? ConfigValue::ParseNumber(*v).value_or(0) : 0;
}
float FirebaseRemoteConfigService::GetFloat(std::string_view key) { return static_cast<float>(GetDouble(key)); }
std::vector<uint8_t> FirebaseRemoteConfigService::GetBytes(std::string_view key) {
    auto v = Known(key);
    if (!v) return {};
    // Copies the characters of the text without decoding them: "abc" gives 97, 98, 99.
    return std::vector<uint8_t>(v->begin(), v->end());
}

std::vector<std::string> FirebaseRemoteConfigService::KeysWithPrefix(std::string_view prefix) const {
    std::vector<std::string> out;
    // Asks the backend for its current keys instead of using the cached set. A key shorter than
    // the prefix does not match, and an empty prefix matches every key.
    for (auto& k : _backend.Keys())
        if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(k);
    return out;
}

// ---------------------------------------------------------------- registration

void FirebaseRemoteConfigConfigurator::Configure() {
    // With another preferred service nothing below is bound, neither the provider nor its A/B test
    // installer.
    if (SettingsAssets::Get<RemoteConfigSettings>()->PreferredRemoteConfigService() != RemoteConfigServiceType::Firebase)
        return;
    IServiceLocator& l = Orvix::ServiceLocator();
    std::shared_ptr<const FirebaseRemoteConfigSettings> settings;
    // The pointer stays null unless the asset loads, which turns runtime updates off and makes the
    // expiration 0.
    if (SettingsAssets::Probe(FirebaseRemoteConfigSettings::AssetName) == SettingsAssets::ReadResult::Loaded)
        settings = SettingsAssets::Get<FirebaseRemoteConfigSettings>();
    // The holder is shared with the lambda, so repeated resolves give the same listener. The
    // backend is looked up at the first resolve, not during Configure.
    auto listener = std::make_shared<std::shared_ptr<IRemoteConfigUpdateListener>>();
    l.Bind<IRemoteConfigUpdateListener>().FromMethod([listener, settings] {
        if (!*listener)
            *listener = std::make_shared<FirebaseRemoteConfigUpdateListener>(
                Platform::CurrentRemoteConfigBackend(), settings && settings->_isRuntimeUpdateSupported);
        return *listener;
    });
    // Follows the same scheme as the listener: one service, built on first use, sharing the same
    // settings object.
    auto service = std::make_shared<std::shared_ptr<IRemoteConfigService>>();
    l.Bind<IRemoteConfigService>().FromMethod([service, settings, &l] {
        if (!*service)
            *service = std::make_shared<FirebaseRemoteConfigService>(l, Orvix::Logger(),
                                                                     Platform::CurrentRemoteConfigBackend(), settings);
        return *service;
    });
    // Added only on this path because it reads its keys through the IRemoteConfigService bound
    // just above.
    l.AddInstaller(std::make_shared<FirebaseAbTestInstaller>());
}

}  // namespace OrvixSDK::Module::RemoteConfig
