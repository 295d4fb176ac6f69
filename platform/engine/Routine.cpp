#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
    // A nested routine hands the exception to the routine awaiting it; a started (root)
    // routine logs it and ends, so one failing routine never takes the frame loop down.
    if (parent) {
        exception = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an exception");
    }
}

namespace detail {
void BeginWait(RoutineState& s, WaitKind kind, double until) {
    s.kind = kind;
    s.until = until;
    s.stamp = kind == WaitKind::NextFixedStep ? Time::FixedStepCount() : Time::FrameCount();
}
}  // namespace detail

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(*h.promise().state, WaitKind::Seconds, Time::Mutable().time + seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(*h.promise().state, WaitKind::RealSeconds, Time::RealtimeSinceStartup() + seconds);
}

}  // namespace Engine
