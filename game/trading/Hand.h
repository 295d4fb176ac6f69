#pragma once

#include <functional>

#include "game/trading/IHandHeldItem.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"

namespace Game {

// One animated hand over the table: plays its gestures through the animator and holds the toy
// it carries at its item spawn point.
class Hand : public Engine::Component {
public:
    static constexpr const char* kPressButtonTrigger = "PressButton";
    static constexpr const char* kCollectTrigger = "Collect";
    static constexpr const char* kIdleTrigger = "Idle";
    static constexpr const char* kPlaceItemTrigger = "PlaceItem";

    // ---- scene wiring ----
    Engine::Animator* GetAnimator() const { return _animator.Get(); }
    void SetAnimator(Engine::Animator* animator) { _animator = animator; }
    Engine::Transform* SpawnItemPos() const { return _spawnItemPos.Get(); }
    void SetSpawnItemPos(Engine::Transform* point) { _spawnItemPos = point; }

    // The toy taken last, or null when none was taken or it is gone.
    IHandHeldItem* CurrentItemInHand() const;

    void PressButton() { SetTrigger(kPressButtonTrigger); }
    void CollectItems() { SetTrigger(kCollectTrigger); }
    void Idle() { SetTrigger(kIdleTrigger); }

    // Plays "PlaceItem", remembers the toy, makes it kinematic, puts it at the spawn point as a
    // child of the hand and raises its picked-up notification. The toy must be a component.
    void PickUpItemInHand(IHandHeldItem& item);
    // When a toy is held: makes it dynamic again, calls onDone when given, raises the toy's
    // dropped notification. The toy stays a child of the hand unless onDone moves it.
    void DropItemFromHand(const std::function<void()>& onDone = {});

private:
    void SetTrigger(const char* name);

    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Transform> _spawnItemPos;
    Engine::Ref<Engine::Component> _currentItemInHand;
};

}  // namespace Game
