#pragma once

#include "platform/engine/Engine.h"

namespace Game::ServiceTools {

// Runs timed routines for code that is not a scene component: on a shared runner object,
// created when missing and destroyed (and forgotten) when a routine run this way ends.
class TemporaryRoutineRunner : public Engine::Component {
public:
    static void RunRoutine(Engine::Routine routine);
    static TemporaryRoutineRunner* Current() { return _runner.Get().Get(); }

private:
    Engine::Routine RunAndDispose(Engine::Routine routine);
    inline static Engine::Static<Engine::Ref<TemporaryRoutineRunner>> _runner{};
};

}  // namespace Game::ServiceTools
