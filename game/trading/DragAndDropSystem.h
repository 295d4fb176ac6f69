#pragma once

#include "game/trading/Item.h"
#include "game/trading/RaycastObjectManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace Game {

// Drags toys that are already in the scene and still movable: a press on one carries it under
// the finger on the touch plane (through a connect point it is fixed to), a release drops it.
// A press on a placed toy shakes it, or collects it once it can be collected.
class DragAndDropSystem : public Engine::Component {
public:
    static constexpr float kJointSpringForce = 0;
    static constexpr float kZeroHitSqrMagnitude = 0.0000000001f;

    // Raised with the toy each time a carried toy is released.
    static Engine::Event<Item&>& OnPlayerDropItem() { return _onPlayerDropItem.Get(); }

    bool IsMoveItemWithSpringJoint() const { return _isMoveItemWithSpringJoint; }
    void SetIsMoveItemWithSpringJoint(bool value) { _isMoveItemWithSpringJoint = value; }
    // Parent of a carried toy.
    Engine::Transform* PlayerSide() const { return _playerSide.Get(); }
    void SetPlayerSide(Engine::Transform* t) { _playerSide = t; }
    // The body that follows the finger; a carried toy is fixed to it.
    Engine::Rigidbody* JointItemConnectPoint() const { return _jointItemConnectPoint.Get(); }
    void SetJointItemConnectPoint(Engine::Rigidbody* body) { _jointItemConnectPoint = body; }
    bool IsCanMoveObjects() const { return _isCanMoveObjects; }
    void SetIsCanMoveObjects(bool value) { _isCanMoveObjects = value; }

    bool HasItem() const { return _hasItem; }
    Item* CurrentDragItem() const { return _currentDragItem.Get(); }

protected:
    void Update() override;

private:
    void TryPickItem();
    void DropItem();
    void MoveItem();
    void MoveConnectPoint(Engine::Vector3 position);

    bool _isMoveItemWithSpringJoint = true;
    Engine::Ref<Engine::Transform> _playerSide;
    Engine::Ref<Engine::Rigidbody> _jointItemConnectPoint;
    Engine::Ref<Item> _currentDragItem;
    bool _hasItem = false;
    bool _isCanMoveObjects = true;
    RaycastHitItemData _currentItemRaycastData;

    inline static Engine::Static<Engine::Event<Item&>> _onPlayerDropItem{};
};

}  // namespace Game
