/*
 * Puts a toy into the hand and lets it go again, with physics switched off in between. The toy is
 * stored as a component and cast back to IHandHeldItem on each access, so a destroyed one reads as
 * null.
 */
#include "game/trading/Hand.h"

namespace Game {

IHandHeldItem* Hand::CurrentItemInHand() const {
    return dynamic_cast<IHandHeldItem*>(_currentItemInHand.Get());
}

void Hand::PickUpItemInHand(IHandHeldItem& item) {
    SetTrigger(kPlaceItemTrigger);
    auto* component = dynamic_cast<Engine::Component*>(&item);
    _currentItemInHand = component;
    item.SetIsKinematic(true);
    if (component) {
        Engine::Transform* t = component->GetTransform();
        if (Engine::Transform* spawn = _spawnItemPos.Get()) t->SetPosition(spawn->Position());
        t->SetParent(GetTransform());
    }
    item.RaisePickUpItem();
}

void Hand::DropItemFromHand(const std::function<void()>& onDone) {
    IHandHeldItem* item = CurrentItemInHand();
    // With no toy in the hand, onDone is not called either, so callers cannot count on it running.
    if (!item) return;
    item->SetIsKinematic(false);
    if (onDone) onDone();
    // onDone may have destroyed the toy.
    if (IHandHeldItem* still = CurrentItemInHand()) still->RaiseDropItem();
}

void Hand::SetTrigger(const char* name) {
    if (Engine::Animator* animator = _animator.Get()) animator->SetTrigger(name);
}

}  // namespace Game
