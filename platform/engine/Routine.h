#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Component;

// What a suspended routine is waiting for.
enum class WaitKind : uint8_t { None, NextFrame, NextFixedStep, Seconds, RealSeconds, Until };

// Shared by a root routine and every routine it awaits: which frame to resume next and when.
struct RoutineState {
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitKind kind = WaitKind::None;
    double until = 0;                 // Seconds / RealSeconds deadline
    int64_t stamp = 0;                // frame or fixed step in which the wait began
    std::function<bool()> condition;  // Until: resume once true
    bool done = false;
};

// A timed routine: a C++20 coroutine that the world resumes when its wait is over. Start it
// with Component::StartRoutine; await another Routine to run it nested.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr exception;  // thrown by a nested routine, rethrown in its awaiter

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent) {
                    p.state->leaf = p.parent;
                    return p.parent;
                }
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    bool Valid() const { return static_cast<bool>(_h); }
    bool Done() const { return !_h || _h.done(); }
    Handle Release() { return std::exchange(_h, {}); }

    // Awaiting a routine runs it nested: it starts at once and the caller continues when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            auto& cp = child.promise();
            cp.state = parent.promise().state;
            cp.parent = parent;
            cp.state->leaf = child;
            return child;
        }
        // An exception that ended the nested routine continues in the awaiting one.
        void await_resume() const {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() && { return Awaiter{_h}; }

private:
    Handle _h;
};

namespace detail {
void BeginWait(RoutineState& s, WaitKind kind, double until = 0);
}

// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::BeginWait(*h.promise().state, WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::BeginWait(*h.promise().state, WaitKind::NextFixedStep);
    }
    void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time (stops while the time scale is 0).
struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits the given seconds of real time, whatever the time scale.
struct RealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds, checked once per frame; does not wait when it holds already.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        auto& s = *h.promise().state;
        s.condition = std::move(condition);
        detail::BeginWait(s, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

// Waits while the condition holds, checked once per frame.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h) {
        auto& s = *h.promise().state;
        s.condition = [c = std::move(condition)] { return !c(); };
        detail::BeginWait(s, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine, for StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Engine
