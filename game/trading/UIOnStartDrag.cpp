/*
 * Turns pointer input into a drag that runs as a small state machine on physics steps. Update only
 * latches presses and releases; FixedUpdate consumes them, starts a drag through StartDrag, and
 * then sends the running drag to one of three endings: back into the slot, dropped over the play
 * area, or dropped after being carried off it. _isDraggingItem and _itemToDrag hold the state
 * between steps, and every ending clears them before OnItemDroped is invoked. Two physics rays per
 * step decide where the toy is, while interface raycasts find the slot and the strip.
 */
#include "game/trading/UIOnStartDrag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/trading/Item.h"
#include "game/trading/RaycastObjectManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace Game {

namespace {

// The search starts at the hit object itself and climbs through its parents, so a collider on a
// child part still finds its toy; the nearest Item wins.
Item* ItemAbove(Engine::Transform* t) {
    for (; t; t = t->Parent())
        if (Item* item = t->GetGameObject()->GetComponent<Item>()) return item;
    return nullptr;
}

// Unfreezing sets the constraints to None rather than restoring earlier ones. A toy without a
// rigid body is left as it is.
void SetFrozen(Item& item, bool frozen) {
    if (Engine::Rigidbody* body = item.Body())
        body->SetConstraints(frozen ? Engine::RigidbodyConstraints::FreezeAll
                                    : Engine::RigidbodyConstraints::None);
}

// The scene rays look through the started level's camera: the menu scene's camera is also
// tagged as the main one and stays enabled behind the level, so the main camera alone could
// be the wrong viewpoint. Without a started level, the main camera.
bool MainCameraRay(Engine::Vector2 position, int layerMask, Engine::RaycastHit& hit) {
    Engine::Camera* camera = RaycastObjectManager::RayCamera();
    if (!camera) camera = Engine::Camera::Main();
    if (!camera) return false;
    const Engine::Ray ray = camera->ScreenPointToRay({position.x, position.y, 0});
    // Trigger colliders count as hits too, because of the Collide option.
    return Engine::Physics::Raycast(ray, UIOnStartDrag::kRayLength, layerMask, hit,
                                    Engine::QueryTriggerInteraction::Collide);
}

}  // namespace

void UIOnStartDrag::Start() {
    _eventSystem = Engine::EventSystem::Current();
    const Engine::Vector3 p = Engine::Input::MousePosition();
    // Seeds the last position, so that the first step measures real movement and not the distance
    // from the field's initial value.
    _oldMousePosition = {p.x, p.y};
}

void UIOnStartDrag::Update() {
    // A frame without a physics step: keep its press or release for the next step.
    if (_lastStepFrame == Engine::Time::FrameCount()) return;
    if (Engine::Input::GetMouseButtonDown(0)) _pendingDown = true;
    if (Engine::Input::GetMouseButtonUp(0)) _pendingUp = true;
}

// Leaves the hits in _results, which the next call overwrites. Clearing first matters when there
// is neither a raycaster nor an event system: the list is then empty instead of holding old hits.
void UIOnStartDrag::RaycastInterface(Engine::Vector2 position) {
    _results.clear();
    _pointerData.position = position;
    if (Engine::GraphicRaycaster* raycaster = _raycaster.Get())
        raycaster->Raycast(_pointerData, _results);
    else if (Engine::EventSystem* events = _eventSystem.Get())
        events->RaycastAll(_pointerData, _results);
}

