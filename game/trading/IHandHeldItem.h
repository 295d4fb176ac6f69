#pragma once

namespace Engine {
class Transform;
}

namespace Game {

// What a hand does with a toy it carries or sweeps up. The toy's component implements it; the
// hand reaches the toy's transform through that component (implementers are scene components,
// so the hand can hold them by a weak reference and skip a toy that was destroyed).
class IHandHeldItem {
public:
    virtual ~IHandHeldItem() = default;

    // Every rigid body of the toy kinematic (true) or dynamic (false).
    virtual void SetIsKinematic(bool isKinematic) = 0;
    // Raise the toy's picked-up / dropped notifications (OnPickUpItem, OnDropItem).
    virtual void RaisePickUpItem() = 0;
    virtual void RaiseDropItem() = 0;
    // Make the toy kinematic and a child of the given hand.
    virtual void SetIsDraggedByHand(Engine::Transform* hand) = 0;
    // Shrink the toy away, once.
    virtual void CollectItem() = 0;
};

}  // namespace Game
