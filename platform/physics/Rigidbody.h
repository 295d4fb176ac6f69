#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class FixedJoint;
class PhysicsWorld;

enum class ForceMode {
    Force,           // mass-dependent, applied over the next step
    Acceleration,    // mass-independent, applied over the next step
    Impulse,         // mass-dependent, instantaneous
    VelocityChange,  // mass-independent, instantaneous
};

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body made of the colliders on its object and on descendants that have no
// rigidbody of their own. Dynamic bodies move under gravity, forces and contacts, and write
// their pose to the transform after each step (moving the transform yourself teleports them).
// Kinematic bodies follow their transform and push dynamic bodies out of the way.
// The centre of mass is the object's origin. Velocities are world-space, angular in rad/s.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    // Switching to dynamic starts the body at rest.
    void SetIsKinematic(bool value);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    // Linear and angular drag: the velocity loses drag * dt of itself every step.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints c);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // The body's pose in the simulation (equal to the transform's after each step).
    Vector3 Position() const;
    Quaternion Rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step, pushing what is in the way. Dynamic:
    // teleports there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class FixedJoint;
    friend class Collider;

    void ApplyDamping(float dt);
    void ApplyFactors();
    void ApplyGravityFlag();
    void UpdateMassProps();

    float _mass = 1;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;

    // Physics-world state, maintained by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _colliders;  // attached colliders (unregister before they go)
    std::vector<Collider*> _children;   // compound child index -> collider
    int _registryIndex = -1;
    int _lastLayer = -1;
    bool _inWorld = false;
    bool _compoundDirty = false;
    bool _aabbDirty = false;
    bool _childAabbDirty = false;  // a compound child moved: one local box recalculation due
    uint64_t _syncedStamp = 0;     // the transform's world stamp at the last sync or write-back
    Vector3 _syncedPosition{};  // transform pose last read or written by the physics world
    Quaternion _syncedRotation{};
    Vector3 _preStepVelocity{};
    float _dampingDt = -1;  // step length the damping factors were computed for
};

}  // namespace Engine
