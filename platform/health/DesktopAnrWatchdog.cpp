/*
 * Watches the main thread from a thread of its own and reports when the frame loop stops moving.
 * Run reads the heartbeat, waits for the timeout and reads it again: an unchanged count sends a
 * report to the possible-ANR callback, and a later change sends the same report to the false-ANR
 * callback. If the hang lasts twice the timeout and auto killing is on, Kill saves a report and
 * ends the process; getCashedStackTrace hands that report out once. NativeAnrCheckers::Create
 * returns null until a factory is set, which UseDesktopAnrWatchdog does.
 */
#include "platform/health/DesktopAnrWatchdog.h"

#include <cxxabi.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/FrameProbe.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/health/MainThreadStall.h"
#include "platform/sim/Knobs.h"

namespace Platform {
namespace {
using Clock = std::chrono::steady_clock;
// 1 MiB; getCashedStackTrace discards a larger file without reading it.
constexpr size_t kMaxCachedReportBytes = size_t{1} << 20;

// A null type means no component was running, so the world itself is named. __cxa_demangle
// allocates with malloc, hence the free deleter; if it fails, the mangled name is used.
std::string Demangle(const std::type_info* type) {
    if (!type) return "Engine::World";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

std::string Device() {
    utsname u{};
    if (uname(&u) != 0) return "desktop";
    return std::string(u.sysname) + " " + u.release + " " + u.machine + " (desktop)";
}

// A knob of zero or less falls back to value, so the result is positive only if value is. The
// constructor passes positive fallbacks.
int Positive(std::string_view knob, int value) {
    const int v = Knobs::GetOr<int>(knob, value);
    return v > 0 ? v : value;
}

Engine::Static<NativeAnrCheckers::Factory> s_factory;
}  // namespace

void NativeAnrCheckers::SetFactory(Factory factory) {
    s_factory = std::move(factory);
}

std::unique_ptr<INativeAnrChecker> NativeAnrCheckers::Create(const NativeAnrCheckerConfig& config,
                                                             NativeAnrCallback possibleAnr,
                                                             NativeAnrCallback falseAnr) {
    // Without a factory there is no checker, so callers have to handle null.
    if (!s_factory.Get()) return nullptr;
    return s_factory.Get()(config, std::move(possibleAnr), std::move(falseAnr));
}

void DesktopAnrWatchdog::DeclareKnobs() {
    Knobs::Declare({.name = "anr.check_interval_ms",
                    .kind = KnobKind::Number,
                    .min = 1,
                    .max = 600000,
                    .choices = {},
                    .help = "how often the ANR watchdog probes the main thread, in milliseconds (the "
                            "settings' value by default)"});
    Knobs::Declare(
        {.name = "anr.check_timeout_ms",
         .kind = KnobKind::Number,
         .min = 1,
         .max = 600000,
         .choices = {},
         .help = "how long a probe may stay unanswered before a possible ANR is reported, in milliseconds"});
    Knobs::Declare(
        {.name = "anr.auto_killing",
         .kind = KnobKind::Boolean,
         .choices = {},
         .help =
             "whether the watchdog ends a process hung for twice the time-out, after writing its report"});
}

void UseDesktopAnrWatchdog() {
    NativeAnrCheckers::SetFactory([](const NativeAnrCheckerConfig& config, NativeAnrCallback possibleAnr,
                                     NativeAnrCallback falseAnr) -> std::unique_ptr<INativeAnrChecker> {
        return std::make_unique<DesktopAnrWatchdog>(config, std::move(possibleAnr), std::move(falseAnr));
    });
}

DesktopAnrWatchdog::DesktopAnrWatchdog(const NativeAnrCheckerConfig& config, NativeAnrCallback possibleAnr,
                                       NativeAnrCallback falseAnr)
    : _config(config),
      _possibleAnr(std::move(possibleAnr)),
      _falseAnr(std::move(falseAnr)),
      _cacheFile(CacheFile()) {
    // The knob wins over the setting, and the setting over the built-in value. With no knob, a
    // setting of 5000 stays 5000 and a setting of 0 becomes 1500.
    _config.checkInterval =
        Positive("anr.check_interval_ms", _config.checkInterval > 0 ? _config.checkInterval : 1500);
    _config.checkTimeout =
        Positive("anr.check_timeout_ms", _config.checkTimeout > 0 ? _config.checkTimeout : 2000);
    _config.useAutoKilling = Knobs::GetOr<bool>("anr.auto_killing", _config.useAutoKilling);
    _logAllThreads = _config.logAllThreads;
    // A negative number selects 3 lines, while 0 is kept and empties the stack of the cached
    // report.
    _maxLines = _config.maxStackLines < 0 ? 3 : _config.maxStackLines;
    if (_config.logLevel == 0)
        Engine::Debug::Log("ANR watchdog: interval " + std::to_string(_config.checkInterval) +
                           " ms, timeout " + std::to_string(_config.checkTimeout) + " ms, auto killing " +
                           (_config.useAutoKilling ? "on" : "off") + " (no auto restart on the desktop)");
}

DesktopAnrWatchdog::~DesktopAnrWatchdog() {
    // The thread uses this object's members and must have ended before they are destroyed.
    stop();
}

std::filesystem::path DesktopAnrWatchdog::CacheFile() {
    const std::string& data = Engine::Application::PersistentDataPath();
    // An empty path means there is no cache; getCashedStackTrace and Kill both check for it.
    if (data.empty()) return {};
    return std::filesystem::path(data) / "AnrChecker" / "LastAnr.json";
}

void DesktopAnrWatchdog::start() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A second start does nothing while the thread exists. After stop the thread is no longer
    // joinable, so the watchdog can be started again.
    if (_thread.joinable()) return;
    _stopRequested = false;
    _thread = std::thread([this] { Run(); });
}

void DesktopAnrWatchdog::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_thread.joinable()) return;
        _stopRequested = true;
    }
    // The mutex is released by now, because Run needs it to wake and see the flag; joining with it
    // held would deadlock. The callbacks run on the watchdog thread, so they must not call stop,
    // as a thread cannot join itself.
    _wake.notify_all();
    _thread.join();
}

