/*
 * Builds each record as one line of JSON text and hands it to the installed sink under a lock. The
 * enabled flag mirrors whether a sink is set, so Write can return early without locking or
 * building anything. OpenFile installs a sink that writes through the shared file handle, which
 * stays open until Close or the next successful OpenFile.
 */
#include "platform/engine/Trace.h"

#include <cmath>
#include <cstdio>
#include <atomic>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/FrameProbe.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
std::unique_ptr<std::FILE, FileCloser> g_file;
// Recursive because OpenFile and Close call SetSink while holding it.
std::recursive_mutex g_mutex;  // orders lines and guards the sink and the file
std::atomic<bool> g_enabled{false};
}  // namespace

bool Trace::Enabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

Trace::Sink& Trace::SinkRef() {
    static Sink sink;
    return sink;
}

void Trace::Write(std::string_view kind) { Write(kind, nlohmann::ordered_json::object()); }

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
    if (!Enabled()) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    if (FrameProbe::IsMainThread()) {
        line["frame"] = Time::FrameCount();
        // Rounded to milliseconds: 1.23456 is written as 1.235.
        line["t"] = std::round(Time::UnscaledTime() * 1000.0) / 1000.0;
    } else {
        line["frame"] = FrameProbe::Heartbeat();
        line["thread"] = "worker";
    }
    line["kind"] = kind;
    // A field named like one set above, such as "frame", replaces its value.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Replacement of invalid UTF-8 keeps a bad string from one service out of the way of the rest.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Tested again under the lock, since the sink may have been removed after the Enabled check.
    if (Sink& sink = SinkRef()) sink(text);
}

Trace::Sink Trace::SetSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sink old = std::move(SinkRef());
    SinkRef() = std::move(sink);
    g_enabled.store(static_cast<bool>(SinkRef()), std::memory_order_relaxed);
    return old;
}

bool Trace::OpenFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Debug::LogError("Trace: cannot open '" + path.string() + "' for writing");
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_file.reset(f);
    SetSink([](const std::string& line) {
        std::fputs(line.c_str(), g_file.get());
        std::fputc('\n', g_file.get());
        // Flushed per line, so lines already written survive a crash of the process.
        std::fflush(g_file.get());
    });
    return true;
}

void Trace::Close() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Removes whichever sink is current, even one that OpenFile did not install.
    SetSink({});
    g_file.reset();
}

}  // namespace Engine
