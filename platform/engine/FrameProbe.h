#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <typeinfo>

namespace Engine {

// What the frame loop is doing, readable from any thread. The main thread publishes a heartbeat
// once per frame and, as it goes, the phase and the component (or routine owner) it is running;
// a watchdog on another thread reads them to tell a stalled main thread, and where it stalled.
// The heartbeat is one release store a frame; the phase records are relaxed (plain) stores.
class FrameProbe {
public:
    // Frame start: the main thread answers every probe taken before this.
    // One store: the frame number is the heartbeat.
    static void Beat(int64_t frame) { s_heartbeat.store(frame, std::memory_order_release); }
    // The phase (a static text) and the component type running in it (null: the engine itself).
    static void Enter(const char* phase, const std::type_info* running = nullptr) {
        s_phase.store(phase, std::memory_order_relaxed);
        s_running.store(running, std::memory_order_relaxed);
    }

    // The frame that began last; 0 before the first.
    static int64_t Heartbeat() { return s_heartbeat.load(std::memory_order_acquire); }
    static const char* Phase() { return s_phase.load(std::memory_order_relaxed); }
    static const std::type_info* Running() { return s_running.load(std::memory_order_relaxed); }

    // The thread that runs the frame loop (the one that created the world last). Before any
    // world exists every thread counts as the main thread.
    static void SetMainThread() { s_mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    static bool IsMainThread() {
        const std::thread::id main = s_mainThread.load(std::memory_order_relaxed);
        return main == std::thread::id{} || main == std::this_thread::get_id();
    }

private:
    inline static std::atomic<int64_t> s_heartbeat{0};
    inline static std::atomic<const char*> s_phase{"Load"};
    inline static std::atomic<const std::type_info*> s_running{nullptr};
    inline static std::atomic<std::thread::id> s_mainThread{};
};

}  // namespace Engine
