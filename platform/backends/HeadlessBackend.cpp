/*
 * Steps a world by a fixed frame time until a frame limit, a quit or the caller's test ends the
 * loop, then sends the quit notification.
 */
#include "platform/backends/HeadlessBackend.h"

#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"

namespace Platform {

float HeadlessBackend::FrameTime() {
    int fps = Engine::Application::TargetFrameRate();
    return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

int64_t HeadlessBackend::Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done) {
    const float dt = FrameTime();
    const auto frameDuration =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
    auto next = std::chrono::steady_clock::now();
    int64_t frames = 0;
    while (frames < maxFrames && !Engine::Application::IsQuitting() && !(done && done())) {
        world.Step(dt);
        ++frames;
        if (_realtime) {
            // The deadline moves on from the last deadline, not from the time now, so after a slow
            // frame the next waits are shorter and the run catches up.
            next += frameDuration;
            std::this_thread::sleep_until(next);
        }
    }
    world.SendApplicationQuit();
    return frames;
}

}  // namespace Platform
