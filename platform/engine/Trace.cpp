#include "platform/engine/Trace.h"

#include <cmath>
#include <cstdio>
#include <memory>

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
}  // namespace

Trace::Sink& Trace::SinkRef() {
    static Sink sink;
    return sink;
}

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
    Sink& sink = SinkRef();
    if (!sink) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = Time::FrameCount();
    line["t"] = std::round(Time::UnscaledTime() * 1000.0) / 1000.0;
    line["kind"] = kind;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Replacement of invalid UTF-8 keeps a bad string from one service out of the way of the rest.
    sink(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Trace::Sink Trace::SetSink(Sink sink) {
    Sink old = std::move(SinkRef());
    SinkRef() = std::move(sink);
    return old;
}

bool Trace::OpenFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Debug::LogError("Trace: cannot open '" + path.string() + "' for writing");
        return false;
    }
    g_file.reset(f);
    SetSink([](const std::string& line) {
        std::fputs(line.c_str(), g_file.get());
        std::fputc('\n', g_file.get());
        std::fflush(g_file.get());
    });
    return true;
}

void Trace::Close() {
    SetSink({});
    g_file.reset();
}

}  // namespace Engine
