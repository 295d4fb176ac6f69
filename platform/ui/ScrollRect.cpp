/*
 * Scrolls by changing the content's local position; the normalized position is not stored but
 * measured from the two rectangles whenever it is needed. Bounds expresses both in the viewport's
 * local space, and reading, setting and dragging all build on it. A drag records the pointer and
 * the normalized position at its start, and each later step is computed from that pair, so
 * rounding does not build up. OnDrag does nothing until OnBeginDrag has succeeded.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Engine {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return AsRect(GetTransform());
}

bool ScrollRect::Bounds(int axis, AxisBounds& out) const {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    if (!view || !content) return false;
    const Engine::Rect vr = view->Rect();
    float lo = 0, hi = 0;
    bool first = true;
    const Matrix4x4 toView = view->WorldToLocalMatrix();
    // Taking the extremes of the four corners gives the enclosing span even when the content is
    // scaled or rotated against the viewport.
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        const float v = axis == 0 ? p.x : p.y;
        lo = first ? v : std::min(lo, v);
        hi = first ? v : std::max(hi, v);
        first = false;
    }
    out.viewMin = axis == 0 ? vr.x : vr.y;
    out.viewSize = axis == 0 ? vr.width : vr.height;
    out.contentMin = lo;
    out.contentSize = hi - lo;
    return true;
}

float ScrollRect::Normalized(int axis) const {
    AxisBounds b;
    if (!Bounds(axis, b)) return 0;
    const float hidden = b.contentSize - b.viewSize;
    // Content that fits leaves no hidden length to divide by, so the result is 1 if it starts
    // before the viewport's edge and 0 otherwise.
    if (hidden <= 1e-4f) return b.viewMin > b.contentMin + 1e-4f ? 1.0f : 0.0f;
    return (b.viewMin - b.contentMin) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis, bool notify) {
    AxisBounds b;
    if (!Bounds(axis, b)) return;
    // With viewMin -50, a view size of 100 and a content size of 300, a value of 0.25 puts
    // contentMin at -100. The value is not clamped here; OnDrag clamps its own.
    const float target = b.viewMin - value * (b.contentSize - b.viewSize);
    const float delta = target - b.contentMin;
    if (delta == 0) return;
    MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
    if (notify) _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    // Both axes move silently so that listeners get one event with the final pair, not an extra
    // one with only x applied.
    SetNormalized(v.x, 0, false);
    SetNormalized(v.y, 1, false);
    _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    if (!view || !content) return;
    // The step goes through world space because the viewport and the content's parent may differ
    // in scale or rotation.
    Vector3 world = view->LocalToWorldMatrix().MultiplyVector({viewDelta.x, viewDelta.y, 0});
    Vector3 local = world;
    if (Transform* parent = content->Parent()) local = parent->WorldToLocalMatrix().MultiplyVector(world);
    const Vector3 p = content->LocalPosition();
    content->SetLocalPosition({p.x + local.x, p.y + local.y, p.z});
}

bool ScrollRect::PointerInView(const PointerEventData&, Vector2 screen, Vector2& local) const {
    RectTransform* view = Viewport();
    if (!view) return false;
    const Camera* camera = nullptr;
    // The nearest enabled canvas decides; if there is none, the camera stays null and the point is
    // treated as overlay pixels.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) {
            camera = c->EventCamera();
            break;
        }
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, screen, camera, local);
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!IsActiveAndEnabled() || !_content) return;
    // From where the press began, so the content stays under the finger through the threshold.
    if (!PointerInView(data, data.pressPosition, _dragStartLocal)) return;
    _dragStartNormalized = NormalizedPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!_dragging) return;
    Vector2 local;
    if (!PointerInView(data, data.position, local)) return;
    const Vector2 moved = local - _dragStartLocal;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? _horizontal : _vertical)) continue;
        AxisBounds b;
        if (!Bounds(axis, b)) return;
        const float hidden = b.contentSize - b.viewSize;
        if (hidden <= 1e-4f) continue;
        // Moving the content by +d lowers the normalized position by d / hidden.
        const float start = axis == 0 ? _dragStartNormalized.x : _dragStartNormalized.y;
        const float shift = axis == 0 ? moved.x : moved.y;
        // With 200 hidden and a start of 0.5, dragging 50 to the right gives 0.25.
        SetNormalized(Mathf::Clamp01(start - shift / hidden), axis, false);
    }
    _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    _dragging = false;
}

}  // namespace Engine
