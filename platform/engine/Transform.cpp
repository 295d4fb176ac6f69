#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {
// Stamps of recomputed world poses; only the main thread moves transforms.
uint64_t g_worldStamps = 0;
// Versions of local writes, shared by all transforms so a sum over a chain of parents changes
// whenever any member of the chain was written.
uint64_t g_localVersions = 0;
// Stamps of changed interface trees (see LayoutStamp).
uint64_t g_layoutStamps = 0;
}  // namespace

void Transform::Changed() {
    _localVersion = ++g_localVersions;
    MarkWorldStale();
    if (_isRectTransform) MarkLayoutRootChanged();
}

void Transform::MarkLayoutRootChanged() {
    Transform* t = this;
    while (t->_parent && t->_parent->_isRectTransform) t = t->_parent;
    t->_layoutStamp = ++g_layoutStamps;
}

void Transform::MarkWorldStale() {
    // A stale transform has only stale descendants (a clean one was computed from a clean
    // parent, and every later write reached it), so the walk stops there.
    if (_worldStale) return;
    _worldStale = true;
    for (Transform* c : _children) c->MarkWorldStale();
}

void Transform::Recompute() const {
    if (_parent) {
        const WorldCache& p = _parent->World();
        _world.matrix = p.matrix * LocalMatrix();
        _world.rotation = p.rotation * _localRotation;
        _world.scale = Vector3::Scale(_localScale, p.scale);
    } else {
        _world.matrix = LocalMatrix();
        _world.rotation = _localRotation;
        _world.scale = _localScale;
    }
    _world.stamp = ++g_worldStamps;
    _worldStale = false;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent ? _parent->WorldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    AssignLocalRotation((_parent ? _parent->Rotation().Inverse() * q : q).Normalized());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    SetRotation(Quaternion::LookRotation(worldPoint - Position(), up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    Changed();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    GetGameObject()->RefreshHierarchy();
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    _parent->MarkLayoutChanged();  // a layout of the old parent loses a child
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    _parent->_localVersion = ++g_localVersions;
    _parent->MarkLayoutChanged();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->GetGameObject()->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace Engine
