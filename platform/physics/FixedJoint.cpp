/*
 * Registers the joint with the world's PhysicsWorld and turns setting changes into a relink. The
 * setters store a value, then JointChanged drops the Bullet constraint and the next sync builds a
 * new one.
 */
#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

FixedJoint::FixedJoint() = default;

// Defined here because deleting the unique_ptr's btTypedConstraint needs the complete type from
// Bullet's header.
FixedJoint::~FixedJoint() = default;

void FixedJoint::OnEnable() {
    GetWorld().Module<PhysicsWorld>().AddJoint(*this);
}

void FixedJoint::OnDisable() {
    if (_physics) _physics->RemoveJoint(*this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    if (_connectedBody.Get() == body) return;
    _connectedBody = body;
    _hasFrames = false;  // take the relative pose anew for the new partner
    if (_physics) _physics->JointChanged(*this);
}

void FixedJoint::SetBreakForce(float force) {
    // TryLink multiplies a finite force by the fixed step: 100 at 0.02 s breaks at an impulse of
    // 2.
    _breakForce = force < 0 ? 0 : force;
    if (_physics) _physics->JointChanged(*this);
}

void FixedJoint::SetEnablePreprocessing(bool value) {
    if (_enablePreprocessing == value) return;
    _enablePreprocessing = value;
    if (_physics) _physics->JointChanged(*this);
}

void FixedJoint::SetEnableCollision(bool value) {
    if (_enableCollision == value) return;
    _enableCollision = value;
    if (_physics) _physics->JointChanged(*this);
}

}  // namespace Engine
