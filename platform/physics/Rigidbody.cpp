/*
 * Drives one Bullet rigid body over a compound shape, turning mass, drag, constraint, gravity and
 * force calls into Bullet's terms. The body exists from construction, so settings can be written
 * before a physics world holds it. Some setters act on it at once, while others leave work for
 * later: drag marks the damping stale, a kinematic switch goes to PhysicsWorld, and moves change
 * the transform for the next sync. Velocity writes and forces are ignored while the body is
 * kinematic.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {
// Bullet scales velocity by (1 - d)^dt each step; the engine's drag takes drag * dt of the
// velocity away each step. Pick d so both agree for the step length in use.
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float keep = 1.0f - drag * dt;
    // At drag * dt of 1 or more nothing is left after one step, and a negative base would make pow
    // return NaN.
    if (keep <= 0) return 1;
    // Drag 1 at dt 0.02 keeps 0.98 a step; 0.98^50 is about 0.364, so d is about 0.636, and
    // Bullet's (1 - d)^0.02 gives 0.98 back.
    return 1.0f - std::pow(keep, 1.0f / dt);
}
}  // namespace

Rigidbody::Rigidbody() {
    _compound = std::make_unique<btCompoundShape>();
    // The body keeps a raw pointer to the compound, so the compound is made first and, being
    // declared first, is destroyed last.
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, _compound.get(), btVector3(0, 0, 0));
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserIndex(kBodyObject);
    _body->setUserPointer(this);
    _body->setSleepingThresholds(0.05f, 0.05f);
}

// Defined here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    GetWorld().Module<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_physics) _physics->RemoveBody(*this);
}

void Rigidbody::UpdateMassProps() {
    if (_isKinematic) {
        // Zero mass gives the body zero inverse mass, so no impulse can move it; _mass keeps the
        // value for a return to dynamic.
        _body->setMassProps(0, btVector3(0, 0, 0));
        _body->updateInertiaTensor();
        return;
    }
    btVector3 inertia(0, 0, 0);
    // A lone, centred convex child gives its own inertia, because a compound uses that of its
    // bounding box: a sphere of mass 1 and radius 0.5 has 0.1, its box about 0.17. With no
    // children the inertia stays zero, and Bullet then lets no torque turn the body.
    if (_compound->getNumChildShapes() == 1 && _compound->getChildShape(0)->isConvex() &&
        _compound->getChildTransform(0).getOrigin().length2() < 1e-8f) {
        _compound->getChildShape(0)->calculateLocalInertia(_mass, inertia);
    } else if (_compound->getNumChildShapes() > 0) {
        _compound->calculateLocalInertia(_mass, inertia);
    }
    _body->setMassProps(_mass, inertia);
    _body->updateInertiaTensor();
    ApplyFactors();
}

void Rigidbody::SetMass(float mass) {
    // Bullet reads mass 0 as immovable, so a dynamic body must stay above it.
    mass = std::max(mass, 1e-7f);
    if (mass == _mass) return;
    _mass = mass;
    UpdateMassProps();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    if (_physics) _physics->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (_useGravity == value) return;
    _useGravity = value;
    ApplyGravityFlag();
}

void Rigidbody::ApplyGravityFlag() {
    int flags = _body->getFlags();
    if (_useGravity && !_isKinematic) {
        _body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(ToBt(Physics::Gravity()));
    } else {
        // The flag stops the Bullet world from giving the body its own gravity again; the zero
        // clears what the body already stores.
        _body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    // No real step length equals -1, so the next ApplyDamping recomputes both factors.
    _dampingDt = -1;
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    _dampingDt = -1;
}

void Rigidbody::ApplyDamping(float dt) {
    if (dt == _dampingDt) return;
    _body->setDamping(BulletDamping(_drag, dt), BulletDamping(_angularDrag, dt));
    _dampingDt = dt;
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    _constraints = c;
    ApplyFactors();
}

void Rigidbody::ApplyFactors() {
    using RC = RigidbodyConstraints;
    btVector3 lin(HasFlag(_constraints, RC::FreezePositionX) ? 0 : 1,
                  HasFlag(_constraints, RC::FreezePositionY) ? 0 : 1,
                  HasFlag(_constraints, RC::FreezePositionZ) ? 0 : 1);
    btVector3 ang(HasFlag(_constraints, RC::FreezeRotationX) ? 0 : 1,
                  HasFlag(_constraints, RC::FreezeRotationY) ? 0 : 1,
                  HasFlag(_constraints, RC::FreezeRotationZ) ? 0 : 1);
    _body->setLinearFactor(lin);
    _body->setAngularFactor(ang);
    // The factors only filter later impulses, so speed already held along a frozen axis must be
    // removed here: (3, 2, 1) with Y frozen becomes (3, 0, 1).
    _body->setLinearVelocity(_body->getLinearVelocity() * lin);
    _body->setAngularVelocity(_body->getAngularVelocity() * ang);
}

Vector3 Rigidbody::Velocity() const {
    return FromBt(_body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (_isKinematic) return;
    _body->setLinearVelocity(ToBt(v) * _body->getLinearFactor());
    _body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return FromBt(_body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (_isKinematic) return;
    _body->setAngularVelocity(ToBt(w) * _body->getAngularFactor());
    _body->activate(true);
}

Vector3 Rigidbody::Position() const {
    // After MovePosition this still gives the old simulated pose until a sync carries the
    // transform over.
    if (_inWorld) return FromBt(_body->getWorldTransform().getOrigin());
    return GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    if (_inWorld) return FromBt(_body->getWorldTransform().getRotation());
    return GetTransform()->Rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (_isKinematic) return;
    _body->activate(true);
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            _body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass again when it steps: acceleration 3 on mass 4 is force 12,
            // which yields 3.
            _body->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            _body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // A direct velocity write bypasses the factor that Bullet's impulse calls apply, so it
            // is applied by hand.
            _body->setLinearVelocity(_body->getLinearVelocity() + f * _body->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (_isKinematic) return;
    _body->activate(true);
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            _body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Mass-independent over one step: the same as this change of angular velocity now.
            _body->setAngularVelocity(_body->getAngularVelocity() +
                                      t * Time::FixedDeltaTime() * _body->getAngularFactor());
            break;
        case ForceMode::Impulse:
            _body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            _body->setAngularVelocity(_body->getAngularVelocity() + t * _body->getAngularFactor());
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (_isKinematic) return;
    _body->activate(true);
    btVector3 f = ToBt(force);
    // The lever arm runs from the centre of mass, which is the body's origin, in world axes: force
    // (0, 10, 0) at offset (2, 0, 0) gives torque (0, 0, 20).
    btVector3 rel = ToBt(worldPoint) - _body->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            _body->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            _body->applyForce(f * _mass, rel);
            break;
        case ForceMode::Impulse:
            _body->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            _body->applyImpulse(f * _mass, rel);
            break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    // The next sync sees the new transform: a kinematic body sweeps there during the step
    // (with the matching velocity), a dynamic one is teleported.
    GetTransform()->SetPosition(position);
    if (_physics) _physics->_dirty = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    GetTransform()->SetRotation(rotation);
    if (_physics) _physics->_dirty = true;
}

void Rigidbody::Sleep() {
    if (_isKinematic) return;
    // Clearing both velocities keeps the body from resuming its old motion when it wakes.
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!_isKinematic) _body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that is merely due to fall asleep still counts as awake.
    return _body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace Engine
