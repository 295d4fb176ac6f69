/*
 * Wraps a delayed call in a coroutine that owns its copy of the function.
 */
#include "game/foundation/DelayHelper.h"

namespace Game {
namespace {
Engine::Routine Delayed(std::function<void()> func, float delay) {
    co_await Engine::Seconds{delay};
    if (func) func();
}
}  // namespace

Engine::RoutineHandle DelayHelper::DelayCall(Engine::Component* attachTo, std::function<void()> func,
                                             float delay) {
    // Without a component nothing is scheduled and func never runs.
    if (!attachTo) return {};
    return attachTo->StartRoutine(Delayed(std::move(func), delay));
}

}  // namespace Game
