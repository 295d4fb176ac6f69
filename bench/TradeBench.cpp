// A whole trading level played by the built-in player, headless at 60 simulated frames a
// second: CPU time of each frame, allocations of each frame, and the process's peak memory;
// then the level-complete panel's coin burst, whose frames in flight must not allocate.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "content/GameSession.h"
#include "game/ui/UIController.h"
#include "game/ui/UIEffectController.h"
#include "game/ui/UIPanel.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/prefs/FilePrefsStore.h"

namespace {

double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

struct FrameRecord {
    double micros;
    uint64_t allocations;
    bool onResultPanel;  // the level was won: the level-complete panel is up
    bool burstInFlight;  // coins of the reward effect fly to the counter
};

bool ResultPanelShown() {
    Game::UIController* ui = Game::UIController::Instance();
    Game::UIPanel* panel = ui ? ui->CurrentPanel() : nullptr;
    return panel && panel->PanelType() == Game::UIPanelType::LEVEL_COMPLETE_PANEL;
}

bool BurstInFlight() {
    Game::UIEffectController* effects = Game::UIEffectController::Instance();
    return effects && effects->IsBurstRunning();
}

void BM_TradeLevelByAutoplay(benchmark::State& state) {
    Engine::Debug::SetQuiet(true);
    std::vector<FrameRecord> frames;
    frames.reserve(60 * 120);
    for (auto _ : state) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("tb-bench-trade-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            // A player past the tutorial: the level is a real trade with its countdown.
            Engine::FilePrefsStore store(data);
            store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
            store.Save();
        }
        frames.clear();
        double lastCpu = 0;
        uint64_t lastAllocations = 0;
        bool first = true;
        // TB_BENCH_STACKS=FROM-TO prints the call stack of every allocation in those frames.
        size_t printFrom = 0, printTo = 0;
        if (const char* range = std::getenv("TB_BENCH_STACKS"))
            std::sscanf(range, "%zu-%zu", &printFrom, &printTo);
        Content::SessionOptions session;
        session.dataDir = data;
        session.seed = static_cast<uint32_t>(state.range(0));
        session.maxFrames = 60 * 120;
        session.autoplay = true;
        // The run goes on through the level-complete panel and its coin burst, and stops when
        // the burst has landed.
        session.autoplayLevels = 2;
        session.onFrame = [&] {
            const double cpu = ThreadCpuMicroseconds();
            const uint64_t allocations = AllocationCounter::Count();
            const bool burst = BurstInFlight();
            if (!first && frames.size() < frames.capacity())
                frames.push_back({cpu - lastCpu, allocations - lastAllocations, ResultPanelShown(), burst});
            if (!burst && frames.size() > 1 && frames[frames.size() - 2].burstInFlight) Engine::Application::Quit();
            first = false;
            if (printFrom > 0)
                AllocationCounter::SetPrintStacks(frames.size() + 1 >= printFrom && frames.size() + 1 <= printTo);
            // Read after the bookkeeping so that it is not counted in the next frame.
            lastAllocations = AllocationCounter::Count();
            lastCpu = ThreadCpuMicroseconds();
        };
        Content::RunSession(std::move(session));
        std::filesystem::remove_all(data);
    }
    Engine::Debug::SetQuiet(false);

    // Boot and the camera flight to the table come first; the level starts after ~2 s. The
    // trade itself is everything after that.
    constexpr size_t kFromFrame = 180;
    std::vector<double> micros;
    size_t allocatingFrames = 0;
    uint64_t allocations = 0;
    size_t burstFrames = 0;
    uint64_t burstAllocations = 0;
    for (size_t i = 1; i + 1 < frames.size(); ++i)
        if (frames[i - 1].burstInFlight && frames[i].burstInFlight && frames[i + 1].burstInFlight) {
            // Frames with coins in flight, between the one that started the burst and the one
            // whose finishing action makes the next level.
            ++burstFrames;
            burstAllocations += frames[i].allocations;
            if (std::getenv("TB_BENCH_FRAMES") && frames[i].allocations)
                std::fprintf(stderr, "frame %zu: %llu allocations with coins in flight\n", i + 1,
                             static_cast<unsigned long long>(frames[i].allocations));
        }
    for (size_t i = kFromFrame; i < frames.size() && !frames[i].onResultPanel; ++i) {
        micros.push_back(frames[i].micros);
        allocatingFrames += frames[i].allocations > 0 ? 1 : 0;
        allocations += frames[i].allocations;
        if (std::getenv("TB_BENCH_FRAMES") && frames[i].allocations)
            std::fprintf(stderr, "frame %zu: %llu allocations, %.0f us%s\n", i + 1,
                         static_cast<unsigned long long>(frames[i].allocations), frames[i].micros,
                         frames[i].burstInFlight ? " (coins in flight)" : "");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(micros.size());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["alloc_frames"] = static_cast<double>(allocatingFrames);
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["burst_frames"] = static_cast<double>(burstFrames);
    state.counters["burst_allocs"] = static_cast<double>(burstAllocations);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TradeLevelByAutoplay)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
