#include "platform/input/Keyboard.h"

namespace Engine {

KeyboardModule::KeyboardModule(World& world) : _world(world) { _world.AddSystem(SystemPhase::FrameStart, this); }

KeyboardModule::~KeyboardModule() { _world.RemoveSystem(this); }

void KeyboardModule::Tick(SystemPhase) {
    // One press per frame: two presses queued in one frame read as down in two frames.
    for (size_t i = 0; i < _queued.size(); ++i) {
        _down[i] = _queued[i] > 0;
        if (_queued[i] > 0) --_queued[i];
    }
}

bool Keyboard::GetKeyDown(KeyCode key) {
    World* world = World::CurrentOrNull();
    return world && world->Module<KeyboardModule>().DownThisFrame(key);
}

void KeyboardFeed::KeyDown(KeyCode key) {
    if (World* world = World::CurrentOrNull()) world->Module<KeyboardModule>().Press(key);
}

}  // namespace Engine