void UIOnStartDrag::FixedUpdate() {
    const int64_t frame = Engine::Time::FrameCount();
    // Several physics steps can fall into one frame, and the button-down and button-up queries
    // stay true for that whole frame. Only the first step reads them, so one press is not handled
    // twice.
    const bool firstStepOfFrame = frame != _lastStepFrame;
    _lastStepFrame = frame;
    const bool pressed = _pendingDown || (firstStepOfFrame && Engine::Input::GetMouseButtonDown(0));
    const bool released = _pendingUp || (firstStepOfFrame && Engine::Input::GetMouseButtonUp(0));
    // Consumed before the mode check below, so a press made in the try-toys mode is not replayed
    // after it ends.
    _pendingDown = _pendingUp = false;
    const bool held = Engine::Input::GetMouseButton(0) && !released;

    GameManager* manager = GameManager::Instance();
    if (manager && manager->CurrentGameMode() == GameModeType::TRYTOYS) return;

    const Engine::Vector3 p3 = Engine::Input::MousePosition();
    const Engine::Vector2 position{p3.x, p3.y};
    const Engine::Vector2 movement = position - _oldMousePosition;
    // Movement is measured from step to step. A second step in the same frame sees the same
    // pointer position, so its movement is zero and cannot start a drag.
    _oldMousePosition = position;

    if (pressed && !_isDraggingItem) {
        Engine::RaycastHit hit;
        if (MainCameraRay(position, Engine::LayerMask::GetMask({Item::kPlayerItemLayer}), hit) &&
            hit.collider)
            if (Item* item = ItemAbove(hit.collider->GetTransform())) item->Shake();
    }

    // With a screen height of 2000 and the default 0.05 the threshold is 100. A step of (30, 120)
    // lifts a toy; (130, 120) does not, as it goes further sideways than up.
    const float threshold =
        _dragYRelativeSensitivity * static_cast<float>(Engine::Application::ScreenHeight());
    if (held && !_isDraggingItem && movement.y >= 0 && movement.y > std::fabs(movement.x) &&
        movement.y >= threshold) {
        // The ray uses the position at the end of the flick, so the slot has to be under the
        // pointer there.
        RaycastInterface(position);
        for (const Engine::RaycastResult& result : _results) {
            Engine::GameObject* go = result.gameObject.Get();
            auto* entry = go ? go->GetComponent<UIPlayerInventoryListItem>() : nullptr;
            if (!entry || !entry->PlayerHasItem()) continue;
            // StartDrag can give up without starting a drag; the loop then tries the next slot
            // that was hit.
            StartDrag(*entry);
            // One toy per flick.
            if (_isDraggingItem) break;
        }
    }

    // A drag begun just above carries on from here, so the new toy is already placed in the step
    // that lifted it.
    if (!_isDraggingItem) return;

    bool overList = false;
    if (released) {
        RaycastInterface(position);
        for (const Engine::RaycastResult& result : _results) {
            Engine::GameObject* go = result.gameObject.Get();
            if (go && go->GetComponent<UIPlayerInventory>()) {
                overList = true;
                break;
            }
        }
    }
    _isWasOverPanel = _isWasOverPanel || overList;

    Engine::RaycastHit planeHit, tableHit;
    const bool overPlayArea = MainCameraRay(
        position, Engine::LayerMask::GetMask({RaycastObjectManager::kTouchPlaneLayer}), planeHit);
    const bool overTable = MainCameraRay(position, Engine::LayerMask::GetMask({"Table"}), tableHit);

    Item* item = _itemToDrag.Get();
    if (!item) {
        // The toy was destroyed under the finger: the drag is over.
        EndDrag();
        return;
    }
    item->SetIsItemOverScrollBar(overList);

    // Tested before the play area, so the strip wins when the pointer is over both.
    if (released && overList) {
        ReleaseOverList();
        return;
    }
    if (overPlayArea) {
        PlaceOverPlayArea(held, overTable, planeHit.point);
        return;
    }
    // Reached when the touch plane is missed, whether the pointer is held or not: carrying a toy
    // off the play area ends its drag.
    if (_isWasOverTable) DropAfterLeavingPlayArea();
}

// Until the new object proves to have an Item, no drag state changes, so each early return leaves
// the strip ready for another try.
void UIOnStartDrag::StartDrag(UIPlayerInventoryListItem& entry) {
    const ShopItemPtr& shopItem = entry.ShopItemEntry();
    PopItItemConfig* config = shopItem ? shopItem->PopItConfig() : nullptr;
    GameManager* manager = GameManager::Instance();
    BaseLevel* level = manager ? manager->CurrentLevel() : nullptr;
    if (!config || config->TemplateName.empty()) return;
    Engine::GameObject* go =
        GetWorld().Instantiate(config->TemplateName, level ? level->GetTransform() : nullptr, true);
    if (!go) return;
    Item* item = go->GetComponent<Item>();
    if (!item) {
        Engine::Debug::LogError("[UIOnStartDrag] Template '" + config->TemplateName + "' has no Item.");
        GetWorld().Destroy(go);
        return;
    }
    _lastListItem = &entry;
    item->Init(shopItem);
    item->SetIsPlayerItem(true);
    item->DoScale(true);
    // Frozen while dragged, since its position is set directly on each step and physics must not
    // move it in between.
    SetFrozen(*item, true);
    item->PickUp();
    _itemToDrag = item;
    entry.G_Pick();
    _isDraggingItem = true;
    if (Level::IsTutorialRunning())
        if (auto* trading = dynamic_cast<Level*>(level)) trading->OnPlayerAddedObjectToTable();
    // Invoked last, so listeners already see the drag as running and can read the toy and its
    // slot.
    OnItemPicked().Invoke(&entry);
}

