/*
 * Casts rays from the pointer into the 3D scene to press table buttons, find toys and locate a
 * point on the touch plane. Start stores the camera and event system in statics that the queries
 * share, so a later manager's Start replaces them for everyone. Each query gets its ray from
 * PointerRay and gives up when there is no camera.
 */
#include "game/trading/RaycastObjectManager.h"

#include "game/trading/ButtonForPress.h"
#include "game/trading/Item.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Graphic.h"

namespace Game {

namespace {

// The toy on the object or its nearest ancestor with one.
Item* ItemAbove(Engine::Transform* t) {
    for (; t; t = t->Parent())
        if (Item* item = t->GetGameObject()->GetComponent<Item>()) return item;
    return nullptr;
}

}  // namespace

void RaycastObjectManager::Start() {
    _camera = Engine::Ref<Engine::Camera>(_levelCamera.Get());
    _eventSystem = Engine::Ref<Engine::EventSystem>(Engine::EventSystem::Current());
}

void RaycastObjectManager::Update() {
    if (Engine::Input::GetButtonDown("Fire1")) RaycastButtons();
}

void RaycastObjectManager::RaycastButtons() {
    if (!_isActive) return;
    Engine::Ray ray;
    if (!PointerRay(ray)) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, kButtonRayLength, Engine::LayerMask::GetMask({kButtonLayer}), hit))
        return;
    if (!hit.collider) return;
    ButtonForPress* button = hit.collider->GetGameObject()->GetComponent<ButtonForPress>();
    // The ray can also hit a button that is not the player's; such a hit is ignored.
    if (button && button->IsPlayerButton()) button->PressButton();
}

bool RaycastObjectManager::PointerRay(Engine::Ray& ray) {
    Engine::Camera* camera = RayCamera();
    if (!camera) return false;
    ray = camera->ScreenPointToRay(Engine::Input::MousePosition());
    return true;
}

RaycastHitItemData RaycastObjectManager::RaycastFindItem() {
    RaycastHitItemData data;
    Engine::Ray ray;
    if (!PointerRay(ray)) return data;
    Engine::RaycastHit hit;
    const int mask = Engine::LayerMask::GetMask({Item::kPlayerItemLayer, Item::kBotItemLayer});
    if (!Engine::Physics::Raycast(ray, kItemRayLength, mask, hit) || !hit.collider) return data;
    // Tested before MarkIsPlayerItem below, so a click on the interface leaves the toy behind it
    // unchanged.
    if (IsClickOnUI()) return data;
    // The collider hit may sit on a child part of the toy, so the search goes up through the
    // parents.
    Item* item = ItemAbove(hit.collider->GetTransform());
    if (!item) return data;
    item->MarkIsPlayerItem(true);
    data.IsItem = true;
    data.Item = item;
    data.HitPoint = hit.point;
    return data;
}

Engine::Vector3 RaycastObjectManager::RaycastOnTouchPlane() {
    Engine::Ray ray;
    if (!PointerRay(ray)) return Engine::Vector3::Zero();
    Engine::RaycastHit hit;
    const int mask = Engine::LayerMask::GetMask({kTouchPlaneLayer});
    // Collide lets the ray hit trigger colliders too, so the touch plane may be a trigger.
    if (!Engine::Physics::Raycast(ray, kTouchPlaneRayLength, mask, hit,
                                  Engine::QueryTriggerInteraction::Collide))
        return Engine::Vector3::Zero();
    return hit.point;
}

bool RaycastObjectManager::IsClickOnUI() {
    Engine::EventSystem* events = RayEventSystem();
    // Covers a call made before any manager has stored an event system.
    if (!events) events = Engine::EventSystem::Current();
    if (!events || !events->IsPointerOverGameObject()) return false;
    Engine::GameObject* selected = events->CurrentSelectedGameObject();
    return selected && selected->GetComponent<Engine::CanvasRenderer>() != nullptr;
}

}  // namespace Game
