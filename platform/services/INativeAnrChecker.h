#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Platform {

// Construction arguments of the native ANR checker, in its own order. Times in milliseconds.
struct NativeAnrCheckerConfig {
    int checkInterval = 1500;      // how often the main thread is probed
    int checkTimeout = 2000;       // how long a probe may stay unanswered before a possible ANR
    int healthCheckTimeout = 800;  // the checker's own health check
    int logLevel = 1;              // 0: the checker logs its info lines, 1: it does not
    bool useAutoKilling = true;    // may end a hung process
    bool useAutoRestart = true;    // may restart it afterwards
    bool logAllThreads = false;    // reports carry every thread, not only the main thread
    int maxStackLines = 3;         // stack lines kept per thread in the cached report
};

// Receives a report (JSON text). Called on the checker's own thread.
using NativeAnrCallback = std::function<void(const std::string& report)>;

// The native watchdog of the main thread (on a phone, the publisher's Android library).
class INativeAnrChecker {
public:
    virtual ~INativeAnrChecker() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void generateTestAnr() = 0;
    // The report of an ANR that ended the previous run, or empty.
    virtual std::string getCashedStackTrace() = 0;
    virtual void setStackTraceMaxLinesNumber(int lines) = 0;
    virtual void setLogAllThreads(bool logAll) = 0;
};

// Where the native checker comes from: null when this platform has none (then the engine side
// stays without a native object). The app installs the desktop watchdog; tests install it or a
// double.
class NativeAnrCheckers {
public:
    using Factory = std::function<std::unique_ptr<INativeAnrChecker>(
        const NativeAnrCheckerConfig&, NativeAnrCallback possibleAnr, NativeAnrCallback falseAnr)>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<INativeAnrChecker> Create(const NativeAnrCheckerConfig& config,
                                                     NativeAnrCallback possibleAnr, NativeAnrCallback falseAnr);
};

}  // namespace Platform
