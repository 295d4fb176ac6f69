// The frame's tail: a 20-level autoplay session measured frame by frame (CPU time of the thread
// and wall time, which includes any wait for the disk), and the frame cost against the number
// of pop-it boards on a table.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/flow/GameManager.h"
#include "game/toys/PopitTryGame.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/FilePrefsStore.h"

namespace {

double Micros(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Voluntary context switches of the calling thread: the frame waited (for the disk, a lock),
// as opposed to being preempted on a busy machine.
long VoluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

bool TradeOnScreen() {
    Game::UIController* ui = Game::UIController::Instance();
    Game::UIPanel* panel = ui ? ui->CurrentPanel() : nullptr;
    return panel && panel->PanelType() == Game::UIPanelType::GAMEPLAY_PANEL;
}

// The gameplay panel is also up in the try-toys mode, while a playable toy is on its spot.
bool TryingToys() {
    Game::PopitTryGame* toys = Game::PopitTryGame::Instance();
    return toys && toys->Playerable();
}

int GameMode() {
    Game::GameManager* manager = Game::GameManager::Instance();
    return manager ? static_cast<int>(manager->CurrentGameMode()) : -1;
}

// Twenty levels played by the built-in player, headless, saving into a data folder under the
// temp directory (a real disk: the saves' fsync shows in the wall time). Trade frames are the
// frames with the gameplay panel up. TB_BENCH_DATA_ROOT picks another folder for the data.
void BM_AutoplayTwentyLevels(benchmark::State& state) {
    Engine::Debug::SetQuiet(true);
    constexpr double kBudgetMicros = 170, kWallLimitMicros = 2000;
    std::vector<double> cpu, wall, tradeCpu, toysCpu;
    double blockedOver2ms = 0;
    for (auto _ : state) {
        const char* root = std::getenv("TB_BENCH_DATA_ROOT");
        const std::filesystem::path data = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
                                           ("tb-bench-tail-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            Engine::FilePrefsStore store(data);
            store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
            store.Save();
        }
        cpu.clear();
        wall.clear();
        tradeCpu.clear();
        toysCpu.clear();
        tradeCpu.reserve(60 * 60 * 20);
        toysCpu.reserve(60 * 60 * 20);
        cpu.reserve(60 * 60 * 20);
        wall.reserve(60 * 60 * 20);
        blockedOver2ms = 0;
        double lastCpu = Micros(CLOCK_THREAD_CPUTIME_ID), lastWall = Micros(CLOCK_MONOTONIC);
        long lastSwitches = VoluntarySwitches();
        Content::SessionOptions session;
        session.dataDir = data;
        session.seed = static_cast<uint32_t>(state.range(0));
        session.maxFrames = 60 * 60 * 30;
        session.autoplay = true;
        session.autoplayLevels = 20;
        // TB_BENCH_TAIL_DUMP=FILE writes each trade frame: its CPU and wall microseconds, the
        // fixed steps it ran, its frame number, the game mode and 1 while a playable toy is out.
        std::FILE* dump = std::getenv("TB_BENCH_TAIL_DUMP") ? std::fopen(std::getenv("TB_BENCH_TAIL_DUMP"), "w") : nullptr;
        int64_t lastSteps = Engine::Time::FixedStepCount();
        session.onFrame = [&] {
            const double c = Micros(CLOCK_THREAD_CPUTIME_ID), w = Micros(CLOCK_MONOTONIC);
            const int64_t steps = Engine::Time::FixedStepCount();
            const long switches = VoluntarySwitches();
            if (TradeOnScreen()) {
                cpu.push_back(c - lastCpu);
                wall.push_back(w - lastWall);
                (TryingToys() ? toysCpu : tradeCpu).push_back(c - lastCpu);
                if (w - lastWall > kWallLimitMicros && switches != lastSwitches) ++blockedOver2ms;
                if (dump)
                    std::fprintf(dump, "%.1f %.1f %lld %lld %d %d %.0f\n", c - lastCpu, w - lastWall,
                                 static_cast<long long>(steps - lastSteps),
                                 static_cast<long long>(Engine::Time::FrameCount()), GameMode(),
                                 TryingToys() ? 1 : 0, w);
            }
            lastSteps = steps;
            lastSwitches = VoluntarySwitches();
            lastCpu = Micros(CLOCK_THREAD_CPUTIME_ID);
            lastWall = Micros(CLOCK_MONOTONIC);
        };
        // TB_BENCH_TRACE=FILE writes the session's trace (its frame numbers match the dump's).
        if (const char* trace = std::getenv("TB_BENCH_TRACE")) Engine::Trace::OpenFile(trace);
        Content::RunSession(std::move(session));
        if (dump) std::fclose(dump);
        std::filesystem::remove_all(data);
    }
    Engine::Debug::SetQuiet(false);
    const auto over = [](const std::vector<double>& v, double limit) {
        return static_cast<double>(std::count_if(v.begin(), v.end(), [&](double x) { return x > limit; }));
    };
    state.counters["trade_frames"] = static_cast<double>(cpu.size());
    state.counters["median_us"] = Percentile(cpu, 0.5);
    state.counters["p99_us"] = Percentile(cpu, 0.99);
    state.counters["max_us"] = Percentile(cpu, 1.0);
    state.counters["over_170us"] = over(cpu, kBudgetMicros);
    state.counters["over_170us_pct"] = cpu.empty() ? 0 : 100.0 * over(cpu, kBudgetMicros) / static_cast<double>(cpu.size());
    // The same frames apart: the trades, and the try-toys sessions the built-in player visits.
    state.counters["trade_only_p99_us"] = Percentile(tradeCpu, 0.99);
    state.counters["toys_frames"] = static_cast<double>(toysCpu.size());
    state.counters["toys_p99_us"] = Percentile(toysCpu, 0.99);
    state.counters["wall_p99_us"] = Percentile(wall, 0.99);
    state.counters["wall_max_us"] = Percentile(wall, 1.0);
    state.counters["wall_over_2ms"] = over(wall, kWallLimitMicros);
    // Of those, the frames in which the thread waited (slept on the disk or a lock) rather than
    // being preempted.
    state.counters["wall_over_2ms_waited"] = blockedOver2ms;
}
BENCHMARK(BM_AutoplayTwentyLevels)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// N pop-it boards (a board and 6 x 6 bubbles, each bubble a sphere collider on a child object
// of the board's rigidbody) resting on a table; every frame a ripple presses the bubbles in and
// out, as fingers popping them do. One frame: the world's step with its physics sync, the
// fixed step and the write-back.
void BM_PopItBoardsOnTheTable(benchmark::State& state) {
    using namespace Engine;
    const int boards = static_cast<int>(state.range(0));
    constexpr int kSide = 6;
    World w;
    GameObject* table = w.CreateGameObject("table");
    table->GetTransform()->SetPosition({0, -0.5f, 0});
    table->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    std::vector<Transform*> bubbles;
    for (int b = 0; b < boards; ++b) {
        GameObject* board = w.CreateGameObject("popit");
        board->GetTransform()->SetPosition(
            {static_cast<float>(b % 6) * 8 - 20, 0.3f, static_cast<float>(b / 6) * 8 - 20});
        board->AddComponent<BoxCollider>()->SetSize({6, 0.4f, 6});
        board->AddComponent<Rigidbody>();
        for (int i = 0; i < kSide * kSide; ++i) {
            GameObject* bubble = w.CreateGameObject("bubble");
            bubble->GetTransform()->SetParent(board->GetTransform(), false);
            bubble->GetTransform()->SetLocalPosition(
                {static_cast<float>(i % kSide) - 2.5f, 0.3f, static_cast<float>(i / kSide) - 2.5f});
            bubble->AddComponent<SphereCollider>()->SetRadius(0.4f);
            bubbles.push_back(bubble->GetTransform());
        }
    }
    int frame = 0;
    auto step = [&] {
        for (size_t i = 0; i < bubbles.size(); ++i) {
            Vector3 p = bubbles[i]->LocalPosition();
            p.y = 0.3f + 0.1f * std::sin(static_cast<float>(frame) * 0.2f + static_cast<float>(i % 36));
            bubbles[i]->SetLocalPosition(p);
        }
        w.Step(Time::FixedDeltaTime());
        ++frame;
    };
    for (int i = 0; i < 60; ++i) step();  // the boards settle on the table
    for (auto _ : state) step();
    state.counters["boards"] = boards;
}
BENCHMARK(BM_PopItBoardsOnTheTable)->Arg(1)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
