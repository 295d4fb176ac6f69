#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Trace.h"
#include "support/TestWorld.h"

namespace {

// A worker logs while the main thread keeps swapping the sink: every line lands in exactly one
// sink and none is torn (ThreadSanitizer, in scripts/tsan.sh, also sees no race).
TEST(ThreadSafeLog, LinesFromAWorkerSurviveSinkSwaps) {
    std::atomic<int> received{0};
    std::atomic<bool> torn{false};
    auto sink = [&](Engine::LogType, std::string_view text) {
        if (text != "from the worker") torn = true;
        ++received;
    };
    Engine::Debug::Sink previous = Engine::Debug::SetSink(sink);
    constexpr int kLines = 2000;
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i) Engine::Debug::LogWarning("from the worker");
    });
    for (int i = 0; i < 500; ++i) Engine::Debug::SetSink(sink);
    worker.join();
    Engine::Debug::SetSink(std::move(previous));
    EXPECT_EQ(received.load(), kLines);
    EXPECT_FALSE(torn.load());
}

// A worker's trace lines carry the frame the loop last began and no game time, which only the
// main thread may read; the main thread's lines keep theirs.
TEST(ThreadSafeTrace, WorkerLinesCarryTheHeartbeatFrameAndNoGameTime) {
    TestSupport::TestWorld world;
    std::mutex m;
    std::vector<nlohmann::json> lines;
    Engine::Trace::SetSink([&](const std::string& l) {
        std::lock_guard<std::mutex> lock(m);
        lines.push_back(nlohmann::json::parse(l));
    });
    world.RunFrames(3);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) Engine::Trace::Write("probe", {{"from", "worker"}});
    });
    for (int i = 0; i < 200; ++i) {
        world.RunFrames(1);
        Engine::Trace::Write("probe", {{"from", "main"}});
    }
    stop = true;
    worker.join();
    Engine::Trace::SetSink({});
    int workerLines = 0, mainLines = 0;
    for (const auto& l : lines) {
        if (l["from"] == "worker") {
            ++workerLines;
            EXPECT_EQ(l["thread"], "worker");
            EXPECT_FALSE(l.contains("t"));
            EXPECT_GE(l["frame"].get<int64_t>(), 3);
            EXPECT_LE(l["frame"].get<int64_t>(), 203);
        } else {
            ++mainLines;
            EXPECT_TRUE(l.contains("t"));
            EXPECT_FALSE(l.contains("thread"));
        }
    }
    EXPECT_GT(workerLines, 0);
    EXPECT_EQ(mainLines, 200);
}

}  // namespace
