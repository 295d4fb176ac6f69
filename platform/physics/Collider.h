#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct Ray;

// Where a collider sits in the world: its centre point, its object's rotation and lossy scale.
struct ColliderPose {
    Vector3 center;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool operator==(const ColliderPose&) const = default;
};

// Base of the collider components. A collider takes part in the physics world while it is
// enabled on an active object. With a rigidbody on its object or an ancestor it moves with
// that body; without one it is static, but still follows its transform when moved. Its layer
// is its object's layer, read at every step and query.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // The surface's friction; two surfaces in contact slide on the product of theirs. It is a
    // collider's own only without a rigidbody (a table, a floor): the colliders of a body share
    // the body's, 0.5.
    float Friction() const { return _friction; }
    void SetFriction(float value);
    // The shape's centre in the object's local space.
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 c) {
        _center = c;
        _syncedStamp = 0;  // the next sync places the shape again
    }

    // The world-space box around the collider, from its current transform (also while the
    // collider is disabled).
    virtual Engine::Bounds Bounds() const;
    Rigidbody* AttachedRigidbody() const;

    // Nearest hit of the ray with this collider's shape placed at pose, within maxDistance.
    // Rays starting inside the shape miss it. Used by the scene queries.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                              Vector3& normal) const = 0;

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;

    // A fresh physics shape at unit scale; scale is applied through ApplyScale.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    virtual void ApplyScale(btCollisionShape& shape, Vector3 absScale) const;
    // The shape's box in the object's local space (centre included).
    virtual Engine::Bounds LocalBounds() const = 0;
    // Where the shape's origin sits in the object's local space.
    virtual Vector3 ShapeOffset() const { return _center; }
    // Non-convex meshes cannot move under simulation.
    virtual bool CanBeDynamic() const { return true; }
    // Rebuilds the physics shape after a property change. A change that frees data the
    // current shape reads (mesh vertices) goes between ReleaseShape and RestoreShape.
    void ShapeChanged();
    // The current shape changed its extent in place: refresh its boxes in the physics world.
    void ShapeBoundsChanged();
    void ReleaseShape();
    void RestoreShape();
    // The physics object and shape rays test against (null while not in the physics world).
    const btCollisionObject* QueryObject() const;
    btCollisionShape* Shape() const { return _shape.get(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool _isTrigger = false;
    float _friction = 0.5f;
    Vector3 _center{};

    // Physics-world state, owned and maintained by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    Ref<Rigidbody> _attached;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // own object: static colliders and triggers
    int _childIndex = -1;                        // slot in the attached body's compound shape
    int _registryIndex = -1;
    int _lastLayer = -1;
    ColliderPose _pose;  // world pose at the last sync
    uint64_t _syncedStamp = 0;  // the transform's world stamp _pose was computed from
    Vector3 _appliedScale{0, 0, 0};
    Vector3 _childOrigin{};  // pose relative to the attached body at the last sync
    Quaternion _childRotation{};
    const Transform* _lastParent = nullptr;
    bool _needsResolve = false;
};

class BoxCollider final : public Collider {
public:
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 s);

    bool RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                      Vector3& normal) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    void ApplyScale(btCollisionShape& shape, Vector3 absScale) const override;
    Engine::Bounds LocalBounds() const override { return {Center(), _size * 0.5f}; }

private:
    Vector3 _size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float r);

    bool RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                      Vector3& normal) const override;
    Engine::Bounds Bounds() const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    void ApplyScale(btCollisionShape& shape, Vector3 absScale) const override;
    Engine::Bounds LocalBounds() const override { return {Center(), Vector3::One() * _radius}; }

private:
    float _radius = 0.5f;
};

}  // namespace Engine