void DesktopAnrWatchdog::generateTestAnr() {
    // Divided by 1000 to give seconds: an interval of 1500 and a timeout of 2000 give a 5 s stall.
    // A probe sent in its first 3 s is still unanswered at the timeout.
    MainThreadStall::Request((_config.checkTimeout + 2.0 * _config.checkInterval) / 1000.0);
}

std::string DesktopAnrWatchdog::getCashedStackTrace() {
    if (_cacheFile.empty()) return {};
    std::error_code ec;
    if (!std::filesystem::exists(_cacheFile, ec)) return {};
    std::string text;
    const auto size = std::filesystem::file_size(_cacheFile, ec);
    // Such a file yields an empty text but is still removed below, so it does not come up again.
    if (ec || size > kMaxCachedReportBytes) {
        Engine::Debug::LogWarning("ANR watchdog: the cached report '" + _cacheFile.string() +
                                  "' is unreadable or too large; discarded");
    } else {
        std::ifstream in(_cacheFile, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    // Read once: the start after this one must not report the same ANR again.
    std::filesystem::remove(_cacheFile, ec);
    return text;
}

void DesktopAnrWatchdog::setStackTraceMaxLinesNumber(int lines) {
    // Run reads this value under the same mutex, so a change takes effect with the next report.
    std::lock_guard<std::mutex> lock(_mutex);
    _maxLines = lines < 0 ? 3 : lines;
}

void DesktopAnrWatchdog::setLogAllThreads(bool logAll) {
    std::lock_guard<std::mutex> lock(_mutex);
    _logAllThreads = logAll;
}

// The stack is put together from the frame probe and is not unwound from the thread. The first
// entry names the running component type and phase, the second carries the heartbeat as its line
// number.
std::string DesktopAnrWatchdog::BuildReport(const std::string& title, bool logAllThreads, int maxLines) {
    const char* phase = Engine::FrameProbe::Phase();
    nlohmann::ordered_json stack = nlohmann::ordered_json::array();
    stack.push_back(
        {{"func", Demangle(Engine::FrameProbe::Running())}, {"file", phase ? phase : ""}, {"line", 0}});
    stack.push_back(
        {{"func", "Engine::World::Step"}, {"file", "frame"}, {"line", Engine::FrameProbe::Heartbeat()}});
    // A negative limit keeps everything. With 1 only the running component is left; 3 cuts
    // nothing, as there are two entries.
    if (maxLines >= 0 && stack.size() > static_cast<size_t>(maxLines))
        stack.erase(stack.begin() + maxLines, stack.end());
    nlohmann::ordered_json threads = nlohmann::ordered_json::array();
    threads.push_back({{"name", "main"}, {"state", "BLOCKED"}, {"supervised", true}, {"stack", stack}});
    if (logAllThreads)
        threads.push_back({{"name", "AnrWatchdog"},
                           {"state", "RUNNABLE"},
                           {"supervised", false},
                           {"stack", nlohmann::ordered_json::array()}});
    nlohmann::ordered_json report{
        {"title", title}, {"device", Device()}, {"name", "main"}, {"callstacks", threads}};
    return report.dump();
}

void DesktopAnrWatchdog::Run() {
    // The times are read once, so they stay fixed for the life of the thread.
    const auto interval = std::chrono::milliseconds(_config.checkInterval);
    const auto timeout = std::chrono::milliseconds(_config.checkTimeout);
    const auto killAfter = 2 * timeout;
    // A tenth of the timeout, held between 2 and 100 ms: a timeout of 2000 polls every 100 ms, one
    // of 50 every 5 ms.
    const auto poll = std::clamp(timeout / 10, std::chrono::milliseconds(2), std::chrono::milliseconds(100));
    std::unique_lock<std::mutex> lock(_mutex);
    auto stopped = [this] { return _stopRequested; };
    // The wait releases the mutex while it sleeps and returns true as soon as a stop is requested,
    // which ends the loop.
    while (!_wake.wait_for(lock, interval, stopped)) {
        const int64_t probe = Engine::FrameProbe::Heartbeat();
        if (probe == 0) continue;  // the frame loop has not begun
        const auto sent = Clock::now();
        if (_wake.wait_for(lock, timeout, stopped)) return;
        // Any change of the count is an answer, however many frames have passed.
        if (Engine::FrameProbe::Heartbeat() != probe) continue;  // answered in time

        // Possible ANR: the stack is read while the main thread is still where it stalled.
        const bool logAll = _logAllThreads;
        const int maxLines = _maxLines;
        const std::string report = BuildReport("Possible ANR", logAll, -1);
        // Built now, although only Kill uses it, so that it shows the same moment as the full
        // report. This one is cut to the line limit.
        const std::string cached = BuildReport("ANR", logAll, maxLines);
        // The callback runs unlocked, so it can call the setters, which take the same mutex.
        lock.unlock();
        if (_possibleAnr) _possibleAnr(report);
        lock.lock();
        // Stays here until the heartbeat moves, so one hang is reported only once.
        while (Engine::FrameProbe::Heartbeat() == probe) {
            // Measured from the probe, so a 2000 ms timeout kills after about 4 s. Kill does not
            // return.
            if (_config.useAutoKilling && Clock::now() - sent >= killAfter) Kill(cached);
            if (_wake.wait_for(lock, poll, stopped)) return;
        }
        lock.unlock();
        // The main thread has moved on. The receiver gets the same text as before and can match
        // the two calls.
        if (_falseAnr) _falseAnr(report);
        lock.lock();
    }
}

void DesktopAnrWatchdog::Kill(const std::string& report) {
    // The main thread is hung: nothing of the engine is touched here, only the file and stderr.
    if (!_cacheFile.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(_cacheFile.parent_path(), ec);
        // Written beside the target and renamed only when complete, so a half-written report never
        // appears under the name that getCashedStackTrace reads. If the write fails, an earlier
        // report stays in place.
        const std::filesystem::path temp = _cacheFile.string() + ".tmp";
        if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
            const bool written = std::fwrite(report.data(), 1, report.size(), f) == report.size();
            const bool flushed = std::fflush(f) == 0;
            std::fclose(f);
            if (written && flushed) std::filesystem::rename(temp, _cacheFile, ec);
        }
    }
    std::fprintf(stderr,
                 "error: ANR: the main thread has not answered for %d ms; ending the process (report: %s)\n",
                 2 * _config.checkTimeout, _cacheFile.empty() ? "none, no data folder" : _cacheFile.c_str());
    std::fflush(stderr);
    // Leaves without running destructors or exit handlers, which could wait for the hung main
    // thread. Nothing is flushed on this way out, hence the explicit flush of stderr.
    std::_Exit(kAnrExitCode);
}

}  // namespace Platform
