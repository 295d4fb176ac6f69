/*
 * Filters what stays in the trigger volume down to one owner's toys and pushes their rigid bodies,
 * keeping no state between steps.
 */
#include "game/trading/WallForceZone.h"

#include "game/trading/Item.h"
#include "platform/physics/Collider.h"

namespace Game {

void WallForceZone::OnTriggerStay(Engine::Collider& other) {
    Engine::GameObject* go = other.GetGameObject();
    if (!go) return;
    Item* item = go->GetComponent<Item>();
    if (!item || item->IsPlayerItem() != _isWallPlayer) return;
    if (Engine::Rigidbody* body = go->GetComponent<Engine::Rigidbody>())
        body->AddForce(_worldDirection * _forceToAdd, _forceMode);
}

}  // namespace Game
