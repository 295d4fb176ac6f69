#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/input/PointerEventData.h"

namespace Engine {

class Collider;

// Pointer hooks on colliders, as the engine sends them to scene objects: a press on a collider
// (a ray from the main camera through the pointer) sends OnPointerDown to the components of
// the collider's object; the release sends OnPointerUp to the same object wherever it happens,
// and OnPointerClick when the pointer is released over the collider it was pressed on.
// Created by the first enabled collider; runs in the Input phase.
class ColliderPointerModule final : public WorldModule, public ISystem {
public:
    explicit ColliderPointerModule(World& world);
    ~ColliderPointerModule() override;
    void Tick(SystemPhase phase) override;

private:
    Collider* ColliderUnderPointer(Vector2 position) const;
    void Send(GameObject& target, void (*hook)(Component&, const PointerEventData&));

    World& _world;
    Ref<Collider> _pressed;
    PointerEventData _data;
    std::vector<Ref<Component>> _receivers;  // reused, so dispatch allocates nothing once warm
};

}  // namespace Engine
