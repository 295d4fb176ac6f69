#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace OrvixSDK {

// Runs SDK routines on the persistent SDK object.
class ITimedRoutineRunner {
public:
    virtual ~ITimedRoutineRunner() = default;
    virtual Engine::RoutineHandle Run(Engine::Routine routine) = 0;
    // Calls the action after that many seconds of game time.
    virtual Engine::RoutineHandle Run(float delaySeconds, std::function<void()> action) = 0;
    virtual void Stop(Engine::RoutineHandle handle) = 0;
};

// The runner as a component of the SDK's object: its routines stop with it.
class TimedRoutineRunner final : public Engine::Component, public ITimedRoutineRunner {
public:
    Engine::RoutineHandle Run(Engine::Routine routine) override { return StartRoutine(std::move(routine)); }
    Engine::RoutineHandle Run(float delaySeconds, std::function<void()> action) override {
        return StartRoutine(Delayed(delaySeconds, std::move(action)));
    }
    void Stop(Engine::RoutineHandle handle) override { StopRoutine(handle); }

private:
    static Engine::Routine Delayed(float delaySeconds, std::function<void()> action);
};

}  // namespace OrvixSDK
