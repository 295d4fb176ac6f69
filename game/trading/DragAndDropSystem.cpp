/*
 * Runs one drag at a time from mouse button 0, polled on each update. A press raycasts for a toy
 * and may start the drag, later updates move the connect point over the touch plane, and the
 * release ends the drag and raises the static event. _hasItem can still be true when the toy
 * behind _currentDragItem is gone, so both are checked.
 */
#include "game/trading/DragAndDropSystem.h"

#include "platform/input/Input.h"

namespace Game {

void DragAndDropSystem::Update() {
    if (!_isCanMoveObjects) return;
    if (Engine::Input::GetMouseButtonDown(0))
        TryPickItem();
    else if (Engine::Input::GetMouseButtonUp(0))
        DropItem();
    // Also runs in the update of the press, so a toy just picked up goes from the hit point to the
    // touch plane at once.
    MoveItem();
    if (Engine::Input::GetMouseButton(0) && _hasItem)
        if (Item* item = _currentDragItem.Get()) item->SetIsItemOverScrollBar(false);
}

void DragAndDropSystem::TryPickItem() {
    _currentItemRaycastData = RaycastObjectManager::RaycastFindItem();
    Item* item = _currentItemRaycastData.Item.Get();
    if (!_currentItemRaycastData.IsItem || !item) return;
    if (!item->IsMovable()) {
        if (item->IsCanCollectItem())
            item->CollectItem();
        else
            item->Shake();
        return;
    }
    // The connect point moves to the touched spot before the toy is fixed to it, so the joint
    // forms there.
    MoveConnectPoint(_currentItemRaycastData.HitPoint);
    if (Engine::Transform* side = _playerSide.Get()) item->GetTransform()->SetParent(side);
    item->PickUp();
    if (_isMoveItemWithSpringJoint)
        if (Engine::Rigidbody* point = _jointItemConnectPoint.Get())
            item->FixItemWithSpringJoint(point, kJointSpringForce);
    _currentDragItem = item;
    _hasItem = true;
}

void DragAndDropSystem::DropItem() {
    if (!_hasItem) return;
    // Cleared before Drop and the event, so a listener that asks HasItem already gets false.
    _hasItem = false;
    Item* item = _currentDragItem.Get();
    _currentDragItem = nullptr;
    // The fixed joint stays on the toy.
    if (!item) return;
    item->Drop();
    OnPlayerDropItem().Invoke(*item);
}

void DragAndDropSystem::MoveItem() {
    if (!_hasItem) return;
    if (!_currentDragItem.Get()) {
        // The toy went away under the finger (collected, destroyed): nothing is carried.
        _hasItem = false;
        return;
    }
    const Engine::Vector3 hit = RaycastObjectManager::RaycastOnTouchPlane();
    // A hit at almost zero counts as a miss. The limit is a squared length, so 1e-10 means within
    // 0.00001 of the origin.
    if (hit.SqrMagnitude() < kZeroHitSqrMagnitude) return;
    MoveConnectPoint(hit);
}

void DragAndDropSystem::MoveConnectPoint(Engine::Vector3 position) {
    Engine::Rigidbody* point = _jointItemConnectPoint.Get();
    if (!point) return;
    point->GetTransform()->SetPosition(position);
}

}  // namespace Game
