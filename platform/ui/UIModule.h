#pragma once

#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/input/PointerEventData.h"

namespace Engine {

class Canvas;
class GraphicRaycaster;
class EventSystem;
class LayoutGroup;
class ContentSizeFitter;

// Per-world interface state. In the Input phase it brings canvases and layouts up to date and
// dispatches the primary pointer to interface elements:
//  - press: raycast; the nearest object (from the topmost hit up through its parents) with a
//    live IPointerDownHandler gets OnPointerDown (else the nearest IPointerClickHandler becomes
//    the pressed object without a down event); the event system's selection becomes the pressed
//    object (null when nothing was pressed);
//  - while held: once the pointer moved beyond the drag threshold, the nearest IDragHandler
//    gets OnBeginDrag, then OnDrag on every move; a drag cancels the click;
//  - release: the pressed object gets OnPointerUp, and OnPointerClick when the release is over
//    the same click handler; a drag gets OnEndDrag.
// In the Draw phase it brings canvases and layouts up to date again for drawing.
// Layouts are redone only in interface trees where something changed since their last pass
// (Transform::LayoutStamp) and after layouts came or went; a pass that changed rectangles
// itself is followed by one more, as a pass over everything would be.
class UIModule final : public WorldModule, public ISystem {
public:
    explicit UIModule(World& world);
    ~UIModule() override;

    void Tick(SystemPhase phase) override;

    void Register(Canvas* c) { _canvases.push_back(c); }
    void Unregister(Canvas* c) { std::erase(_canvases, c); }
    void Register(GraphicRaycaster* r) { _raycasters.push_back(r); }
    void Unregister(GraphicRaycaster* r) { std::erase(_raycasters, r); }
    void Register(EventSystem* e) { _eventSystems.push_back(e); }
    void Unregister(EventSystem* e) { std::erase(_eventSystems, e); }
    void Register(LayoutGroup* g);
    void Unregister(LayoutGroup* g);
    void Register(ContentSizeFitter* f);
    void Unregister(ContentSizeFitter* f);

    // Clicks taken by buttons and toggles so far: a front end can give them a sound.
    int64_t ClickCount() const { return _clicks; }
    void NoteClick() { ++_clicks; }

    EventSystem* CurrentEventSystem() const {
        return _eventSystems.empty() ? nullptr : _eventSystems.front();
    }
    // Every hit under data.position across the live raycasters, topmost first: overlay canvases
    // above camera and world canvases, then higher sorting order, then the later-enabled
    // canvas, then (inside one canvas) later draw order.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // Whether a raycast-target element lies under the point.
    bool IsOverInterface(Vector2 screen);
    // everything: fits and arranges every layout, changed or not (arrangements whose inputs are
    // all the same as last time still keep their places).
    void UpdateCanvasesAndLayout(bool everything = false);
    // Every pass lays out every tree, changed or not, as a pass over everything does (tests
    // compare the two).
    void SetAlwaysLayOutEverything(bool v) { _layOutEverything = v; }
    const PointerEventData& Pointer() const { return _pointer; }

private:
    void ProcessPointer();
    void RebuildLayouts(bool everything);

    World& _world;
    std::vector<Canvas*> _canvases;
    std::vector<GraphicRaycaster*> _raycasters;
    std::vector<EventSystem*> _eventSystems;
    // Layout groups and size fitters, with the tree stamp each was last laid out at.
    struct LayoutItem {
        Component* item;
        const Transform* root = nullptr;
        uint64_t stamp = 0;
        uint64_t epoch = 0;
    };
    std::vector<LayoutItem> _layoutItems;
    uint64_t _layoutEpoch = 1;  // grows when a layout comes or goes
    bool _layOutEverything = false;
    std::vector<std::pair<int, Component*>> _layoutOrder;
    std::vector<RaycastResult> _hits;
    PointerEventData _pointer;
    Ref<GameObject> _dragTarget;
    bool _dragging = false;
    int64_t _clicks = 0;
};

}  // namespace Engine
