/*
 * RunRoutine finds or creates the shared runner and starts RunAndDispose on it, which awaits the
 * caller's routine before it takes the runner down.
 */
#include "game/ui/TemporaryRoutineRunner.h"

namespace Game::ServiceTools {

void TemporaryRoutineRunner::RunRoutine(Engine::Routine routine) {
    TemporaryRoutineRunner* runner = _runner.Get().Get();
    // A runner already being destroyed counts as missing and is replaced.
    if (!runner || runner->GetGameObject()->IsDestroying()) {
        Engine::World* world = Engine::World::CurrentOrNull();
        if (!world) return;
        Engine::GameObject* go = world->CreateGameObject("TemporaryRoutineRunner");
        world->DontDestroyOnLoad(go);
        runner = go->AddComponent<TemporaryRoutineRunner>();
        _runner = Engine::Ref<TemporaryRoutineRunner>(runner);
    }
    runner->StartRoutine(runner->RunAndDispose(std::move(routine)));
}

Engine::Routine TemporaryRoutineRunner::RunAndDispose(Engine::Routine routine) {
    co_await std::move(routine);
    // A newer runner may have taken this one's place; its reference must stay.
    if (_runner.Get().Get() == this) _runner = Engine::Ref<TemporaryRoutineRunner>();
    GetWorld().Destroy(GetGameObject());
}

}  // namespace Game::ServiceTools
