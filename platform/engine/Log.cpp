#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Engine {
namespace {
// Lines may come from any thread (a watchdog, a simulation's worker): one lock orders the
// writes and keeps the sink from being swapped while a line is in it. Recursive, so a sink may
// log.
std::recursive_mutex& SinkMutex() {
    static std::recursive_mutex m;
    return m;
}
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
std::atomic<bool> g_quiet{false};
#ifdef NDEBUG
std::atomic<bool> g_stopOnProgrammerError{false};
#else
std::atomic<bool> g_stopOnProgrammerError{true};
#endif
}  // namespace

void Debug::Write(LogType type, std::string_view message) {
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    if (auto& sink = CurrentSink()) {
        sink(type, message);
        return;
    }
    if (g_quiet.load(std::memory_order_relaxed) && type == LogType::Log) return;
    const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Debug::SetQuiet(bool quiet) {
    g_quiet.store(quiet, std::memory_order_relaxed);
}

void Debug::ProgrammerError(std::string_view message) {
    if (g_stopOnProgrammerError.load(std::memory_order_relaxed)) {
        // Straight to standard error: a sink installed by a test or the app must not swallow
        // the reason for the stop.
        std::fprintf(stderr, "programmer error: %.*s\n", static_cast<int>(message.size()), message.data());
        std::fflush(stderr);
        std::abort();
    }
    Write(LogType::Error, message);
}

bool Debug::StopsOnProgrammerError() {
    return g_stopOnProgrammerError.load(std::memory_order_relaxed);
}

void Debug::SetStopOnProgrammerError(bool stop) {
    g_stopOnProgrammerError.store(stop, std::memory_order_relaxed);
}

}  // namespace Engine
