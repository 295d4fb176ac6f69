#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

// Position, rotation and scale relative to the parent, and the ordered list of children.
//
// World values are cached: a write marks the transform and its descendants stale, and a read
// recomputes a stale transform from its parent's cached values (so a clean chain costs no walk).
// Two counters tell readers what changed without comparing poses:
//   - LocalVersion() grows with every write of this transform's own values or parent;
//   - WorldStamp() changes whenever the world pose was recomputed after this transform or an
//     ancestor changed (reading it brings the cache up to date).
class Transform : public Component {
public:
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) {
        if (p == _localPosition) return;
        _localPosition = p;
        Changed();
    }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { AssignLocalRotation(q.Normalized()); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        if (s == _localScale) return;
        _localScale = s;
        Changed();
    }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { AssignLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const { return World().matrix.GetPosition(); }
    void SetPosition(Vector3 p);
    Quaternion Rotation() const { return World().rotation; }
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const { return World().scale; }

    Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(_localPosition, _localRotation, _localScale); }
    const Matrix4x4& LocalToWorldMatrix() const { return World().matrix; }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Rotation().Inverse() * d; }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDeg)); }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

    Transform* Parent() const { return _parent; }
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0)); }
    bool IsChildOf(const Transform* ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // True for the interface's rectangle transforms: lets interface code tell them apart
    // without a dynamic cast on its hot paths (layout, hit tests).
    bool IsRectTransform() const { return _isRectTransform; }

    // Grows with every write of this transform's local values, its parent or its children's
    // order (never with an ancestor's move).
    uint64_t LocalVersion() const { return _localVersion; }
    // A value that changes whenever this transform's world pose may have changed (its own or
    // an ancestor's write); equal stamps mean the same world pose.
    uint64_t WorldStamp() const { return World().stamp; }

    // Interface layout reads rectangles down an unbroken chain of rectangle transforms (a plain
    // transform above ends the chain: rectangles do not see through it). The topmost rectangle of
    // such a chain (a root canvas's, in practice) carries a stamp that changes whenever anything
    // a layout reads may have changed in its tree: a rectangle's local values or geometry, its
    // children or their order, an object's active flag, a layout setting. Equal stamps mean the
    // tree's layout has nothing new to do.
    const Transform* LayoutRoot() const {
        const Transform* t = this;
        while (t->_parent && t->_parent->_isRectTransform && t->_isRectTransform) t = t->_parent;
        return t;
    }
    uint64_t LayoutStamp() const { return _layoutStamp; }
    // Marks the layout of this rectangle's tree as changed (nothing for a plain transform).
    void MarkLayoutChanged() {
        if (_isRectTransform) MarkLayoutRootChanged();
    }

protected:
    void MarkAsRectTransform() { _isRectTransform = true; }
    // Called after any write of the local values: bumps the version, marks the world cache of
    // this transform and its descendants stale.
    void Changed();

private:
    struct WorldCache {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        uint64_t stamp = 0;
    };
    const WorldCache& World() const {
        if (_worldStale) Recompute();
        return _world;
    }
    void Recompute() const;
    void MarkWorldStale();
    void MarkLayoutRootChanged();
    void AssignLocalRotation(Quaternion q) {
        if (q == _localRotation) return;
        _localRotation = q;
        Changed();
    }

    bool _isRectTransform = false;
    mutable bool _worldStale = true;
    friend class World;
    friend class GameObject;
    void DetachFromParent();

    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _localVersion = 0;
    uint64_t _layoutStamp = 0;
    mutable WorldCache _world;
};

}  // namespace Engine
