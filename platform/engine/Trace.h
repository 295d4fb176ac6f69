#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// The run's black-box record: one JSON object a line, each with the frame, the game time and
// a kind ("panel", "analytics", "ad", "coins", "prefs", "notification", "level", "report",
// "script", ...), followed by the kind's own fields. Off unless a sink is installed; writers
// check Enabled() first so a run without a trace pays one branch. Any thread may write: lines
// are serialised, and a line from another thread than the frame loop's carries the frame the
// loop last began (the frame probe's heartbeat) and "thread": "worker" instead of the game time,
// which only the main thread may read.
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    static bool Enabled();
    static void Write(std::string_view kind);
    static void Write(std::string_view kind, const nlohmann::ordered_json& fields);
    // Installs a sink (an empty one turns the trace off); returns the previous one.
    static Sink SetSink(Sink sink);
    // Appends lines to a file (truncated first); false, with an error logged, when it cannot
    // be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void Close();

private:
    static Sink& SinkRef();
};

}  // namespace Engine
