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

// World placement of a point given in t's local space, plus t's world origin, rotation and
// lossy scale, from the transform's cached world pose.
struct WorldPlacement {
    Vector3 point;
    Vector3 origin;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};
inline WorldPlacement Place(const Transform& t, Vector3 localPoint) {
    const Matrix4x4& m = t.LocalToWorldMatrix();
    return {m.MultiplyPoint3x4(localPoint), m.GetPosition(), t.Rotation(), t.LossyScale()};
}

// Object kinds stored in btCollisionObject::getUserIndex().
inline constexpr int kColliderObject = 1;  // user pointer: Collider
inline constexpr int kBodyObject = 2;      // user pointer: Rigidbody

}  // namespace Engine::PhysicsDetail
