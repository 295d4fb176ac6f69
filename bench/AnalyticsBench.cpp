// One level-complete report fanned out to six analytics services with global parameters and
// filters: time and allocations per report.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "support/alloc/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "sdk/OrvixModules.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/analytics/PerformanceAnalyticsService.h"
#include "sdk/analytics/TopicBases.h"
#include "sdk/core/Orvix.h"
#include "content/GameSession.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimAnalytics.h"
#include "sdk/core/Settings.h"

namespace {

using namespace OrvixSDK;
using namespace OrvixSDK::Module::Analytics;

constexpr const char* kNames[] = {"AppMetrica",    "AppsFlyer",     "Firebase",
                                  "WispAnalytics", "GameAnalytics", "Facebook"};

// Keeps the last event in place (reusing its storage) and counts events.
class BenchService : public AbstractAnalyticsService {
public:
    explicit BenchService(const char* name) : _name(name) {}
    const std::string& ServiceName() const override { return _name; }
    int64_t Count = 0;
    AnalyticsProperties Last;

protected:
    void StartInitialization(bool) override { InvokeOnServiceInitialized(InitializationStatus::Success); }
    void SendEventToService(std::string_view, const AnalyticsProperties& properties, bool) override {
        ++Count;
        Last.CopyFrom(properties);
    }

private:
    std::string _name;
};

template <int N>
class BenchServiceOf final : public BenchService {
public:
    BenchServiceOf() : BenchService(kNames[N]) {}
};

template <int N>
class BenchInstaller final : public AbstractAnalyticsInstaller<BenchServiceOf<N>> {
protected:
    void InstallGameEventsAnalytics(IGameEventsAnalyticsService&) override {
        auto events = std::make_shared<DeepGameEventsAnalytics>(this->Service());
        this->template AddAnalytics<ICoreProgressionAnalytics>(events);
        this->template AddAnalytics<IDeepGameEventsAnalytics>(events);
    }
};

void BM_AnalyticsLevelCompletedFanOut(benchmark::State& state) {
    Engine::Debug::Sink previous = Engine::Debug::SetSink([](Engine::LogType, std::string_view) {});
    {
        Engine::World world;
        Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
        ConfigureModules();
        IServiceLocator& locator = Orvix::ServiceLocator();
        locator.AddInstaller(std::make_shared<BenchInstaller<0>>());
        locator.AddInstaller(std::make_shared<BenchInstaller<1>>());
        locator.AddInstaller(std::make_shared<BenchInstaller<2>>());
        locator.AddInstaller(std::make_shared<BenchInstaller<3>>());
        locator.AddInstaller(std::make_shared<BenchInstaller<4>>());
        locator.AddInstaller(std::make_shared<BenchInstaller<5>>());
        world.CreateGameObject("OrvixBootstrap")->AddComponent<OrvixBootstrap>();
        for (int i = 0; i < 100 && !Orvix::IsInitialized(); ++i) world.Step(1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
        Orvix::Logger().SetLogLevel(LogLevel::Warning);

        auto globals = locator.Resolve<IAnalyticsGlobalParametersRegistry>();
        globals->Set("player_level", int64_t{12}, AnalyticsServicesMask::Minimal);
        globals->Set("paid_total", 0.0, AnalyticsServicesMask::All);
        auto filter = locator.Resolve<IAnalyticsFilter>();
        auto blocked = std::make_shared<BlockedEventsFilter>(std::vector<std::string>{"game_start_level"});
        filter->SetFirebaseAnalyticsFilter(blocked);
        filter->SetAppsFlyerAnalyticsFilter(blocked);
        // The legacy system reports every level, so every iteration fans out in full.
        auto settings = std::make_shared<AnalyticsManagerSettings>();
        settings->useLegacyEventSystem = true;
        locator.Bind<IAnalyticsManagerSettings>().FromInstance(
            std::shared_ptr<IAnalyticsManagerSettings>(settings));

        LevelAnalyticsParams params(12, "11");
        params.WithTime(95);
        // Warm-up: buffers grow once, and the inspector's ring of last events fills.
        for (int i = 0; i < 100; ++i) CommonEvents::NotifyLevelCompleted(params, true);
        auto first = locator.Resolve<BenchServiceOf<3>>();
        const int64_t before = first->Count;
        const uint64_t allocations = AllocationCounter::Count();
        for (auto _ : state) {
            CommonEvents::NotifyLevelCompleted(params, true);
            benchmark::ClobberMemory();
        }
        const double events = static_cast<double>(state.iterations());
        state.counters["allocs_per_event"] =
            static_cast<double>(AllocationCounter::Count() - allocations) / (events > 0 ? events : 1);
        state.counters["services_reached"] =
            static_cast<double>(first->Count - before) / (events > 0 ? events : 1);
        state.counters["props_on_wisp"] = static_cast<double>(first->Last.Size());
    }
    Engine::Debug::SetSink(std::move(previous));
}
BENCHMARK(BM_AnalyticsLevelCompletedFanOut)->Unit(benchmark::kMicrosecond);

// The same report through the six real adapters over their simulated SDKs, with the shipped
// settings: AppsFlyer's two level objects (map of strings), Firebase's milestone (typed
// parameters), WispAnalytics and AppMetrica (JSON text, AppMetrica's buffer flush), GameAnalytics
// and Facebook (no game-event objects), and the inspector's list of last events. Level 10 under
// the legacy event system: every milestone passes on every iteration.
void BM_AnalyticsLevelCompletedSixAdapters(benchmark::State& state) {
    Engine::Debug::Sink previous = Engine::Debug::SetSink([](Engine::LogType, std::string_view) {});
    const std::string root = SettingsAssets::RootDirectory();
    {
        Engine::World world;
        SettingsAssets::SetRootDirectory((Content::ContentDirectory() / "assets" / "sdk").string());
        Platform::Knobs::Set("privacy.pre_accepted", true);
        ConfigureModules();
        IServiceLocator& locator = Orvix::ServiceLocator();
        world.CreateGameObject("OrvixBootstrap")->AddComponent<OrvixBootstrap>();
        for (int i = 0; i < 300 && !Orvix::IsInitialized(); ++i) world.Step(1.0f / 60.0f);
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
        Orvix::Logger().SetLogLevel(LogLevel::Warning);
        locator.Resolve<IAnalyticsGlobalParametersRegistry>()->Set("player_level", int64_t{10},
                                                                   AnalyticsServicesMask::Minimal);
        auto settings = std::make_shared<AnalyticsManagerSettings>();
        settings->useLegacyEventSystem = true;
        locator.Bind<IAnalyticsManagerSettings>().FromInstance(std::shared_ptr<IAnalyticsManagerSettings>(settings));
        auto& sims = world.Module<Platform::SimAnalyticsSdks>();

        LevelAnalyticsParams params(10, "10");
        params.WithTime(95);
        // Warm-up: buffers grow and the outboxes' rings fill once.
        for (int i = 0; i < 300; ++i) CommonEvents::NotifyLevelCompleted(params, true);
        uint64_t before = 0;
        for (auto* o : sims.Outboxes()) before += o->ReceivedCount();
        if (std::getenv("TB_BENCH_STACKS")) {  // where the allocations of one report come from
            AllocationCounter::SetPrintStacks(true);
            CommonEvents::NotifyLevelCompleted(params, true);
            AllocationCounter::SetPrintStacks(false);
        }
        const uint64_t allocations = AllocationCounter::Count();
        for (auto _ : state) {
            CommonEvents::NotifyLevelCompleted(params, true);
            benchmark::ClobberMemory();
        }
        const double events = static_cast<double>(state.iterations());
        state.counters["allocs_per_event"] =
            static_cast<double>(AllocationCounter::Count() - allocations) / (events > 0 ? events : 1);
        uint64_t after = 0;
        for (auto* o : sims.Outboxes()) after += o->ReceivedCount();
        state.counters["sdk_calls_per_event"] = static_cast<double>(after - before) / (events > 0 ? events : 1);
        state.counters["wisp_props"] =
            static_cast<double>(nlohmann::json::parse(sims.WispAnalytics.Outbox().Records().back().Parameters).size());
    }
    SettingsAssets::SetRootDirectory(root);
    Engine::Debug::SetSink(std::move(previous));
}
BENCHMARK(BM_AnalyticsLevelCompletedSixAdapters)->Unit(benchmark::kMicrosecond);

// The frame-rate and memory sampling of the performance data, fed by its observer component in a
// world of its own: allocations per frame once running (the goal is none). The memory is read from
// the process every tenth of a second here, and a bucket closes every second of frames.
void BM_PerformanceSamplingFrame(benchmark::State& state) {
    Engine::World world;
    PerformanceAnalyticsSettings settings;
    settings.RAMCheckFrequency = 0.1f;
    auto service = std::make_shared<PerformanceAnalyticsService>(settings);
    service->StartObservation(*world.CreateGameObject("AnalyticsManager"));
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);  // warm up: Start, list settling
    const int64_t framesBefore = service->FramesCount();
    const uint64_t allocations = AllocationCounter::Count();
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - allocations) / (frames > 0 ? frames : 1);
    state.counters["frames_sampled"] =
        static_cast<double>(service->FramesCount() - framesBefore) / (frames > 0 ? frames : 1);
    state.counters["ram_usage_mb"] = static_cast<double>(service->RamUsage());  // -1: never sampled
}
BENCHMARK(BM_PerformanceSamplingFrame);

}  // namespace
