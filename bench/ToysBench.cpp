// The try-toys mode with the largest pop-it board (25 bubbles, each its own collider body),
// headless at 60 simulated frames a second, while the player presses bubble after bubble and the
// board turns over pass after pass: CPU time and allocations of every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/alloc/AllocationCounter.h"
#include "content/GameSession.h"
#include "game/flow/GameManager.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/PopitTryGame.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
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
    bool onBoard;   // the rainbow board is on the play spot
    int presses;    // bubbles pressed so far, over all passes
    bool turning;
    int effects;    // press effects alive on the board
    int coins;      // the player's coins
};

int Coins() {
    Game::BaseGameManager* manager = Game::BaseGameManager::Instance();
    Game::PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr;
    return profile ? profile->SoftCurrency() : 0;
}

int EffectsOn(const Game::PopItBoard& board) {
    int n = 0;
    for (const Engine::Transform* child : board.GetTransform()->Children())
        n += child->GetGameObject()->Name() == "PushBubbleFX" && !child->GetGameObject()->IsDestroying() ? 1 : 0;
    return n;
}

Game::PopItBoard* Board() {
    Game::PopitTryGame* play = Game::PopitTryGame::Instance();
    Engine::GameObject* toy = play ? play->Playerable() : nullptr;
    return toy && toy->Name() == "RainbowPopIt" ? toy->GetComponent<Game::PopItBoard>() : nullptr;
}

