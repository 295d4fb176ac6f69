#pragma once

// Conversions between engine and Bullet math types, and the pose walk the physics world uses
// to read transforms without building matrices. Internal to the physics layer.
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace Engine::PhysicsDetail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// World placement of a point given in t's local space, plus t's world rotation and lossy
// scale, in one walk up the parents (the same arithmetic as Transform's matrices).
struct WorldPlacement {
    Vector3 point;
    Vector3 origin;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};
inline WorldPlacement Place(const Transform& t, Vector3 localPoint) {
    WorldPlacement w{localPoint, Vector3::Zero(), Quaternion::Identity(), Vector3::One()};
    for (const Transform* n = &t; n; n = n->Parent()) {
        Quaternion r = n->LocalRotation();
        Vector3 s = n->LocalScale();
        Vector3 p = n->LocalPosition();
        w.point = r * Vector3::Scale(s, w.point) + p;
        w.origin = r * Vector3::Scale(s, w.origin) + p;
        w.rotation = r * w.rotation;
        w.scale = Vector3::Scale(s, w.scale);
    }
    return w;
}

// Object kinds stored in btCollisionObject::getUserIndex().
inline constexpr int kColliderObject = 1;  // user pointer: Collider
inline constexpr int kBodyObject = 2;      // user pointer: Rigidbody

}  // namespace Engine::PhysicsDetail
