#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventInterfaces.h"

namespace Engine {

class RectTransform;

// Shows a part of a larger content rectangle through a viewport (the object's own rectangle
// when no viewport is set). The normalized position runs 0..1 per axis: 0 is the content's
// left / bottom edge at the viewport's, 1 its right / top edge. Dragging moves the content
// with the pointer along the enabled axes, kept inside the scrollable range (no elastic
// overshoot and no inertia). The content is expected to be a child of the viewport.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* c) { _content = c; }
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* v) { _viewport = v; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool v) { _horizontal = v; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool v) { _vertical = v; }

    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v);
    float HorizontalNormalizedPosition() const { return Normalized(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float VerticalNormalizedPosition() const { return Normalized(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
    bool IsDragging() const { return _dragging; }

    // Called with the normalized position whenever the content moves through this component.
    Event<Vector2>& OnValueChanged() { return _onValueChanged; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void OnDisable() override { _dragging = false; }

private:
    struct AxisBounds {
        float viewMin, viewSize, contentMin, contentSize;
    };
    bool Bounds(int axis, AxisBounds& out) const;
    float Normalized(int axis) const;
    void SetNormalized(float value, int axis, bool notify = true);
    // Moves the content by a vector given in the viewport's local space.
    void MoveContent(Vector2 viewDelta);
    bool PointerInView(const PointerEventData& data, Vector2 screen, Vector2& local) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    bool _dragging = false;
    Vector2 _dragStartLocal;
    Vector2 _dragStartNormalized;
    Event<Vector2> _onValueChanged;
};

}  // namespace Engine
