/*
 * Turns presses and releases of mouse button 0 into pointer hooks on scene colliders. Tick casts a
 * ray on a press, remembers the collider it hit, and on release sends to that collider's object,
 * casting again to decide on a click.
 */
#include "platform/physics/ColliderPointerModule.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace Engine {

ColliderPointerModule::ColliderPointerModule(World& world) : _world(world) {
    _world.AddSystem(SystemPhase::Input, this);
}

// The world was given a raw pointer to this system, so it must be removed before the module goes
// away.
ColliderPointerModule::~ColliderPointerModule() {
    _world.RemoveSystem(this);
}

Collider* ColliderPointerModule::ColliderUnderPointer(Vector2 position) const {
    Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    RaycastHit hit;
    Ray ray = camera->ScreenPointToRay(Vector3(position));
    if (!Physics::Raycast(ray, camera->FarClipPlane(), Physics::kDefaultRaycastLayers, hit)) return nullptr;
    return hit.collider;
}

void ColliderPointerModule::Send(GameObject& target, void (*hook)(Component&, const PointerEventData&)) {
    // Hooks may destroy or disable anything: take handles first, then call the live ones.
    _receivers.clear();
    for (const auto& c : target.Components())
        if (!c->IsDestroying()) _receivers.emplace_back(c.get());
    // A component destroyed by an earlier hook reads as null here and is skipped; one added by a
    // hook misses this event.
    for (const Ref<Component>& ref : _receivers)
        if (Component* c = ref.Get()) hook(*c, _data);
}

void ColliderPointerModule::Tick(SystemPhase) {
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    // The position is stored only on ticks with a press or release, so a press at x = 100 released
    // at x = 130 reports a delta of 30.
    if (!down && !up) return;
    Vector2 position = Vector2(Input::MousePosition());
    _data.delta = position - _data.position;
    _data.position = position;

    // The press is handled before the release, so both in one tick still give down, up and click
    // in order.
    if (down) {
        _pressed = ColliderUnderPointer(position);
        _data.pressPosition = position;
        _data.eligibleForClick = static_cast<bool>(_pressed);
        _data.pointerPress = _pressed ? _pressed->GetGameObject() : nullptr;
        if (Collider* c = _pressed.Get()) Send(*c->GetGameObject(), &ComponentHooks::PointerDown);
    }
    if (up) {
        Collider* pressed = _pressed.Get();
        _pressed = nullptr;
        if (!pressed) return;
        // PointerUp hooks may destroy the collider; reading it back through the handle then gives
        // null and no click is sent.
        Ref<Collider> keep = pressed;
        Send(*pressed->GetGameObject(), &ComponentHooks::PointerUp);
        pressed = keep.Get();
        if (pressed && ColliderUnderPointer(position) == pressed) {
            _data.clickCount = 1;
            Send(*pressed->GetGameObject(), &ComponentHooks::PointerClick);
        }
        _data.eligibleForClick = false;
    }
}

}  // namespace Engine
