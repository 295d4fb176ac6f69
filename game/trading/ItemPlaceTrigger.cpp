/*
 * Flags a toy as in the table zone from the time its collider enters this trigger until it leaves;
 * Item::Drop and WeightRoutine depend on that flag.
 */
#include "game/trading/ItemPlaceTrigger.h"

#include "game/trading/Item.h"
#include "platform/physics/Collider.h"

namespace Game {

void ItemPlaceTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (Item* item = other.GetComponent<Item>()) item->SetIsInTableZone(true);
}

void ItemPlaceTrigger::OnTriggerExit(Engine::Collider& other) {
    if (Item* item = other.GetComponent<Item>()) item->SetIsInTableZone(false);
}

}  // namespace Game
