#pragma once

#include <cstdint>
#include <functional>

namespace Engine {
class World;
}

namespace Platform {

// Runs the world without a window or real time: every frame advances one frame of the
// target frame rate (60 Hz when none is set) as fast as the CPU allows, so a minute of play
// takes a fraction of a second and every run with the same seed is the same.
class HeadlessBackend {
public:
    // Paces frames to the wall clock (one frame per frame time, waiting when ahead) instead of
    // running them as fast as the CPU allows; the game still sees the same fixed frame time.
    void SetRealtime(bool realtime) { _realtime = realtime; }

    // Steps until maxFrames have run, the application asks to quit or done() answers true,
    // then sends the quit notification. Returns the number of frames run.
    int64_t Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done = {});
    static float FrameTime();

private:
    bool _realtime = false;
};

}  // namespace Platform
