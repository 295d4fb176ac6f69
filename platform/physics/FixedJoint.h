#pragma once

#include <limits>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class btTypedConstraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Holds this object's rigidbody in its current pose relative to the connected body (or to
// the world when there is none). Needs a Rigidbody on the same object. The relative pose is
// taken when the joint first links the two bodies, and again when the connected body changes.
// When the force needed exceeds BreakForce the joint breaks and the component is destroyed.
class FixedJoint final : public Component {
public:
    FixedJoint();
    ~FixedJoint() override;

    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    float BreakForce() const { return _breakForce; }
    void SetBreakForce(float force);
    // Whether the two bodies still collide with each other (off by default).
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);
    // The engine's joint preprocessing (on by default). Bullet has none; on, the joint gets the
    // stiffened error correction below, off it keeps Bullet's default correction.
    bool EnablePreprocessing() const { return _enablePreprocessing; }
    void SetEnablePreprocessing(bool value);
    bool IsLinked() const { return _constraint != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    Ref<Rigidbody> _connectedBody;
    float _breakForce = std::numeric_limits<float>::infinity();
    bool _enableCollision = false;
    bool _enablePreprocessing = true;

    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btTypedConstraint> _constraint;
    Ref<Rigidbody> _linkedA, _linkedB;  // bodies the constraint was built for
    bool _hasFrames = false;            // relative pose captured
    bool _linkedToWorld = false;
    Vector3 _relOrigin{};  // pose of this body in the connected body's (or the world's) frame
    Quaternion _relRotation{};
    int _registryIndex = -1;
    bool _warned = false;
    bool _broken = false;
};

}  // namespace Engine
