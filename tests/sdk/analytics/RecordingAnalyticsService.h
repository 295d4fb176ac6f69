#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/TopicBases.h"

namespace TestSupport {

using namespace OrvixSDK;
using namespace OrvixSDK::Module::Analytics;

// An analytics service for tests: records every event that reaches it (after filter and global
// parameters). It reports Success when started, unless told to wait for Report().
class RecordingAnalyticsService : public AbstractAnalyticsService {
public:
    struct Sent {
        std::string Name;
        AnalyticsProperties Properties;
        bool Force = false;
    };

    explicit RecordingAnalyticsService(std::string name) : _name(std::move(name)) {}
    const std::string& ServiceName() const override { return _name; }

    static inline bool AutoSucceed = true;
    void Report(InitializationStatus status) { InvokeOnServiceInitialized(status); }
    std::vector<Sent> SentEvents;
    const Sent* Find(std::string_view name) const {
        for (auto& s : SentEvents)
            if (s.Name == name) return &s;
        return nullptr;
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (auto& s : SentEvents) n += s.Name == name ? 1 : 0;
        return n;
    }

protected:
    void StartInitialization(bool) override {
        if (AutoSucceed) Report(InitializationStatus::Success);
    }
    void SendEventToService(std::string_view name, const AnalyticsProperties& properties,
                            bool force) override {
        SentEvents.push_back({std::string(name), properties, force});
    }

private:
    std::string _name;
};

inline constexpr std::array<const char*, 6> kServiceNames{"AppMetrica",    "AppsFlyer",     "Firebase",
                                                          "WispAnalytics", "GameAnalytics", "Facebook"};

// One concrete type per service name, as real adapters have.
template <int N>
class RecordingServiceOf final : public RecordingAnalyticsService {
public:
    RecordingServiceOf() : RecordingAnalyticsService(kServiceNames[N]) {}
};

// Milestone settings the test installers hand to their game-events objects.
inline std::optional<EventsSequenceLogicSettings> g_sequence;

// The adapter installer of a recording service: deep game events, tutorial and health objects.
template <int N>
class RecordingInstaller final : public AbstractAnalyticsInstaller<RecordingServiceOf<N>> {
    using Base = AbstractAnalyticsInstaller<RecordingServiceOf<N>>;

protected:
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService&) override {
        auto events = std::make_shared<DeepGameEventsAnalytics>(this->Service(),
                                                                GameEventsConstants::Default(), g_sequence);
        this->template AddAnalytics<ICoreProgressionAnalytics>(events);
        this->template AddAnalytics<IDeepGameEventsAnalytics>(events);
    }
    void InstallTutorialAnalytics(ITutorialAnalyticsService&) override {
        this->template AddAnalytics<ITutorialAnalytics>(
            std::make_shared<CommonTutorialAnalytics>(this->Service()));
    }
    void InstallApplicationHealthAnalytics(IApplicationHealthAnalyticsService&) override {
        this->template AddAnalytics<IApplicationHealthAnalytics>(
            std::make_shared<AbstractApplicationHealthAnalytics>(this->Service()));
    }
};

}  // namespace TestSupport
