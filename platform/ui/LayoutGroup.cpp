/*
 * Computes sizes and positions for rows, columns and grids, and resizes rectangles to their
 * content. PreferredSize is the shared base: DoArrange uses it to align the block of children,
 * Signature uses it to notice changes, and ContentSizeFitter takes it as the new size. Arrange
 * compares signatures to skip needless work, then calls the subclass's DoArrange. Groups and
 * fitters are registered with UIModule while enabled.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIModule.h"

namespace Engine {

namespace {
// Folds v into h so that order matters: the same children in another order give another signature.
void Mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
// Hashes the exact bit pattern, so even the smallest change of a float counts.
void MixFloat(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, bits);
}
void MixRect(uint64_t& h, const Rect& r) {
    MixFloat(h, r.x);
    MixFloat(h, r.y);
    MixFloat(h, r.width);
    MixFloat(h, r.height);
}
}  // namespace

// ---------------------------------------------------------------- LayoutElement

void LayoutElement::OnEnable() {
    // Enabling or disabling the element switches its IgnoreLayout on or off for the parent's
    // group, which changes who takes part.
    GetTransform()->MarkLayoutChanged();
}

void LayoutElement::OnDisable() {
    GetTransform()->MarkLayoutChanged();
}

// ---------------------------------------------------------------- LayoutGroup

RectTransform* LayoutGroup::GetRectTransform() const {
    return AsRect(GetTransform());
}

// Sizes, signature and placement all go through this filter, so they agree on which children
// count. It tests the child's own active flag, not that of its ancestors, and a disabled
// LayoutElement excludes nothing.
template <class F>
void LayoutGroup::ForEachLayoutChild(F&& f) const {
    for (Transform* t : GetTransform()->Children()) {
        auto* rt = AsRect(t);
        if (!rt || !rt->GetGameObject()->ActiveSelf()) continue;
        if (auto* e = rt->GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled() && e->IgnoreLayout())
            continue;
        f(*rt);
    }
}

// Relies on TextAnchor listing three columns per row. MiddleRight is 5: 5 % 3 = 2 gives 1
// horizontally, 5 / 3 = 1 gives 0.5 vertically.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_alignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// The surplus is shared out by the alignment. With width 200, padding 10 on both sides and 100 of
// content, 120 is required and 80 left over, so centred content starts at 10 + 40 = 50. When the
// content is too large the surplus is negative, and centred content spills over both ends.
float LayoutGroup::StartOffset(int axis, float requiredWithPadding) const {
    const RectTransform* rt = GetRectTransform();
    const Engine::Rect r = rt->Rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - requiredWithPadding;
    const float lead = axis == 0 ? _padding.left : _padding.top;
    return lead + surplus * AlignmentOnAxis(axis);
}

uint64_t LayoutGroup::Signature() const {
    uint64_t h = 1469598103934665603ull;
    MixRect(h, GetRectTransform()->Rect());
    MixFloat(h, _padding.left);
    MixFloat(h, _padding.right);
    MixFloat(h, _padding.top);
    MixFloat(h, _padding.bottom);
    Mix(h, static_cast<uint64_t>(_alignment));
    const Vector2 pref = PreferredSize();  // covers spacing, cells and child sizes
    MixFloat(h, pref.x);
    MixFloat(h, pref.y);
    ForEachLayoutChild([&](RectTransform& c) {
        // The child's address is mixed in so that swapping one child for another of equal size
        // still counts as a change.
        Mix(h, reinterpret_cast<uintptr_t>(&c));
        MixRect(h, c.Rect());
    });
    return h;
}

// Leaves early without a rectangle because Signature and DoArrange both dereference it.
void LayoutGroup::Arrange(bool force) {
    if (!GetRectTransform()) return;
    if (!force && Signature() == _lastSignature) return;
    DoArrange();
    // Taken again after placing, since a grid resizes its children; keeping the earlier value
    // would make the next call arrange once more.
    _lastSignature = Signature();
}

void LayoutGroup::OnEnable() {
    // Forgets the last layout so that the next Arrange places the children afresh after a time
    // disabled.
    _lastSignature = 0;
    GetWorld().Module<UIModule>().Register(this);
}

void LayoutGroup::OnDisable() {
    GetWorld().Module<UIModule>().Unregister(this);
}

// ---------------------------------------------------------------- Horizontal / Vertical

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    float along = 0, across = 0;
    int n = 0;
    ForEachLayoutChild([&](RectTransform& c) {
        const Engine::Rect r = c.Rect();
        along += _vertical ? r.height : r.width;
        across = std::max(across, _vertical ? r.width : r.height);
        ++n;
    });
    // Gaps lie only between children; the check keeps an empty group from subtracting one.
    if (n > 1) along += _spacing * static_cast<float>(n - 1);
    const RectOffset p = Padding();
    return _vertical ? Vector2{across + p.left + p.right, along + p.top + p.bottom}
                     : Vector2{along + p.left + p.right, across + p.top + p.bottom};
}

void HorizontalOrVerticalLayoutGroup::DoArrange() {
    const Vector2 pref = PreferredSize();
    const Engine::Rect area = GetRectTransform()->Rect();
    const RectOffset p = Padding();
    const int alongAxis = _vertical ? 1 : 0, acrossAxis = 1 - alongAxis;
    // The block is aligned as a whole along the stacking axis, while each child is aligned by
    // itself across it.
    float pos = StartOffset(alongAxis, _vertical ? pref.y : pref.x);
    const float innerAcross = _vertical ? area.width - p.left - p.right : area.height - p.top - p.bottom;
    const float acrossLead = _vertical ? p.left : p.top;
    const float acrossAlign = AlignmentOnAxis(acrossAxis);
    ForEachLayoutChild([&](RectTransform& c) {
        const Engine::Rect r = c.Rect();
        const float along = _vertical ? r.height : r.width;
        const float across = _vertical ? r.width : r.height;
        const float acrossPos = acrossLead + (innerAcross - across) * acrossAlign;
        // Both edges are set with the child's present size, so only its position changes. The size
        // is read beforehand, as the calls write to the same rectangle.
        if (_vertical) {
            c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, acrossPos, across);
            c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, pos, along);
        } else {
            c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, pos, along);
            c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, acrossPos, across);
        }
        // Starting at 10 with widths 30 and 50 and spacing 5, the children land at 10 and 45.
        pos += along + _spacing;
    });
}

// ---------------------------------------------------------------- Grid

void GridLayoutGroup::GridShape(int& columns, int& rows) const {
    int n = 0;
    ForEachLayoutChild([&](RectTransform&) { ++n; });
    const RectOffset p = Padding();
    if (_constraint == Constraint::FixedColumnCount) {
        columns = _constraintCount;
        // Rounds up so that a partly filled last row counts: 7 children in 3 columns give (7 + 2)
        // / 3 = 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = _constraintCount;
        columns = (n + rows - 1) / rows;
    } else {
        const float width = GetRectTransform() ? GetRectTransform()->Rect().width - p.left - p.right : 0;
        const float step = _cellSize.x + _spacing.x;
        // One gap is added to the width because the last column needs none after it. For width
        // 320, cells of 100 and gaps of 10, 330 / 110 gives 3 columns. The small extra keeps
        // rounding error from losing a column that fits exactly.
        columns = step > 0 ? static_cast<int>(std::floor((width + _spacing.x + 0.001f) / step)) : 1;
        // A width too small for one cell still gets a column, which also keeps the division below
        // from dividing by zero.
        columns = std::max(columns, 1);
        rows = (n + columns - 1) / columns;
    }
    if (n == 0) columns = rows = 0;
    // Unused columns are dropped, so 2 children in a grid of 3 columns are measured and aligned as
    // 2 wide. The row count above was worked out with the full number.
    columns = std::min(columns, std::max(n, 0));
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int columns = 0, rows = 0;
    GridShape(columns, rows);
    const RectOffset p = Padding();
    // Three cells of 100 with gaps of 10 span 320. A count of zero has to give 0 here, not minus
    // one gap.
    auto span = [](int count, float cell, float gap) {
        return count > 0 ? static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap : 0.0f;
    };
    return {p.left + p.right + span(columns, _cellSize.x, _spacing.x),
            p.top + p.bottom + span(rows, _cellSize.y, _spacing.y)};
}

void GridLayoutGroup::DoArrange() {
    int columns = 0, rows = 0;
    GridShape(columns, rows);
    // An empty grid has zero columns, and col and row below divide by that number.
    if (columns == 0) return;
    const Vector2 pref = PreferredSize();
    const float x0 = StartOffset(0, pref.x), y0 = StartOffset(1, pref.y);
    int i = 0;
    ForEachLayoutChild([&](RectTransform& c) {
        // Fills row by row: with 3 columns, child 4 goes to column 1, row 1.
        const int col = i % columns, row = i / columns;
        c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left,
                                        x0 + static_cast<float>(col) * (_cellSize.x + _spacing.x),
                                        _cellSize.x);
        c.SetInsetAndSizeFromParentEdge(
            RectTransform::Edge::Top, y0 + static_cast<float>(row) * (_cellSize.y + _spacing.y), _cellSize.y);
        ++i;
    });
}

// ---------------------------------------------------------------- ContentSizeFitter

void ContentSizeFitter::Fit() {
    auto* rt = AsRect(GetTransform());
    if (!rt || (_horizontal == FitMode::Unconstrained && _vertical == FitMode::Unconstrained)) return;
    Vector2 size;
    if (auto* g = GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) {
        size = g->PreferredSize();
    } else {
        bool any = false;
        Vector2 lo, hi;
        for (Transform* t : rt->Children()) {
            auto* c = AsRect(t);
            if (!c || !c->GetGameObject()->ActiveSelf()) continue;
            // Corners are moved into this rectangle's space, so a child's rotation, scale and
            // offset all widen the bounds.
            const Matrix4x4 m = c->LocalMatrix();
            for (const Vector3& corner : c->GetLocalCorners()) {
                const Vector3 q = m.MultiplyPoint3x4(corner);
                // The first corner seeds both bounds; otherwise their starting value would be
                // counted as content.
                if (!any) {
                    lo = hi = {q.x, q.y};
                    any = true;
                }
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
            }
        }
        size = hi - lo;
    }
    // Each axis is written separately, so an unconstrained one keeps its size.
    if (_horizontal != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    if (_vertical != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void ContentSizeFitter::OnEnable() {
    GetWorld().Module<UIModule>().Register(this);
}

void ContentSizeFitter::OnDisable() {
    GetWorld().Module<UIModule>().Unregister(this);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform*) {
    // The pass covers the whole world, so the argument does not narrow it; without a current world
    // nothing happens.
    if (World* w = World::CurrentOrNull()) w->Module<UIModule>().UpdateCanvasesAndLayout(true);
}

}  // namespace Engine
