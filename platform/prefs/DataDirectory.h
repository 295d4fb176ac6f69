#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// The folder that keeps the player's saved data. Probe() finds out at start-up whether saving
// there can work at all, so that a folder that cannot be written (read-only, full, not a folder)
// is reported once, clearly, instead of by every save of the run.
class DataDirectory {
public:
    struct ProbeResult {
        bool writable = false;
        std::string why;  // what failed, when not writable ("cannot create ...: Not a directory")
    };

    // Creates the folder if needed, then writes a block to a small probe file in it (not synced:
    // the file system's own check of room and quota at the write decides) and removes it.
    // Leaves nothing behind (the folder it created stays: the first save would create it anyway).
    static ProbeResult Probe(const std::filesystem::path& directory);

    static constexpr const char* kProbeFileName = ".write-probe";
};

}  // namespace Engine
