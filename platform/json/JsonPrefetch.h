#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

// Parses JSON files ahead of their readers, on a thread of its own. A launch reads its content
// files one after another on the main thread; with the files parsed while the main thread does
// other work, a reader that comes later finds its parse ready: ParseBoundedJson<OrderedJson>
// hands it out when the text it is given is exactly a file's text as it was read ahead (and the
// limits are the default ones), and parses the text itself otherwise. What the thread could not
// read or parse is left to the reader, who reports it as before.
class JsonPrefetch {
public:
    // Reads and parses the files in this order; replaces (and first waits for) an earlier start.
    static void Start(std::vector<std::filesystem::path> files);
    // The parse made ahead of exactly this text, once; nothing when there is none (yet).
    static std::optional<nlohmann::ordered_json> Take(std::string_view text);
    // Waits until every file is read and parsed (the parses stay to be taken).
    static void Wait();
    // Waits for the thread and drops the parses nobody took.
    static void Stop();
};

}  // namespace Engine
