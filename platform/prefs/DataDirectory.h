#pragma once

#include <filesystem>
#include <future>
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

    // A probe whose last step, the flush to the disk, runs on a thread of its own: the flush
    // waits for the disk (milliseconds, more on a busy one), which a launch need not wait for.
    class PendingProbe {
    public:
        PendingProbe() = default;
        explicit PendingProbe(ProbeResult done);
        explicit PendingProbe(std::future<ProbeResult> flushing) : _flushing(std::move(flushing)) {}

        // Whether Get() answers without waiting.
        bool Ready() const;
        // The answer, waiting for the flush if it is still running. Once only.
        ProbeResult Get();

    private:
        std::future<ProbeResult> _flushing;
    };

    // Creates the folder if needed, then writes, flushes and removes a small probe file in it.
    // Leaves nothing behind (the folder it created stays: the first save would create it anyway).
    static ProbeResult Probe(const std::filesystem::path& directory);
    // The same, returning once the probe file is written (what fails before that is answered at
    // once); the flush and the removal finish in the background.
    static PendingProbe StartProbe(const std::filesystem::path& directory);

    static constexpr const char* kProbeFileName = ".write-probe";
};

}  // namespace Engine
