#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// The table's placement zone, on a trigger volume: a toy whose root collider enters the zone is
// marked as inside it, and as outside once it leaves. Only colliders on an object that carries
// the toy's Item count, so the contacts of a toy's child colliders are ignored.
class ItemPlaceTrigger : public Engine::Component {
protected:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Game
