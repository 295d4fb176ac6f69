/*
 * Keeps a collider's physics shape in step with its properties and answers ray tests for boxes and
 * spheres. Enabling hands the collider to PhysicsWorld, which maintains its shape and objects;
 * setters that alter the shape have it released and restored there. While _physics is null they
 * only store their value. The ray tests work from the given pose, size and radius and touch no
 * Bullet object.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderPointerModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

using namespace PhysicsDetail;

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
    GetWorld().Module<PhysicsWorld>().AddCollider(*this);
    GetWorld().Module<ColliderPointerModule>();  // colliders take pointer presses from then on
}

void Collider::OnDisable() {
    if (_physics) _physics->RemoveCollider(*this);
}

// The flag changes between release and restore, so the old shape is taken out while the collider
// still reads as the kind it was added as.
void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    ReleaseShape();
    _isTrigger = value;
    RestoreShape();
}

// A negative value becomes 0. Without an own collision object the value is only stored.
void Collider::SetFriction(float value) {
    _friction = std::max(value, 0.0f);
    if (_object) _object->setFriction(_friction);
}

void Collider::ShapeChanged() {
    ReleaseShape();
    RestoreShape();
}

void Collider::ShapeBoundsChanged() {
    if (_physics) _physics->RefreshShapeBounds(*this);
}

void Collider::ReleaseShape() {
    if (_physics) _physics->ReleaseShape(*this);
}

void Collider::RestoreShape() {
    if (_physics) _physics->RestoreShape(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return _attached.Get();
}

// The collider's own object comes first; a collider in a slot of a body's compound shape answers
// with the body's object.
const btCollisionObject* Collider::QueryObject() const {
    if (_object) return _object.get();
    if (Rigidbody* rb = _attached.Get(); rb && _childIndex >= 0) return rb->_body.get();
    return nullptr;
}

void Collider::ApplyScale(btCollisionShape& shape, Vector3 absScale) const {
    shape.setLocalScaling(ToBt(absScale));
}

Bounds Collider::Bounds() const {
    Engine::Bounds local = LocalBounds();
    Matrix4x4 m = GetTransform()->LocalToWorldMatrix();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    // The bits of i pick the corner's signs: i = 5 is +x, -y, +z. All eight are needed under
    // rotation: half extents of 1 turned 45 degrees about z reach 1.41 in x and y.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = local.center + Vector3((i & 1) ? local.extents.x : -local.extents.x,
                                                (i & 2) ? local.extents.y : -local.extents.y,
                                                (i & 4) ? local.extents.z : -local.extents.z);
        Vector3 w = m.MultiplyPoint3x4(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// ---------------------------------------------------------------- box

void BoxCollider::SetSize(Vector3 s) {
    // The sign is dropped before the comparison, so -2 over a current 2 causes no rebuild.
    s = Abs(s);
    if (s == _size) return;
    _size = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    return std::make_unique<btBoxShape>(ToBt(_size * 0.5f));
}

void BoxCollider::ApplyScale(btCollisionShape& shape, Vector3 absScale) const {
    auto& box = static_cast<btBoxShape&>(shape);
    box.setLocalScaling(ToBt(absScale));
    // The collision margin lies inside the box; keep it well below the smallest half extent so
    // thin or heavily scaled-down boxes keep their shape.
    box.setSafeMargin(ToBt(Vector3::Scale(_size * 0.5f, absScale)));
}

// Slab test in the box's own frame. Scale goes into the half extents, not the ray, so t stays a
// world distance for a unit direction. With half extent 0.5, a ray from x = -3 along +x enters at
// 2.5 and leaves at 3.5: distance 2.5, normal -x.
bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                               Vector3& normal) const {
    Vector3 half = Vector3::Scale(_size * 0.5f, Abs(pose.scale));
    Quaternion inv = pose.rotation.Inverse();
    Vector3 o = inv * (ray.origin - pose.center);
    Vector3 d = inv * ray.direction;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z}, hc[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        // Parallel to these two faces the division below would blow up; the ray can hit only if
        // its origin lies between them.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (oc[i] < -hc[i] || oc[i] > hc[i]) return false;
            continue;
        }
        float inv_d = 1.0f / dc[i];
        float t0 = (-hc[i] - oc[i]) * inv_d;
        float t1 = (hc[i] - oc[i]) * inv_d;
        float s = -1;  // entering through the face facing -axis when moving along +axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The ray is in the box only after entering all the slabs, so the latest entry names the
        // face that is hit.
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;  // starts inside, behind or too far
    Vector3 n{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    distance = tEnter;
    normal = pose.rotation * n;
    return true;
}

// ---------------------------------------------------------------- sphere

void SphereCollider::SetRadius(float r) {
    r = std::fabs(r);
    if (r == _radius) return;
    _radius = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    return std::make_unique<btSphereShape>(_radius);
}

void SphereCollider::ApplyScale(btCollisionShape& shape, Vector3 absScale) const {
    // The largest axis scales the whole sphere, so it stays round; Bounds and RaycastShape use the
    // same rule and must keep matching it.
    float m = std::max({absScale.x, absScale.y, absScale.z});
    shape.setLocalScaling(btVector3(m, m, m));
}

// A sphere's box does not grow with rotation, as one built from transformed corners would.
Bounds SphereCollider::Bounds() const {
    const Transform* t = GetTransform();
    Vector3 s = Abs(t->LossyScale());
    float r = _radius * std::max({s.x, s.y, s.z});
    return {t->TransformPoint(Center()), Vector3::One() * r};
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose,
                                  float& distance, Vector3& normal) const {
    Vector3 s = Abs(pose.scale);
    float r = _radius * std::max({s.x, s.y, s.z});
    Vector3 oc = ray.origin - pose.center;
    float b = Vector3::Dot(oc, ray.direction);
    float c = oc.SqrMagnitude() - r * r;
    if (c <= 0) return false;  // starts inside
    if (b > 0) return false;   // pointing away
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    // A zero scale makes r = 0, which cannot be divided by; the normal then points back along the
    // ray.
    normal = r > 0 ? (ray.GetPoint(t) - pose.center) / r : -ray.direction;
    return true;
}

}  // namespace Engine
