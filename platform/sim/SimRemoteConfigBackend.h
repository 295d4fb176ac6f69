#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/services/IRemoteConfigBackend.h"

namespace Platform {

// Simulated remote-config server and SDK, one per world. The server's values come from knobs;
// answers arrive after a latency (at least the next frame). The activated values and the time
// of the fetch that brought them are kept in the preference store, so the next launch starts
// from them. Every call is recorded in the outbox.
class SimRemoteConfigBackend final : public Engine::WorldModule,
                                     public Engine::ISystem,
                                     public IRemoteConfigBackend {
public:
    // How the next fetches end.
    enum class FetchOutcome { Success, Failure, Throttled, Pending, Never };

    static constexpr const char* kPrefsKey = "Platform.RemoteConfig.Activated";
    // A values file larger than this is refused.
    static constexpr uintmax_t kMaxValuesFileBytes = 1024 * 1024;

    explicit SimRemoteConfigBackend(Engine::World& world);
    ~SimRemoteConfigBackend() override;
    // Declares the "remote.*" knobs in the knob registry.
    static void DeclareKnobs();

    // ---- the service
    void CheckDependencies(std::function<void(RemoteTaskEnd, RemoteDependencyStatus)> done) override;
    void SetDefaults(std::map<std::string, std::string> defaults, Done done) override;
    void Fetch(int64_t cacheExpirationSeconds, Done done) override;
    void Activate(std::function<void(RemoteTaskEnd, bool, const std::string&)> done) override;
    RemoteConfigInfo Info() const override { return _info; }
    std::vector<std::string> Keys() const override;
    std::optional<std::string> GetValue(const std::string& key) const override;
    std::map<std::string, std::string> AllValues() const override;
    void SetConfigUpdateListener(
        std::function<void(const std::vector<std::string>&, const std::string&)> listener) override;

    // ---- knobs (also settable directly by tests)
    void SetServerValues(std::map<std::string, std::string> values) { _server = std::move(values); }
    // A real-time change on the server: the values change and a listening client is told.
    void PushUpdate(const std::map<std::string, std::string>& changes);
    void SetFetchOutcome(FetchOutcome outcome) { _outcome = outcome; }
    void SetLatencySeconds(double seconds) { _latency = seconds < 0 ? 0 : seconds; }
    void SetDependencyStatus(RemoteDependencyStatus status) { _dependencies = status; }

    // ---- outbox
    const std::map<std::string, std::string>& ServerValues() const { return _server; }
    const std::map<std::string, std::string>& ActivatedValues() const { return _activated; }
    // "CheckDependencies", "SetDefaults", "Fetch", "Activate", "Listen", "StopListening".
    const std::vector<std::string>& Calls() const { return _calls; }

    void Tick(Engine::SystemPhase phase) override;

    // Reads a values file: a JSON object of keys and string values, from a regular file no
    // larger than kMaxValuesFileBytes. False, with the reason, otherwise.
    static bool ReadValuesFile(const std::string& path, std::map<std::string, std::string>& out,
                               std::string& why);
    // The string members of a JSON object; other members are logged and skipped.
    static std::map<std::string, std::string> StringMembers(const nlohmann::json& object, std::string_view from);

private:
    struct Pending {
        double due;
        std::function<void()> run;
    };
    void Later(std::function<void()> run);
    void ApplyKnob(const std::string& name);
    void LoadPersisted();
    void Persist();
    bool Online() const;

    Engine::World& _world;
    Engine::Subscription _knobs;
    std::map<std::string, std::string> _server, _defaults, _activated, _fetched;
    bool _hasFetched = false;
    int64_t _fetchedTimeMs = 0;
    RemoteConfigInfo _info;
    FetchOutcome _outcome = FetchOutcome::Success;
    RemoteDependencyStatus _dependencies = RemoteDependencyStatus::Available;
    double _latency = 0;
    std::function<void(const std::vector<std::string>&, const std::string&)> _listener;
    std::vector<Pending> _pending;
    std::vector<std::string> _calls;
};

}  // namespace Platform
