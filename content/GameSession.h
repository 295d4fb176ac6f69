#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Content {

// One run of the game from process start to quit: the saved data in a folder, the SDK's module
// registration, the start scene, an optional scripted session, the headless frame loop. The
// app runs one; end-to-end tests run several on the same folder, as a player relaunches.
struct SessionOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;  // empty: the shipped content folder
    std::optional<uint32_t> seed;
    std::optional<std::vector<nlohmann::json>> script;  // ends the run when it has played
    std::vector<std::string> knobs;                     // "name=value"
    int64_t maxFrames = 600;
    bool realtime = false;  // pace frames to the wall clock
    // The built-in player trades on its own; with autoplayLevels > 0 the run ends once that
    // many levels have ended.
    std::function<void()> onFrame;  // called after every frame (measurements)
    bool autoplay = false;
    int32_t autoplayLevels = 0;
};

struct SessionResult {
    int64_t frames = 0;
    double gameSeconds = 0;
    size_t objects = 0;
    std::optional<std::string> autoplaySummary;  // what the built-in player did, when it played
};

SessionResult RunSession(SessionOptions options);

// The shipped content folder (assets/ and the SDK's assets/sdk/).
std::filesystem::path ContentDirectory();

}  // namespace Content
