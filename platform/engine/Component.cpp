/*
 * Turns the enabled flag, the object's active state and destruction into Awake, OnEnable and
 * OnDisable calls. SetEnabled ends in RefreshActivation, which compares the wanted state with
 * _live and calls OnEnable or OnDisable only when they differ. Routines follow the same flag: they
 * start only while _live is set and are stopped when it clears.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return _gameObject->GetTransform();
}
World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    RefreshActivation();
}

void Component::RefreshActivation() {
    if (_deferActivation || !_gameObject) return;
    World& world = GetWorld();
    // What is going at the end of the frame does not wake: an object destroyed while inactive,
    // then shown with its parent in the same frame, would otherwise build itself up only to go.
    const bool going = IsBeingDestroyed();
    if (_gameObject->ActiveInHierarchy() && !_awoken && !going) {
        // Set before the call, so that a refresh triggered from inside Awake does not run Awake a
        // second time.
        _awoken = true;
        Awake();
    }
    // Reads the flags again after Awake, which may have disabled the component or its object;
    // OnEnable is then skipped.
    bool wantLive = _enabled && _gameObject->ActiveInHierarchy() && !going && _awoken;
    if (wantLive && !_live) {
        // Set before OnEnable, because StartRoutine refuses a component that is not live.
        _live = true;
        world.Register(*this);
        OnEnable();
    } else if (!wantLive && _live) {
        // Cleared first, so that OnDisable cannot start a routine after the others were stopped.
        _live = false;
        world.Unregister(*this);
        StopAllRoutines();
        OnDisable();
    }
}

bool Component::IsBeingDestroyed() const {
    return _destroying || (_gameObject && _gameObject->IsDestroying());
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (IsBeingDestroyed()) {
        Debug::ProgrammerError("StartRoutine on " + TypeNameOf(typeid(*this)) + " '" + Name() +
                               "' after Destroy: the routine would never run. Start no new work from a "
                               "component once it or its object is destroyed (check IsBeingDestroyed(), "
                               "or unsubscribe the handler that got here in OnDestroy).");
        return {};
    }
    if (!_live) {
        Debug::LogWarning("Routine couldn't be started because the component '" + Name() +
                          "' is not active and enabled");
        return {};
    }
    return GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (_routineCount > 0) GetWorld().StopAllRoutines(*this);
}

}  // namespace Engine
