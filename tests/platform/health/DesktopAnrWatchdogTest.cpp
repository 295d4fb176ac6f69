/*
 * Drives the watchdog with a frame loop in real time and checks what it reports after a short and
 * a long hang, and how a report cached on disk is handed out. Session builds a world, a component
 * that can hang one frame and a watchdog whose two callbacks fill a shared Reports, which the
 * tests read once the watchdog has stopped. The clock is the real one, so the stall lengths have
 * to stay well clear of the configured timeout.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/health/DesktopAnrWatchdog.h"
#include "platform/engine/Application.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

// Sleeps in its Update once asked to: a component that hangs the frame.
struct Hanging final : Engine::Component {
    double seconds = 0;
    void Update() override {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Cleared after the sleep, so one request hangs a single frame and the following frames
        // answer again.
        seconds = 0;
    }
};

struct Reports {
    // Guards both lists, since a callback may arrive on another thread than the one running the
    // frames.
    std::mutex m;
    std::vector<std::string> possible, falseAnr;
    size_t Count() {
        std::lock_guard<std::mutex> lock(m);
        return possible.size() + falseAnr.size();
    }
};

// Runs frames for a while of real time, hanging the frame once for `stall` seconds.
void Session(double stall, Reports& reports) {
    TestSupport::TestWorld world;
    auto* hanging = world.CreateGameObject("Hang")->AddComponent<Hanging>();
    Platform::NativeAnrCheckerConfig config;
    config.checkInterval = 20;
    // The stalls of the tests lie on either side of this timeout: 0.03 s gives no report, 0.5 s
    // gives one.
    config.checkTimeout = 120;
    config.useAutoKilling = false;
    Platform::DesktopAnrWatchdog watchdog(
        config,
        [&](const std::string& r) {
            std::lock_guard<std::mutex> lock(reports.m);
            reports.possible.push_back(r);
        },
        [&](const std::string& r) {
            std::lock_guard<std::mutex> lock(reports.m);
            reports.falseAnr.push_back(r);
        });
    watchdog.start();
    auto runFor = [&](double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            world.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Healthy frames come first, so the stall interrupts a loop that was already answering.
    runFor(0.15);
    hanging->seconds = stall;
    runFor(stall + 0.3);  // the stall, then frames that answer
    watchdog.stop();
}

TEST(DesktopAnrWatchdog, AShortStallReportsNothing) {
    Reports reports;
    Session(0.03, reports);
    EXPECT_EQ(reports.Count(), 0u);
}

TEST(DesktopAnrWatchdog, ALongStallIsAPossibleAnrThenAFalseAlarmNamingWhereItStalled) {
    Reports reports;
    Session(0.5, reports);
    // Asserted rather than expected, because the code below indexes the first report.
    ASSERT_EQ(reports.possible.size(), 1u);
    ASSERT_EQ(reports.falseAnr.size(), 1u);
    const nlohmann::json report = nlohmann::json::parse(reports.possible[0]);
    const nlohmann::json& main = report["callstacks"][0];
    EXPECT_EQ(main["name"], "main");
    EXPECT_EQ(main["supervised"], true);
    EXPECT_NE(main["stack"][0]["func"].get<std::string>().find("Hanging"), std::string::npos);
    EXPECT_EQ(main["stack"][0]["file"], "Update");
    EXPECT_EQ(main["stack"][1]["func"], "Engine::World::Step");
    EXPECT_TRUE(report.contains("device"));
}

TEST(DesktopAnrWatchdog, TheCachedReportIsReadOnceAndTooLargeOnesAreDiscarded) {
    TestSupport::TestWorld world;
    TestSupport::TempDir dir;
    Engine::Application::SetPersistentDataPath(dir.Path().string());
    const auto file = Platform::DesktopAnrWatchdog::CacheFile();
    std::filesystem::create_directories(file.parent_path());
    Platform::DesktopAnrWatchdog watchdog({}, {}, {});
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is read.
    std::ofstream(file) << R"({"callstacks":[]})";
    EXPECT_EQ(watchdog.getCashedStackTrace(), R"({"callstacks":[]})");
    EXPECT_EQ(watchdog.getCashedStackTrace(), "");
    // One byte over 1 MiB: the answer is empty and the file is removed too.
    std::ofstream(file) << std::string((size_t{1} << 20) + 1, ' ');
    EXPECT_EQ(watchdog.getCashedStackTrace(), "");
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
