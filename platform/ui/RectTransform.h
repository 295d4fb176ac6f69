#pragma once

#include <array>

#include "platform/engine/Transform.h"

namespace Engine {

// The transform of an interface element: a rectangle placed relative to its parent's rectangle.
//
// The anchors (AnchorMin/AnchorMax, fractions of the parent rectangle) mark a reference
// region in the parent; SizeDelta is how much larger than that region this rectangle is, and
// AnchoredPosition is the offset of the pivot from the anchor reference point (the anchors
// blended by the pivot). The rectangle (Rect) is expressed in local space relative to the
// pivot. A parent that is not a RectTransform counts as an empty rectangle at its origin.
//
// The local position stays the stored value (as with any Transform, so position tweens and
// SetPosition work); the anchored position is derived from it. When a rectangle changes
// size or anchoring, its children are moved so that they keep their anchored positions.
class RectTransform : public Transform {
public:
    RectTransform() { MarkAsRectTransform(); }
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (the pivot is the origin).
    Engine::Rect Rect() const;
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets the size along an axis, keeping the anchors (changes SizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rectangle inset from it with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Reparents, keeping the anchored position (not the world placement) when
    // worldPositionStays is false, as interface code expects.
    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    Engine::Rect ParentRect() const;
    Engine::Rect RectIn(const Engine::Rect& parent) const;
    Vector2 AnchorReferenceIn(const Engine::Rect& parent) const;
    // Runs a change of this rectangle's own settings, keeping its anchored position and
    // moving the children to follow.
    template <class F>
    void ChangeGeometry(F&& change);
    void OnParentRectChanged(const Engine::Rect& oldParent, const Engine::Rect& newParent);
    void NotifyChildren(const Engine::Rect& oldRect, const Engine::Rect& newRect);
    void SetLocalXY(Vector2 xy);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
};

// The transform as a rectangle transform, or null (a checked cast without dynamic_cast).
inline RectTransform* AsRect(Transform* t) {
    return t && t->IsRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRect(const Transform* t) {
    return t && t->IsRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace Engine
