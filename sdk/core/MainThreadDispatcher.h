#pragma once

#include <atomic>
#include <functional>
#include <memory>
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

// The queue behind a dispatcher, shared with whoever posts to it: a producer that outlives the
// frame loop (a thread still running while the world is torn down) holds the queue, not the
// component, so its late posts are dropped instead of landing in freed memory.
class MainThreadQueue final : public IMainThreadDispatcher {
public:
    void Enqueue(std::function<void()> action) override;
    size_t PendingCount() const;
    // Main thread: runs what was queued before this drain began; work queued by an action waits
    // for the next drain. Nothing is allocated once both buffers have grown.
    void Drain();
    // No drain will come: pending and later actions are released without running.
    void Close();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;    // guarded by _mutex
    std::vector<std::function<void()>> _running;  // main thread only
    bool _closed = false;                         // guarded by _mutex
    std::atomic<bool> _hasWork{false};
};

// The dispatcher as a component: runs the queued actions on the main thread each frame.
class MainThreadDispatcher final : public Engine::Component, public IMainThreadDispatcher {
public:
    void Enqueue(std::function<void()> action) override { _queue->Enqueue(std::move(action)); }
    size_t PendingCount() const { return _queue->PendingCount(); }
    // What producers on other threads should keep (see MainThreadQueue).
    const std::shared_ptr<MainThreadQueue>& Queue() const { return _queue; }

protected:
    void Update() override { _queue->Drain(); }
    void OnDestroy() override { _queue->Close(); }

private:
    std::shared_ptr<MainThreadQueue> _queue = std::make_shared<MainThreadQueue>();
};

}  // namespace OrvixSDK
