#pragma once

#include "platform/input/PointerEventData.h"

namespace Engine {

// Marks a component as a receiver of interface pointer events. The pointer system delivers
// each event to the nearest object, from the element under the pointer up through its
// parents, that has a live component carrying the matching marker, and there calls the hook
// (OnPointerDown / OnPointerUp / OnPointerClick) on every such component. A component that
// overrides a hook without the marker is not found by interface clicks.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
};

// Drag events have no hook in Component, so these interfaces carry their own. A drag begins
// once the pointer has moved beyond the event system's drag threshold while pressed; from
// then on the press no longer counts as a click.
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace Engine
