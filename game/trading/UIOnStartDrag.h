#pragma once

#include <optional>

#include <vector>

#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/trading/Item.h"
#include "platform/engine/Engine.h"
#include "platform/input/PointerEventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Game {

// The drag of a new toy out of the inventory strip, on the interface. Runs on physics steps: a
// quick upward flick on a slot (at least a fraction of the screen height between two steps)
// lifts a toy out of it; the toy follows the finger over the table; released over the strip it
// goes back into the slot, released over the play area (or carried off it) it is counted on
// the player's side.
class UIOnStartDrag : public Engine::Component {
public:
    static constexpr float kDefaultDragYRelativeSensitivity = 0.05f;
    static constexpr float kRayLength = 100;
    static constexpr float kCountDelay = 0.5f;

    // A toy left a slot; a drag ended (with the slot it came from, or null).
    static Engine::Event<UIPlayerInventoryListItem*>& OnItemPicked() { return _onItemPicked.Get(); }
    static Engine::Event<UIPlayerInventoryListItem*>& OnItemDroped() { return _onItemDroped.Get(); }

    float DragYRelativeSensitivity() const { return _dragYRelativeSensitivity; }
    void SetDragYRelativeSensitivity(float value) { _dragYRelativeSensitivity = value; }
    // The interface raycaster the strip is hit with (the event system's raycasters when unset).
    Engine::GraphicRaycaster* Raycaster() const { return _raycaster.Get(); }
    void SetRaycaster(Engine::GraphicRaycaster* raycaster) { _raycaster = raycaster; }

    bool IsDraggingItem() const { return _isDraggingItem; }
    Item* ItemToDrag() const { return _itemToDrag.Get(); }
    UIPlayerInventoryListItem* LastListItem() const { return _lastListItem.Get(); }
    bool IsWasOverTable() const { return _isWasOverTable; }
    bool IsWasOverPanel() const { return _isWasOverPanel; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void RaycastInterface(Engine::Vector2 position);
    void TryStartDrag();
    void StartDrag(UIPlayerInventoryListItem& entry);
    void ReleaseOverList();
    void PlaceOverPlayArea(bool held, bool overTable, Engine::Vector3 hitPoint);
    void DropAfterLeavingPlayArea();
    void EndDrag();
    float HalfDepth() const;
    // Where a toy let go at `point` beside the table lands instead: the nearest point over the
    // table, kept kTableEdgeMargin inside its edges; null when the level has no table.
    std::optional<Engine::Vector3> NearestOverTable(Engine::Vector3 point) const;
    static constexpr float kTableEdgeMargin = 0.3f;
    Engine::Routine CountLater(Engine::Ref<Item> item);

    inline static Engine::Static<Engine::Event<UIPlayerInventoryListItem*>> _onItemPicked{};
    inline static Engine::Static<Engine::Event<UIPlayerInventoryListItem*>> _onItemDroped{};

    float _dragYRelativeSensitivity = kDefaultDragYRelativeSensitivity;
    Engine::Ref<Engine::GraphicRaycaster> _raycaster;
    Engine::Ref<Engine::EventSystem> _eventSystem;
    Engine::Ref<UIPlayerInventoryListItem> _lastListItem;
    bool _isDraggingItem = false;
    Engine::Ref<Item> _itemToDrag;
    Engine::Vector2 _oldMousePosition;
    bool _isWasOverTable = false;
    bool _isWasOverPanel = false;
    Engine::Vector3 _prevHitPoint;
    // A press or release in a frame without a physics step is kept for the next step, so
    // that no flick start and no release is lost.
    int64_t _lastStepFrame = -1;
    bool _pendingDown = false;
    bool _pendingUp = false;
    Engine::PointerEventData _pointerData;
    std::vector<Engine::RaycastResult> _results;
};

}  // namespace Game
