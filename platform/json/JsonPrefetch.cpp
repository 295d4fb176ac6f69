/*
 * Parses a list of JSON files on a worker thread and hands each result to a reader that presents
 * the same text. Start launches the worker, which stores text and document under the text's hash;
 * Take looks there and never waits, so a file not parsed yet is simply a miss. Wait lets the
 * worker finish, while Stop cuts it short and drops what is left.
 */
#include "platform/json/JsonPrefetch.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <future>
#include <unordered_map>

#include "platform/json/JsonLimits.h"

namespace Engine {
namespace {

struct Parsed {
    std::string text;
    nlohmann::ordered_json doc;
};

class Prefetcher {
public:
    ~Prefetcher() { Stop(); }

    void Start(std::vector<std::filesystem::path> files) {
        // Joins an earlier worker and empties the store. It leaves the stop flag set, so the flag
        // has to be reset before the new worker starts.
        Stop();
        _stop = false;
        try {
            _worker = std::async(std::launch::async, [this, files = std::move(files)] { Run(files); });
        } catch (const std::system_error&) {
            // No thread to be had: every reader parses for itself.
        }
    }

    void Wait() {
        // Taking the result leaves the future invalid, so a second Wait or Stop skips this.
        if (_worker.valid()) _worker.get();
    }

    void Stop() {
        // Set before the join: the worker sees it before its next file, so the wait lasts for one
        // file at most. Clearing comes after the join, when nothing can be added any more.
        _stop = true;
        if (_worker.valid()) _worker.get();
        std::lock_guard lock(_mutex);
        _parsed.clear();
    }

    std::optional<nlohmann::ordered_json> Take(std::string_view text) {
        std::lock_guard lock(_mutex);
        if (_parsed.empty()) return std::nullopt;
        // The hash only narrows the search; comparing the full text decides, so a collision cannot
        // return another file's document.
        auto [first, last] = _parsed.equal_range(std::hash<std::string_view>{}(text));
        for (auto it = first; it != last; ++it)
            if (it->second.text == text) {
                // The document is moved out and its entry erased, so each parse serves one reader.
                // Two files with equal text make two entries and serve two.
                std::optional<nlohmann::ordered_json> doc{std::move(it->second.doc)};
                _parsed.erase(it);
                return doc;
            }
        return std::nullopt;
    }

private:
    void Run(const std::vector<std::filesystem::path>& files) {
        for (const std::filesystem::path& file : files) {
            if (_stop) return;
            std::ifstream in(file, std::ios::binary);
            if (!in) continue;
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) continue;
            // The same checks and parse a reader makes; what fails is left for the reader to report.
            if (!CheckJsonLimits(text).empty()) continue;
            nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
            if (doc.is_discarded()) continue;
            // Computed while the text is still intact, before it is moved into the entry.
            const size_t key = std::hash<std::string_view>{}(text);
            // Locked for the insertion alone, so Take is not held up by reading or parsing.
            std::lock_guard lock(_mutex);
            _parsed.emplace(key, Parsed{std::move(text), std::move(doc)});
        }
    }

    std::mutex _mutex;
    std::unordered_multimap<size_t, Parsed> _parsed;
    std::atomic<bool> _stop{false};
    std::future<void> _worker;
};

Prefetcher& Instance() {
    static Prefetcher prefetcher;
    return prefetcher;
}

}  // namespace

void JsonPrefetch::Start(std::vector<std::filesystem::path> files) {
    Instance().Start(std::move(files));
}

std::optional<nlohmann::ordered_json> JsonPrefetch::Take(std::string_view text) {
    return Instance().Take(text);
}

void JsonPrefetch::Wait() {
    Instance().Wait();
}

void JsonPrefetch::Stop() {
    Instance().Stop();
}

}  // namespace Engine
