#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/Component.h"

namespace OrvixSDK {

// Moves work from other threads onto the frame loop.
class IMainThreadDispatcher {
public:
    virtual ~IMainThreadDispatcher() = default;
    // Thread-safe; the action runs in a later frame's Update, on the main thread, in order.
    virtual void Enqueue(std::function<void()> action) = 0;
};

class MainThreadDispatcher final : public Engine::Component, public IMainThreadDispatcher {
public:
    void Enqueue(std::function<void()> action) override;
    size_t PendingCount() const;

protected:
    // Runs what was queued before this frame's drain began; work queued by an action waits for
    // the next frame. Nothing is allocated once both buffers have grown.
    void Update() override;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;    // guarded by _mutex
    std::vector<std::function<void()>> _running;  // main thread only
    std::atomic<bool> _hasWork{false};
};

}  // namespace OrvixSDK