// Needs a live toy, which FixedUpdate has checked. The slot is copied before the fields are
// cleared, because the callback needs it after the drag state is gone. The callback invokes
// OnItemDroped itself, with null if the slot no longer exists.
void UIOnStartDrag::ReleaseOverList() {
    Item* item = _itemToDrag.Get();
    Engine::Ref<UIPlayerInventoryListItem> entry = _lastListItem;
    _isDraggingItem = false;
    _isWasOverTable = _isWasOverPanel = false;
    _itemToDrag = nullptr;
    _lastListItem = nullptr;
    item->DoScale(false, [entry](Item& toy) {
        UIPlayerInventoryListItem* slot = entry.Get();
        if (slot) slot->G_Putback();
        toy.GetWorld().Destroy(toy.GetGameObject());
        OnItemDroped().Invoke(slot);
    });
}

// Uses the first solid box collider on the Table layer below the level, and keeps the height of
// the point.
std::optional<Engine::Vector3> UIOnStartDrag::NearestOverTable(Engine::Vector3 point) const {
    GameManager* manager = GameManager::Instance();
    BaseLevel* level = manager ? manager->CurrentLevel() : nullptr;
    if (!level) return std::nullopt;
    const int tableLayer = Engine::LayerMask::NameToLayer("Table");
    std::vector<Engine::BoxCollider*> colliders;
    level->GetGameObject()->GetComponentsInChildren(colliders);
    for (Engine::BoxCollider* collider : colliders) {
        if (collider->GetGameObject()->Layer() != tableLayer || collider->IsTrigger()) continue;
        const Engine::Bounds b = collider->Bounds();
        const Engine::Vector3 lo = b.Min(), hi = b.Max();
        // For a table from -1 to 1 the limits are -0.7 and 0.7, so 1.5 becomes 0.7. On a table
        // from 0 to 0.4 the limits cross (0.3 and 0.1), which std::clamp does not allow, so the
        // middle, 0.2, is taken.
        auto clamp = [](float v, float a, float z) { return a < z ? std::clamp(v, a, z) : (a + z) / 2; };
        return Engine::Vector3{clamp(point.x, lo.x + kTableEdgeMargin, hi.x - kTableEdgeMargin), point.y,
                               clamp(point.z, lo.z + kTableEdgeMargin, hi.z - kTableEdgeMargin)};
    }
    return std::nullopt;
}

void UIOnStartDrag::PlaceOverPlayArea(bool held, bool overTable, Engine::Vector3 hitPoint) {
    Item* item = _itemToDrag.Get();
    // A toy let go beside the table (a wide window shows floor either side) would fall past it
    // and be lost while it counts on the player's side: it is let go over the table instead.
    if (!held && !overTable)
        if (std::optional<Engine::Vector3> onTable = NearestOverTable(hitPoint)) {
            hitPoint = *onTable;
            overTable = true;
        }
    // Scaled up once when it first comes over the play area, not restarted every step.
    if (!_isWasOverTable) item->DoScale(true);
    _isWasOverTable = true;
    item->SetIsInTableZone(overTable);
    const Engine::Vector3 at = hitPoint + Engine::Vector3::Forward() * HalfDepth();
    item->GetTransform()->SetPosition(at);
    _prevHitPoint = at;
    if (held) return;

    SetFrozen(*item, false);
    // Gets its own reference, because EndDrag clears _itemToDrag long before the delay is over.
    StartRoutine(CountLater(Engine::Ref<Item>(item)));
    item->Drop();
    EndDrag();
}

void UIOnStartDrag::DropAfterLeavingPlayArea() {
    Item* item = _itemToDrag.Get();
    item->DoScale(true);
    SetFrozen(*item, false);
    item->GetTransform()->SetPosition(_prevHitPoint + Engine::Vector3::Forward() * HalfDepth());
    // Counted at once here, without the delay that a release over the play area goes through.
    item->AddItemInListOfPlayerItems();
    item->Drop();
    EndDrag();
}

void UIOnStartDrag::EndDrag() {
    // Read before the fields are cleared, as the event still has to name the slot.
    UIPlayerInventoryListItem* entry = _lastListItem.Get();
    _isDraggingItem = false;
    _isWasOverTable = _isWasOverPanel = false;
    _itemToDrag = nullptr;
    _lastListItem = nullptr;
    OnItemDroped().Invoke(entry);
}

// Half the toy's extent along z, measured anew on each call because scaling changes the bounds.
// The toy's mesh collider is preferred, then the first collider found in its children; with
// neither the offset is 0.
float UIOnStartDrag::HalfDepth() const {
    Item* item = _itemToDrag.Get();
    if (!item) return 0;
    Engine::Collider* collider = item->ItemMeshCollider();
    if (!collider) collider = item->GetGameObject()->GetComponentInChildren<Engine::Collider>();
    return collider ? collider->Bounds().extents.z : 0;
}

Engine::Routine UIOnStartDrag::CountLater(Engine::Ref<Item> item) {
    co_await Engine::Seconds{kCountDelay};
    // A toy destroyed during the delay is not counted.
    if (Item* toy = item.Get()) toy->AddItemInListOfPlayerItems();
}

}  // namespace Game
