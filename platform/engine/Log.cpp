#include "platform/engine/Log.h"

#include <cstdio>

namespace Engine {
namespace {
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
bool g_quiet = false;
}  // namespace

void Debug::Write(LogType type, std::string_view message) {
    if (auto& sink = CurrentSink()) {
        sink(type, message);
        return;
    }
    if (g_quiet && type == LogType::Log) return;
    const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Debug::Sink Debug::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Debug::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

}  // namespace Engine
