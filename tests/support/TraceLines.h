#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

namespace TestSupport {

// Collects the trace lines written while it lives.
struct TraceLines {
    std::vector<nlohmann::json> lines;
    TraceLines() {
        Engine::Trace::SetSink([this](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    }
    ~TraceLines() { Engine::Trace::SetSink({}); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    // The index of the first line at or after `from` whose fields all match, or -1.
    int Find(const nlohmann::json& fields, int from = 0) const {
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
            bool match = true;
            for (auto it = fields.begin(); it != fields.end() && match; ++it)
                match = lines[static_cast<size_t>(i)].contains(it.key()) &&
                        lines[static_cast<size_t>(i)][it.key()] == it.value();
            if (match) return i;
        }
        return -1;
    }
    // The lines whose fields all match.
    std::vector<nlohmann::json> All(const nlohmann::json& fields) const {
        std::vector<nlohmann::json> out;
        for (int i = Find(fields); i >= 0; i = Find(fields, i + 1))
            out.push_back(lines[static_cast<size_t>(i)]);
        return out;
    }
    int Count(const std::string& kind) const { return static_cast<int>(All({{"kind", kind}}).size()); }
    double Time(int index) const { return lines.at(static_cast<size_t>(index))["t"].get<double>(); }
};

}  // namespace TestSupport
