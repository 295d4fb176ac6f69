#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const RectOffset&) const = default;
};

// Keeps a child out of its parent's layout group when IgnoreLayout is set.
class LayoutElement : public Component {
public:
    bool IgnoreLayout() const { return _ignore; }
    void SetIgnoreLayout(bool v) {
        if (v == _ignore) return;
        _ignore = v;
        GetTransform()->MarkLayoutChanged();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _ignore = false;
};

// Places the active children of its object, in sibling order, inside its rectangle minus
// the padding, keeping each child's own size (Grid: sets every child to the cell size).
// Children are anchored to the top-left corner. The interface system arranges them every
// frame in which a child, a child size or a setting changed (only in interface trees where
// something changed: see Transform::LayoutStamp); LayoutRebuilder does it at once.
class LayoutGroup : public Component {
public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset p) {
        if (p == _padding) return;
        _padding = p;
        GetTransform()->MarkLayoutChanged();
    }
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a) {
        if (a == _alignment) return;
        _alignment = a;
        GetTransform()->MarkLayoutChanged();
    }

    // The size that fits every child plus padding and spacing (what a ContentSizeFitter uses).
    virtual Vector2 PreferredSize() const = 0;
    // Places the children now (when anything changed since the last time, or always when forced).
    void Arrange(bool force = false);

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void DoArrange() = 0;
    RectTransform* GetRectTransform() const;
    // Calls f(child) for every child that takes part in the layout.
    template <class F>
    void ForEachLayoutChild(F&& f) const;
    // Where along an axis a block of the given size starts inside the padded area (alignment).
    float StartOffset(int axis, float requiredWithPadding) const;
    float AlignmentOnAxis(int axis) const;

private:
    uint64_t Signature() const;

    RectOffset _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    uint64_t _lastSignature = 0;
};

// Stacks children in a row (Horizontal) or a column (Vertical) with Spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float s) {
        if (s == _spacing) return;
        _spacing = s;
        GetTransform()->MarkLayoutChanged();
    }
    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void DoArrange() override;

private:
    bool _vertical;
    float _spacing = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Places children in cells of CellSize, left to right and then top to bottom. The column
// count comes from the width (Flexible) or from ConstraintCount.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 s) {
        if (s == _cellSize) return;
        _cellSize = s;
        GetTransform()->MarkLayoutChanged();
    }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 s) {
        if (s == _spacing) return;
        _spacing = s;
        GetTransform()->MarkLayoutChanged();
    }
    GridLayoutGroup::Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(GridLayoutGroup::Constraint c) {
        if (c == _constraint) return;
        _constraint = c;
        GetTransform()->MarkLayoutChanged();
    }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int n) {
        _constraintCount = n > 0 ? n : 1;
        GetTransform()->MarkLayoutChanged();
    }
    Vector2 PreferredSize() const override;
    // Columns and rows for the current children and width.
    void GridShape(int& columns, int& rows) const;

protected:
    void DoArrange() override;

private:
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    GridLayoutGroup::Constraint _constraint = GridLayoutGroup::Constraint::Flexible;
    int _constraintCount = 2;
};

// Resizes its object's rectangle to its content along the chosen axes: to the preferred size
// of the layout group on the same object, or without one to the bounds of its active children.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return _horizontal; }
    void SetHorizontalFit(FitMode m) {
        if (m == _horizontal) return;
        _horizontal = m;
        GetTransform()->MarkLayoutChanged();
    }
    FitMode VerticalFit() const { return _vertical; }
    void SetVerticalFit(FitMode m) {
        if (m == _vertical) return;
        _vertical = m;
        GetTransform()->MarkLayoutChanged();
    }
    void Fit();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    // Fits and arranges every live layout of the world now (the layout below rect included).
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace Engine
