#pragma once

#include <functional>

#include "platform/engine/Engine.h"

namespace Game {

class DelayHelper {
public:
    // Calls func after delay seconds of game time, on a routine of attachTo: if that component
    // is disabled or destroyed first, the call never happens.
    static Engine::RoutineHandle DelayCall(Engine::Component* attachTo, std::function<void()> func,
                                           float delay);
};

}  // namespace Game
