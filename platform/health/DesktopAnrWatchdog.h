#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/INativeAnrChecker.h"

namespace Platform {

// The native ANR checker of the desktop: a thread that probes the main thread every check
// interval through the frame probe's heartbeat. A probe not answered within the check timeout
// (no frame began) is a possible ANR; an answer after that is a false alarm. With auto killing,
// a probe still unanswered after twice the check timeout is an ANR: the report is written to the
// data folder, where the next start finds it, and the process ends with kAnrExitCode.
//
// The report is the checker's JSON: the main thread's "stack" names where the frame loop was
// when it stalled (the component or routine owner, the frame phase, the frame), since another
// thread's machine stack cannot be read portably. Probing begins with the first frame: before
// the frame loop runs there is nothing to answer a probe.
//
// Auto restart is not done on the desktop: relaunching a desktop game or a headless run by
// itself would surprise whoever started it; the cached report is read by the next start.
class DesktopAnrWatchdog final : public INativeAnrChecker {
public:
    static constexpr int kAnrExitCode = 86;
    // Knobs read at construction (tests and engineers): "anr.check_interval_ms",
    // "anr.check_timeout_ms", "anr.auto_killing".
    static void DeclareKnobs();
    DesktopAnrWatchdog(const NativeAnrCheckerConfig& config, NativeAnrCallback possibleAnr,
                       NativeAnrCallback falseAnr);
    ~DesktopAnrWatchdog() override;

    void start() override;
    void stop() override;
    // Stalls the main thread in the next frame for the check timeout plus two check intervals:
    // a possible ANR, then a false alarm (or, with auto killing and a short interval, an ANR).
    void generateTestAnr() override;
    std::string getCashedStackTrace() override;
    void setStackTraceMaxLinesNumber(int lines) override;
    void setLogAllThreads(bool logAll) override;

    const NativeAnrCheckerConfig& Config() const { return _config; }
    // "<data folder>/AnrChecker/LastAnr.json"; empty when the app has no data folder.
    static std::filesystem::path CacheFile();

    // What the frame probe says now, as the checker's report ("title", "device", "name",
    // "callstacks"); maxLines < 0 keeps every line.
    static std::string BuildReport(const std::string& title, bool logAllThreads, int maxLines);

private:
    void Run();
    void Kill(const std::string& report);

    NativeAnrCheckerConfig _config;
    NativeAnrCallback _possibleAnr, _falseAnr;
    std::filesystem::path _cacheFile;  // fixed at construction: the data folder is main-thread state

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopRequested = false;  // guarded by _mutex
    bool _logAllThreads = false;  // guarded by _mutex
    int _maxLines = 3;            // guarded by _mutex
    std::thread _thread;
};

// Makes the desktop watchdog this platform's native ANR checker (NativeAnrCheckers).
void UseDesktopAnrWatchdog();

}  // namespace Platform
