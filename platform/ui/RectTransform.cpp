/*
 * Derives an interface rectangle from its anchors, pivot and size delta, and keeps the stored
 * local position in step with them. The rectangle and the anchored position are computed on
 * request from the parent's current rectangle. Changes to anchors, pivot or size delta go through
 * ChangeGeometry, which restores the anchored position and then gives the children the old and new
 * rectangles. Each child shifts with its anchor reference point and passes its own change on down
 * the tree.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Engine::Rect RectTransform::ParentRect() const {
    if (auto* p = AsRect(Parent())) return p->Rect();
    return {};
}

// The size delta adds to the span between the anchors: with a parent 200 wide, anchors 0 and 1 and
// a delta of -20, the width is 180. With pivot 0.5, x is then -90.
Engine::Rect RectTransform::RectIn(const Engine::Rect& parent) const {
    const Vector2 parentSize{parent.width, parent.height};
    const Vector2 size = Mul(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// For a parent running from x -100 to 100 and anchors 0.25 and 0.75, lo is -50 and hi is 50, and
// pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReferenceIn(const Engine::Rect& parent) const {
    const Vector2 origin{parent.x, parent.y}, size{parent.width, parent.height};
    const Vector2 lo = origin + Mul(size, _anchorMin);
    const Vector2 hi = origin + Mul(size, _anchorMax);
    return lo + Mul(hi - lo, _pivot);
}

Engine::Rect RectTransform::Rect() const {
    return RectIn(ParentRect());
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 p = LocalPosition();
    return Vector2{p.x, p.y} - AnchorReferenceIn(ParentRect());
}

void RectTransform::SetLocalXY(Vector2 xy) {
    const Vector3 p = LocalPosition();
    SetLocalPosition({xy.x, xy.y, p.z});
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    SetLocalXY(AnchorReferenceIn(ParentRect()) + v);
}

template <class F>
void RectTransform::ChangeGeometry(F&& change) {
    const Engine::Rect parent = ParentRect();
    // The anchored position and the old rectangle are derived from the fields that change()
    // overwrites, so both must be read before it runs.
    const Vector2 anchored = AnchoredPosition();
    const Engine::Rect before = RectIn(parent);
    change();
    MarkLayoutChanged();
    SetLocalXY(AnchorReferenceIn(parent) + anchored);
    NotifyChildren(before, RectIn(parent));
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == _anchorMin) return;
    ChangeGeometry([&] { _anchorMin = v; });
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == _anchorMax) return;
    ChangeGeometry([&] { _anchorMax = v; });
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == _pivot) return;
    ChangeGeometry([&] { _pivot = v; });
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == _sizeDelta) return;
    ChangeGeometry([&] { _sizeDelta = v; });
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Mul(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Mul(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    // With anchored 10, delta 100 and pivot 0.5 the offsets are -40 and 60. Setting the minimum to
    // -20 gives offset 20, anchored 20 and delta 80, which leaves the maximum at 60.
    const Vector2 anchored = AnchoredPosition() + Mul(offset, Vector2::One() - _pivot);
    SetSizeDelta(_sizeDelta - offset);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    const Vector2 anchored = AnchoredPosition() + Mul(offset, _pivot);
    SetSizeDelta(_sizeDelta + offset);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Engine::Rect parent = ParentRect();
    Vector2 sd = _sizeDelta;
    if (axis == Axis::Horizontal)
        sd.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
    else
        sd.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 amin = _anchorMin, amax = _anchorMax, sd = _sizeDelta;
    if (horizontal) {
        amin.x = amax.x = anchor;
        sd.x = size;
    } else {
        amin.y = amax.y = anchor;
        sd.y = size;
    }
    SetAnchorMin(amin);
    SetAnchorMax(amax);
    SetSizeDelta(sd);
    // The setters above keep the anchored position, so the other axis is written back unchanged.
    // For the right edge with inset 10, size 50 and pivot 0.5, ap.x is -35, and the right side
    // lands 10 inside the parent.
    Vector2 ap = AnchoredPosition();
    if (horizontal)
        ap.x = fromEnd ? -inset - (1 - _pivot.x) * size : inset + _pivot.x * size;
    else
        ap.y = fromEnd ? -inset - (1 - _pivot.y) * size : inset + _pivot.y * size;
    SetAnchoredPosition(ap);
}

void RectTransform::OnParentRectChanged(const Engine::Rect& oldParent, const Engine::Rect& newParent) {
    const Vector2 shift = AnchorReferenceIn(newParent) - AnchorReferenceIn(oldParent);
    if (shift != Vector2{}) {
        const Vector3 p = LocalPosition();
        SetLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
    }
    NotifyChildren(RectIn(oldParent), RectIn(newParent));
}

void RectTransform::NotifyChildren(const Engine::Rect& oldRect, const Engine::Rect& newRect) {
    // Ends the descent: a child whose two anchors coincide keeps its size when the parent is
    // resized, so nothing below it has to move.
    if (oldRect == newRect) return;
    for (Transform* child : Children())
        if (auto* rt = AsRect(child)) rt->OnParentRectChanged(oldRect, newRect);
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    if (worldPositionStays) {
        Transform::SetParent(parent, true);
        return;
    }
    // Must be read under the old parent, because the anchor reference point is computed from
    // whichever parent is current.
    const Vector2 anchored = AnchoredPosition();
    Transform::SetParent(parent, false);
    SetAnchoredPosition(anchored);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Engine::Rect r = Rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c = GetLocalCorners();
    const Matrix4x4 m = LocalToWorldMatrix();
    for (Vector3& v : c) v = m.MultiplyPoint3x4(v);
    return c;
}

}  // namespace Engine
