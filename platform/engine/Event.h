#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Move-only token of one subscription; Reset() (or destruction) unsubscribes. Safe to keep
// after the event itself is gone.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}
    Subscription(Subscription&& o) noexcept : _core(std::move(o._core)), _id(o._id) { o._id = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _core = std::move(o._core);
            _id = o._id;
            o._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (_id == 0) return;
        if (auto core = _core.lock()) core->Remove(_id);
        _core.reset();
        _id = 0;
    }
    bool IsActive() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> _core;
    uint64_t _id = 0;
};

// A multicast callback. Invoke calls the handlers in subscription order. Handlers may
// subscribe or unsubscribe during a call: a handler added during a call first runs on the
// next Invoke, a handler removed during a call is not called any more. Invoking allocates
// nothing.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler fn) {
        uint64_t id = ++_core->nextId;
        _core->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(fn), true}));
        return Subscription(_core, id);
    }
    // For handlers that live as long as the event (static wiring in builders): no token.
    void SubscribeForever(Handler fn) {
        uint64_t id = ++_core->nextId;
        _core->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(fn), true}));
    }

    void Invoke(Args... args) const {
        std::shared_ptr<Core> core = _core;  // keeps the handlers alive if the owner dies in a call
        ++core->depth;
        const size_t n = core->entries.size();
        for (size_t i = 0; i < n; ++i) {
            Entry* e = core->entries[i].get();
            if (e->alive) e->fn(args...);
        }
        if (--core->depth == 0 && core->dirty) core->Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() {
        for (auto& e : _core->entries) e->alive = false;
        _core->dirty = true;
        if (_core->depth == 0) _core->Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : _core->entries) n += e->alive ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        uint64_t id;
        Handler fn;
        bool alive;
    };
    struct Core final : detail::EventCore {
        std::vector<std::unique_ptr<Entry>> entries;
        uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void Remove(uint64_t id) override {
            for (auto& e : entries)
                if (e->id == id) e->alive = false;
            dirty = true;
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> _core;
};

}  // namespace Engine
