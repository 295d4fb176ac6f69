// Sessions with the ANR watchdog on: real threads and real stalls, with the probe interval and
// time-out scaled down through the checker's settings asset (or its knobs, for the app binary).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "platform/health/DesktopAnrWatchdog.h"
#include "support/TempDir.h"
#include "support/TraceLines.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::TraceLines;

// The shipped content with the checker's settings replaced.
void CopyContentWithCheckerSettings(const fs::path& to, const std::string& checkerSettings) {
    fs::copy(Content::ContentDirectory() / "assets", to / "assets", fs::copy_options::recursive);
    std::ofstream(to / "assets" / "sdk" / "AnrCheckerSettings.json", std::ios::trunc) << checkerSettings;
}

// The time-out stays well above the slowest ordinary frame of a sanitizer build on a busy
// machine (the boot frame builds every template and its meshes), and well below the long stall.
constexpr const char* kFastChecker = R"({"_isEnabled": true, "_checkerSettings": {
    "_checkInterval": 30, "_checkTimeout": 700, "_useAutoKilling": false, "_analyticsVerbosityLevel": "All"}})";

// A realtime headless session that stalls the main thread once from its script. After a stall
// the paced loop catches up at full speed, so the last wait is long enough to leave paced frames.
std::vector<nlohmann::json> StallSession(double stallSeconds) {
    TestSupport::TempDir content, data;
    CopyContentWithCheckerSettings(content.Path(), kFastChecker);
    TraceLines trace;
    Content::SessionOptions options;
    options.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    options.dataDir = data.Path();
    options.contentDir = content.Path();
    options.seed = 7;
    options.realtime = true;  // the watchdog watches the wall clock
    options.maxFrames = 60 * 20;
    options.script = std::vector<nlohmann::json>{{{"wait", 0.5}}, {{"stall", stallSeconds}}, {{"wait", 1.5}}};
    Content::RunSession(std::move(options));
    return trace.All({{"kind", "report"}});
}

int CountReports(const std::vector<nlohmann::json>& reports, const std::string& name) {
    int n = 0;
    for (const auto& r : reports) n += r["report"] == name ? 1 : 0;
    return n;
}

TEST(AnrScenario, AShortStallReportsNothing) {
    const auto reports = StallSession(0.05);
    EXPECT_EQ(CountReports(reports, "anr_detected"), 0);
    EXPECT_EQ(CountReports(reports, "anr_false_positive_detected"), 0);
}

TEST(AnrScenario, ALongerStallIsAPossibleAnrThenAFalseAlarmNamingTheStalledPhase) {
    const auto reports = StallSession(1.6);
    int detected = -1, falseAlarm = -1;
    for (int i = 0; i < static_cast<int>(reports.size()); ++i) {
        if (reports[i]["report"] == "anr_detected" && detected < 0) detected = i;
        if (reports[i]["report"] == "anr_false_positive_detected" && falseAlarm < 0) falseAlarm = i;
    }
    ASSERT_GE(detected, 0);
    ASSERT_GT(falseAlarm, detected);
    EXPECT_EQ(CountReports(reports, "anr_detected"), 1);
    const nlohmann::json& p = reports[static_cast<size_t>(detected)]["parameters"];
    EXPECT_EQ(p["title"], "main");
    const std::string stack = p["stack_trace"].get<std::string>();
    // The script's routine stalled: its owner and the frame phase are the top of the stack.
    EXPECT_NE(stack.find("main:BLOCKED; isSupervised:True; StackTrace: Platform::ScriptPlayer Routines:0; "),
              std::string::npos)
        << stack;
    EXPECT_NE(stack.find("Engine::World::Step frame:"), std::string::npos) << stack;
}

#ifdef TB_APP_PATH
int RunApp(const std::string& arguments) {
    const std::string command = std::string("'") + TB_APP_PATH + "' --headless --knob privacy.pre_accepted=true " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AnrScenario, AStallPastAutoKillEndsTheProcessAndTheNextStartReportsItOnce) {
    TestSupport::TempDir data;
    const std::string dataDir = "--data-dir '" + data.Path().string() + "'";
    const std::string fast = " --knob anr.check_interval_ms=30 --knob anr.check_timeout_ms=150";
    EXPECT_EQ(RunApp(dataDir + fast + " --knob anr.stall_seconds=30 --seconds 60"),
              Platform::DesktopAnrWatchdog::kAnrExitCode);
    ASSERT_TRUE(fs::exists(data.Path() / "AnrChecker" / "LastAnr.json"));

    auto previousRunReports = [&](const char* name) {
        const fs::path trace = data.Path() / name;
        EXPECT_EQ(RunApp(dataDir + " --seconds 3 --trace '" + trace.string() + "'"), 0);
        std::ifstream in(trace);
        int n = 0;
        std::string stack;
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["kind"] == "report" && j["report"] == "anr_previous_session_error") {
                ++n;
                stack = j["parameters"]["stack_trace"].get<std::string>();
            }
        }
        if (n) {
            EXPECT_NE(stack.find("Platform::MainThreadStall Update:0; "), std::string::npos) << stack;
        }
        return n;
    };
    EXPECT_EQ(previousRunReports("second.jsonl"), 1);
    EXPECT_EQ(previousRunReports("third.jsonl"), 0);
}
#endif

}  // namespace