void BM_ToysFrameWhilePressing(benchmark::State& state) {
    Engine::Debug::SetQuiet(true);
    const std::string ui = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
    constexpr int kPasses = 6;
    // The script only brings the board; the presses are fed straight to the pointer below, so
    // that the script player's own work (finding objects by path) is not in the figures.
    std::vector<nlohmann::json> script = {
        {{"wait", 1.0}},
        {{"tap", ui + "MAIN_MENU_PANEL/Root/TryToysButton"}},
        {{"wait", 2.5}},
        {{"tap", ui + "GAMEPLAY_PANEL/Root/InventoryStrip/TabBar/PopItsTab"}},
        {{"wait", 60.0}},  // the presses end the run (Quit below)
    };
    std::vector<FrameRecord> frames;
    frames.reserve(60 * 120);
    for (auto _ : state) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("tb-bench-toys-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            // A player past both tutorials: the menu's TOYS button is there, no hint finger.
            Engine::FilePrefsStore store(data);
            store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
            store.Set("IsNeedTutorial_POPITTRYGAME", int32_t{0});
            store.Save();
        }
        frames.clear();
        double lastCpu = 0;
        uint64_t lastAllocations = 0;
        bool first = true;
        Content::SessionOptions session;
        session.dataDir = data;
        session.seed = 3;
        session.maxFrames = 60 * 120;
        session.knobs.push_back("privacy.pre_accepted=true");
        session.script = script;
        int presses = 0, lastDone = 0, boardFrames = 0;
        bool down = false;
        Engine::Vector2 at;
        session.onFrame = [&] {
            const double cpu = ThreadCpuMicroseconds();
            const uint64_t allocations = AllocationCounter::Count();
            Game::PopItBoard* board = Board();
            if (board) {
                const int done = static_cast<int>(board->DoneBubbles().size());
                if (done > lastDone) presses += done - lastDone;
                lastDone = done;
                // A finger on the next bubble up every other frame, lifted in the frame after.
                if (++boardFrames > 30 && !board->IsTurning()) {
                    if (down) {
                        Engine::InputFeed::PointerUp(at);
                        down = false;
                    } else if (presses >= kPasses * 25) {
                        Engine::Application::Quit();
                    } else if (Engine::Camera* camera = Engine::Camera::Main()) {
                        for (const auto& ref : board->PopItBubbles())
                            if (Game::PopItBubble* b = ref.Get(); b && !b->IsPooped()) {
                                at = Engine::Vector2(camera->WorldToScreenPoint(b->GetTransform()->Position()));
                                Engine::InputFeed::PointerMove(at);
                                Engine::InputFeed::PointerDown(at);
                                down = true;
                                break;
                            }
                    }
                }
            }
            if (!first && frames.size() < frames.capacity())
                frames.push_back({cpu - lastCpu, allocations - lastAllocations, board != nullptr, presses,
                                  board && board->IsTurning(), board ? EffectsOn(*board) : 0, Coins()});
            first = false;
            // TB_BENCH_STACKS=FROM-TO prints the call stack of every allocation in those frames.
            if (const char* range = std::getenv("TB_BENCH_STACKS")) {
                size_t printFrom = 0, printTo = 0;
                std::sscanf(range, "%zu-%zu", &printFrom, &printTo);
                AllocationCounter::SetPrintStacks(frames.size() + 1 >= printFrom && frames.size() + 1 <= printTo);
            }
            lastAllocations = AllocationCounter::Count();
            lastCpu = ThreadCpuMicroseconds();
        };
        Content::RunSession(std::move(session));
        std::filesystem::remove_all(data);
    }
    Engine::Debug::SetQuiet(false);

    // From the first press on (half a second after the board arrived).
    size_t from = 0;
    while (from < frames.size() && frames[from].presses == 0) ++from;
    std::vector<double> all, steady;
    size_t allocatingSteady = 0, pressFrames = 0, allocatingPress = 0, effectEndFrames = 0, allocatingEffectEnd = 0,
           rewardFrames = 0, allocatingReward = 0, lastCoinChange = 0;
    uint64_t steadyAllocations = 0;
    for (size_t i = from; i < frames.size() && frames[i].onBoard; ++i) {
        const bool pressed = i > 0 && frames[i].presses != frames[i - 1].presses;
        // A turn's first and last frames start and finish its tween and re-bind the bubbles.
        const bool turnEdge = i > 0 && frames[i].turning != frames[i - 1].turning;
        all.push_back(frames[i].micros);
        if (pressed) {
            ++pressFrames;
            allocatingPress += frames[i].allocations > 0 ? 1 : 0;
            continue;
        }
        if (turnEdge) continue;
        // A reward lands (the profile is saved) and the coin counter rolls up (2.5 s at most).
        if (i > 0 && frames[i].coins != frames[i - 1].coins) lastCoinChange = i;
        if (lastCoinChange && i - lastCoinChange < 150) {
            ++rewardFrames;
            allocatingReward += frames[i].allocations > 0 ? 1 : 0;
            continue;
        }
        // A press effect's copy ends 2 s after its press (the engine's destroy).
        // (The count is read between frames: the destroying frame is on either side of the drop.)
        if ((i > 0 && frames[i].effects < frames[i - 1].effects) ||
            (i + 1 < frames.size() && frames[i + 1].effects < frames[i].effects)) {
            ++effectEndFrames;
            allocatingEffectEnd += frames[i].allocations > 0 ? 1 : 0;
            continue;
        }
        steady.push_back(frames[i].micros);
        allocatingSteady += frames[i].allocations > 0 ? 1 : 0;
        steadyAllocations += frames[i].allocations;
        if (std::getenv("TB_BENCH_FRAMES") && frames[i].allocations)
            std::fprintf(stderr, "frame %zu: %llu allocations\n", i + 1,
                         static_cast<unsigned long long>(frames[i].allocations));
    }
    state.counters["frames"] = static_cast<double>(all.size());
    state.counters["presses"] = static_cast<double>(frames.empty() ? 0 : frames.back().presses);
    state.counters["median_us"] = Percentile(all, 0.5);
    state.counters["p99_us"] = Percentile(all, 0.99);
    state.counters["steady_frames"] = static_cast<double>(steady.size());
    state.counters["steady_median_us"] = Percentile(steady, 0.5);
    state.counters["steady_alloc_frames"] = static_cast<double>(allocatingSteady);
    state.counters["steady_allocs"] = static_cast<double>(steadyAllocations);
    state.counters["press_frames"] = static_cast<double>(pressFrames);
    state.counters["press_alloc_frames"] = static_cast<double>(allocatingPress);
    state.counters["reward_frames"] = static_cast<double>(rewardFrames);
    state.counters["reward_alloc_frames"] = static_cast<double>(allocatingReward);
    state.counters["fx_end_frames"] = static_cast<double>(effectEndFrames);
    state.counters["fx_end_alloc_frames"] = static_cast<double>(allocatingEffectEnd);
}
BENCHMARK(BM_ToysFrameWhilePressing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
