#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeTouch.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Contact points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 1e-3f;
// Rays longer than this are cut; the broadphase walk needs a finite end point.
constexpr float kMaxRayLength = 1e6f;

struct ObjectInfo {
    Rigidbody* body;  // the rigidbody this object moves with, if any
    bool dynamic;
    bool trigger;
    int layer;
};

ObjectInfo InfoOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        return {rb, !o->isStaticOrKinematicObject(), false, rb->GetGameObject()->Layer()};
    }
    auto* c = static_cast<Collider*>(o->getUserPointer());
    return {c->AttachedRigidbody(), false, c->IsTrigger(), c->GetGameObject()->Layer()};
}

}  // namespace

// Pairs worth a narrow-phase test: never two parts of one body, triggers only when a
// rigidbody is involved, solid pairs only when one side is dynamic. These facts only change
// when an object is rebuilt, which re-pairs it; layers are checked per step by the dispatcher.
struct PhysicsWorld::Filter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.body && a.body == b.body) return false;
        if (a.trigger || b.trigger) return a.body || b.body;
        return a.dynamic || b.dynamic;
    }
};

// The narrow phase of a trigger and a convex shape (a whole object or one child of a body's
// compound). A trigger only needs to know whether the two touch, so it takes no penetration
// depth: the general convex algorithm runs EPA on every step in which a toy sits inside a zone,
// which made trigger pairs more than half of a busy step. ShapesTouch answers the common pairs in
// closed form (a bubble against a zone) and the rest with one GJK distance query. The pair gets
// one contact point when the margin-wrapped shapes are within kTouchDistance, and none
// otherwise, so the event collection reads it like any other manifold.
class TriggerOverlapAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b),
          _manifold(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~TriggerOverlapAlgorithm() override { m_dispatcher->releaseManifold(_manifold); }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        out->setPersistentManifold(_manifold);
        _manifold->clearManifold();
        btScalar depth = 0;
        // Trigger pairs read no contact data but the touch itself.
        if (ShapesTouch(*static_cast<const btConvexShape*>(a->getCollisionShape()), a->getWorldTransform(),
                        *static_cast<const btConvexShape*>(b->getCollisionShape()), b->getWorldTransform(),
                        kTouchDistance, depth))
            out->addContactPoint(btVector3(0, 1, 0), b->getWorldTransform().getOrigin(), depth);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(_manifold); }

    // Chooses per pair: this algorithm when a trigger is involved, else Bullet's own.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            const int flags = a->getCollisionObject()->getCollisionFlags() | b->getCollisionObject()->getCollisionFlags();
            // A manifold handed in is shared with other parts (a concave mesh's triangles):
            // those keep Bullet's algorithm, which does not clear it.
            if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) || ci.m_manifold)
                return solid->CreateCollisionAlgorithm(ci, a, b);
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
            return new (memory) TriggerOverlapAlgorithm(ci, a, b);
        }
    };

private:
    btPersistentManifold* _manifold;
};

// Applies the layer collision matrix with the layers objects have at this step.
struct PhysicsWorld::Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        return !Physics::GetIgnoreLayerCollision(InfoOf(a).layer, InfoOf(b).layer);
    }
};

// Walks the broadphase along the ray and tests the exact shapes of the colliders whose
// boxes it crosses, after the cheap layer and trigger checks.
struct PhysicsWorld::RayQuery final : btBroadphaseRayCallback {
    Ray ray;
    float maxDistance = 0;
    uint32_t mask = 0;
    bool hitTriggers = true;
    bool found = false;
    RaycastHit best;
    std::vector<RaycastHit>* all = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kBodyObject) {
            for (Collider* c : static_cast<Rigidbody*>(obj->getUserPointer())->_children) Test(*c);
        } else {
            Test(*static_cast<Collider*>(obj->getUserPointer()));
        }
        return true;
    }

    void Test(Collider& c) {
        if (!(mask & (1u << c.GetGameObject()->Layer()))) return;
        if (c._isTrigger && !hitTriggers) return;
        float limit = (!all && found) ? best.distance : maxDistance;
        float distance;
        Vector3 normal;
        if (!c.RaycastShape(ray, limit, c._pose, distance, normal)) return;
        Rigidbody* rb = c._attached.Get();
        RaycastHit h{
            &c, ray.GetPoint(distance), normal, distance, rb, rb ? rb->GetTransform() : c.GetTransform()};
        if (all) {
            all->push_back(h);
        } else {
            best = h;
            found = true;
        }
    }
};

PhysicsWorld::PhysicsWorld(World& world) : _owner(world) {
    // Pools sized for a table of toys: Bullet's defaults (4,096 of each, 880-byte manifolds and
    // 192-byte algorithm slots) take 4.4 MB at start-up and touch every page of it; these take
    // 0.6 MB. When a pool runs out, Bullet takes the rest from the heap.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    _config = std::make_unique<btDefaultCollisionConfiguration>(info);
    _filter = std::make_unique<Filter>();
    _dispatcher = std::make_unique<Dispatcher>(_config.get());
    for (int i = 0; i < MAX_BROADPHASE_COLLISION_TYPES; ++i)
        for (int j = 0; j < MAX_BROADPHASE_COLLISION_TYPES; ++j) {
            if (!btBroadphaseProxy::isConvex(i) || !btBroadphaseProxy::isConvex(j)) continue;
            auto f = std::make_unique<TriggerOverlapAlgorithm::CreateFunc>();
            f->solid = _config->getCollisionAlgorithmCreateFunc(i, j);
            _dispatcher->registerCollisionCreateFunc(i, j, f.get());
            _triggerFuncs.push_back(std::move(f));
        }
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static objects get their boxes refreshed when they move, not every step.
    _world->setForceUpdateAllAabbs(false);
    _appliedGravity = Physics::Gravity();
    _world->setGravity(ToBt(_appliedGravity));
    // Room for the touching pairs and events of a busy table, so that a step does not
    // allocate each time a few more toys touch than ever before.
    for (auto* pairs : {&_triggerPairs, &_contactPairs, &_newTriggerPairs, &_newContactPairs})
        pairs->reserve(kReservedPairs);
    _events.reserve(kReservedPairs);
    _appliedMatrixVersion = Physics::CollisionMatrixVersion();
    world.AddSystem(SystemPhase::PhysicsStep, this);
}

PhysicsWorld::~PhysicsWorld() {
    _owner.RemoveSystem(this);
    // Every component has left by now (modules go after all objects); drop what Bullet holds.
    for (int i = _world->getNumConstraints() - 1; i >= 0; --i)
        _world->removeConstraint(_world->getConstraint(i));
    for (int i = _world->getNumCollisionObjects() - 1; i >= 0; --i)
        _world->removeCollisionObject(_world->getCollisionObjectArray()[i]);
}

// ---------------------------------------------------------------- membership

Rigidbody* PhysicsWorld::FindBody(const Collider& c) {
    for (const Transform* t = c.GetTransform(); t; t = t->Parent())
        if (auto* rb = t->GetGameObject()->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled())
            return rb;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    c._physics = this;
    c._registryIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    Attach(c, FindBody(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Detach(c);
    c._shape.reset();
    int i = c._registryIndex;
    _colliders[static_cast<size_t>(i)] = _colliders.back();
    _colliders[static_cast<size_t>(i)]->_registryIndex = i;
    _colliders.pop_back();
    c._registryIndex = -1;
    c._physics = nullptr;
    _dirty = true;
    ExitPairsOf(c);  // last: the hooks may do anything, including enabling c again
}

void PhysicsWorld::ReleaseShape(Collider& c) {
    Detach(c);
    c._shape.reset();
}

void PhysicsWorld::RestoreShape(Collider& c) {
    Attach(c, FindBody(c));
}

void PhysicsWorld::RefreshShapeBounds(Collider& c) {
    if (c._object) {
        if (c._object->getBroadphaseHandle()) _world->updateSingleAabb(c._object.get());
    } else if (Rigidbody* rb = c._attached.Get(); rb && rb->_compound && c._childIndex >= 0) {
        rb->_compound->updateChildTransform(c._childIndex, rb->_compound->getChildTransform(c._childIndex), true);
        rb->_aabbDirty = true;
    }
    _dirty = true;
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* rb) {
    c._attached = rb;
    c._lastParent = c.GetTransform()->Parent();
    c._needsResolve = false;
    if (!c._shape) {
        c._shape = c.CreateShape();
        c._appliedScale = {0, 0, 0};
    }
    WorldPlacement w = Place(*c.GetTransform(), c.ShapeOffset());
    c._pose = {w.point, w.rotation, w.scale};
    c._syncedStamp = 0;  // placed again by the next sync, relative to its body
    Vector3 absScale = Abs(w.scale);
    if (absScale != c._appliedScale) {
        c.ApplyScale(*c._shape, absScale);
        c._appliedScale = absScale;
    }
    if (rb) {
        rb->_colliders.push_back(&c);
        if (c._isTrigger)
            CreateOwnObject(c);
        else
            rb->_compoundDirty = true;
    } else {
        CreateOwnObject(c);
    }
    _dirty = true;
}

void PhysicsWorld::Detach(Collider& c) {
    if (c._object) DestroyOwnObject(c);
    if (Rigidbody* rb = c._attached.Get()) {
        std::erase(rb->_colliders, &c);
        if (int i = c._childIndex; i >= 0) {
            // The compound points at c's shape: take it out now, the way Bullet does (the last
            // child moves into the gap), and rebuild mass and pairs before the next use.
            rb->_compound->removeChildShapeByIndex(i);
            rb->_children[static_cast<size_t>(i)] = rb->_children.back();
            rb->_children[static_cast<size_t>(i)]->_childIndex = i;
            rb->_children.pop_back();
            rb->_compoundDirty = true;
        }
    }
    c._childIndex = -1;
    c._attached = nullptr;
    _dirty = true;
}

void PhysicsWorld::CreateOwnObject(Collider& c) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c._shape.get());
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(&c);
    obj->setFriction(c._friction);
    int flags = obj->getCollisionFlags();
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c._attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Triggers stay awake so overlaps with resting bodies keep being reported; solid statics
    // sleep like Bullet's own static bodies.
    obj->forceActivationState(c._isTrigger || c._attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setWorldTransform(ToBt(c._pose.center, c._pose.rotation));
    _world->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c._lastLayer = c.GetGameObject()->Layer();
    c._object = std::move(obj);
}

void PhysicsWorld::DestroyOwnObject(Collider& c) {
    _world->removeCollisionObject(c._object.get());
    c._object.reset();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    rb._physics = this;
    rb._registryIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    rb._compoundDirty = true;
    ReResolveUnder(rb);
    _dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    UnlinkJointsOf(rb);
    if (rb._inWorld) _world->removeRigidBody(rb._body.get());
    rb._inWorld = false;
    // Its colliders become static or join a body further up.
    std::vector<Collider*> colliders = rb._colliders;
    for (Collider* c : colliders) {
        Detach(*c);
        Attach(*c, FindBody(*c));
    }
    int i = rb._registryIndex;
    _bodies[static_cast<size_t>(i)] = _bodies.back();
    _bodies[static_cast<size_t>(i)]->_registryIndex = i;
    _bodies.pop_back();
    rb._registryIndex = -1;
    rb._physics = nullptr;
    _dirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    rb._compoundDirty = true;
    _dirty = true;
}

void PhysicsWorld::ReResolveUnder(const Rigidbody& rb) {
    const Transform* root = rb.GetTransform();
    for (Collider* c : _colliders) {
        if (!c->GetTransform()->IsChildOf(root)) continue;
        Rigidbody* want = FindBody(*c);
        if (want == c->_attached.Get()) continue;
        Detach(*c);
        Attach(*c, want);
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    btRigidBody* body = rb._body.get();
    UnlinkJointsOf(rb);
    if (rb._inWorld) _world->removeRigidBody(body);
    rb._inWorld = false;
    const bool wasKinematic = body->isKinematicObject();
    btVector3 keepV = body->getLinearVelocity(), keepW = body->getAngularVelocity();

    btCompoundShape& compound = *rb._compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (Collider* c : rb._children) c->_childIndex = -1;
    rb._children.clear();

    rb._syncedStamp = rb.GetTransform()->WorldStamp();
    WorldPlacement bodyPose = Place(*rb.GetTransform(), Vector3::Zero());
    rb._syncedPosition = bodyPose.origin;
    rb._syncedRotation = bodyPose.rotation;
    Quaternion toBody = bodyPose.rotation.Inverse();
    for (Collider* c : rb._colliders) {
        if (c->_isTrigger) continue;
        if (!rb._isKinematic && !c->CanBeDynamic()) {
            Debug::LogWarning(
                "Non-convex MeshCollider on '" + c->Name() +
                "' is left out of its non-kinematic Rigidbody: make it convex or the body kinematic");
            continue;
        }
        c->_syncedStamp = c->GetTransform()->WorldStamp();
        WorldPlacement w = Place(*c->GetTransform(), c->ShapeOffset());
        c->_pose = {w.point, w.rotation, w.scale};
        Vector3 absScale = Abs(w.scale);
        if (absScale != c->_appliedScale) {
            c->ApplyScale(*c->_shape, absScale);
            c->_appliedScale = absScale;
        }
        c->_childOrigin = toBody * (w.point - bodyPose.origin);
        c->_childRotation = (toBody * w.rotation).Normalized();
        compound.addChildShape(ToBt(c->_childOrigin, c->_childRotation), c->_shape.get());
        c->_childIndex = static_cast<int>(rb._children.size());
        rb._children.push_back(c);
    }

    int flags = body->getCollisionFlags();
    if (rb._isKinematic) {
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    rb.UpdateMassProps();
    btTransform t = ToBt(bodyPose.origin, bodyPose.rotation);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    if (rb._isKinematic || wasKinematic)
        keepV = keepW = btVector3(0, 0, 0);  // a new dynamic body starts at rest
    body->setLinearVelocity(keepV * body->getLinearFactor());
    body->setAngularVelocity(keepW * body->getAngularFactor());
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    _world->addRigidBody(body);
    rb.ApplyGravityFlag();
    rb._inWorld = true;
    rb._compoundDirty = false;
    rb._aabbDirty = false;
    rb._childAabbDirty = false;
    rb._lastLayer = rb.GetGameObject()->Layer();
    rb._dampingDt = -1;
}

void PhysicsWorld::AddJoint(FixedJoint& j) {
    j._physics = this;
    j._registryIndex = static_cast<int>(_joints.size());
    _joints.push_back(&j);
    _dirty = true;
}

void PhysicsWorld::RemoveJoint(FixedJoint& j) {
    Unlink(j);
    int i = j._registryIndex;
    _joints[static_cast<size_t>(i)] = _joints.back();
    _joints[static_cast<size_t>(i)]->_registryIndex = i;
    _joints.pop_back();
    j._registryIndex = -1;
    j._physics = nullptr;
}

void PhysicsWorld::JointChanged(FixedJoint& j) {
    Unlink(j);
    _dirty = true;
}

void PhysicsWorld::UnlinkJointsOf(const Rigidbody& rb) {
    for (FixedJoint* j : _joints)
        if (j->_constraint && (j->_linkedA.Get() == &rb || j->_linkedB.Get() == &rb)) Unlink(*j);
}

void PhysicsWorld::Unlink(FixedJoint& j) {
    if (!j._constraint) return;
    _world->removeConstraint(j._constraint.get());
    j._constraint.reset();
    for (Rigidbody* rb : {j._linkedA.Get(), j._linkedB.Get()})
        if (rb && !rb->_isKinematic) rb->_body->forceActivationState(ACTIVE_TAG);
    j._linkedA = nullptr;
    j._linkedB = nullptr;
}

void PhysicsWorld::TryLink(FixedJoint& j) {
    if (j._constraint || j._broken) return;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a || !a->IsActiveAndEnabled()) {
        if (!j._warned)
            Debug::LogWarning("FixedJoint on '" + j.Name() + "' needs an enabled Rigidbody on its object");
        j._warned = true;
        return;
    }
    Rigidbody* b = j._connectedBody.Get();
    if (b == a) b = nullptr;
    if (!a->_inWorld || (b && (!b->IsActiveAndEnabled() || !b->_inWorld))) return;  // wait for both bodies
    const bool toWorld = b == nullptr;
    if (!j._hasFrames || j._linkedToWorld != toWorld) {
        btTransform ta = a->_body->getWorldTransform();
        btTransform rel = toWorld ? ta : b->_body->getWorldTransform().inverse() * ta;
        j._relOrigin = FromBt(rel.getOrigin());
        j._relRotation = FromBt(rel.getRotation());
        j._hasFrames = true;
    }
    btRigidBody& bodyB = b ? *b->_body : btTypedConstraint::getFixedBody();
    auto constraint = std::make_unique<btFixedConstraint>(*a->_body, bodyB, btTransform::getIdentity(),
                                                          ToBt(j._relOrigin, j._relRotation));
    if (std::isfinite(j._breakForce))
        constraint->setBreakingImpulseThreshold(j._breakForce * Time::FixedDeltaTime());
    // Preprocessed: a stiffer correction than Bullet's default, so a dragged body keeps up with
    // its anchor. Without it the joint keeps Bullet's own, softer correction.
    if (j._enablePreprocessing)
        for (int axis = 0; axis < 6; ++axis) constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
    _world->addConstraint(constraint.get(), !j._enableCollision);
    // Jointed bodies stay awake: a kinematic anchor does not wake what hangs from it.
    for (Rigidbody* rb : {a, b})
        if (rb && !rb->_isKinematic) rb->_body->forceActivationState(DISABLE_DEACTIVATION);
    j._constraint = std::move(constraint);
    j._linkedA = a;
    j._linkedB = b;
    j._linkedToWorld = toWorld;
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::EnsureSynced() {
    if (_dirty || Time::FrameCount() != _syncedFrame || Time::FixedStepCount() != _syncedFixedStep)
        SyncTransforms();
}

void PhysicsWorld::ApplySettings() {
    Vector3 g = Physics::Gravity();
    if (g != _appliedGravity) {
        _world->setGravity(ToBt(g));
        _appliedGravity = g;
    }
    unsigned version = Physics::CollisionMatrixVersion();
    if (version != _appliedMatrixVersion) {
        _appliedMatrixVersion = version;
        auto& objects = _world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) CleanPairs(objects[i]);
    }
}

void PhysicsWorld::CleanPairs(btCollisionObject* obj) {
    // Drops the cached contacts of the object's pairs, so a pair the collision matrix now
    // rejects leaves no stale contact behind; the dispatcher re-checks them next step.
    if (btBroadphaseProxy* proxy = obj->getBroadphaseHandle())
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, _dispatcher.get());
}

void PhysicsWorld::SyncBody(Rigidbody& rb) {
    if (rb._compoundDirty) RebuildBody(rb);
    btRigidBody* body = rb._body.get();
    // Only a transform written since the last sync or write-back can have moved.
    const uint64_t stamp = rb.GetTransform()->WorldStamp();
    if (stamp == rb._syncedStamp) {
        if (int layer = rb.GetGameObject()->Layer(); layer != rb._lastLayer) {
            rb._lastLayer = layer;
            CleanPairs(body);
        }
        return;
    }
    rb._syncedStamp = stamp;
    WorldPlacement w = Place(*rb.GetTransform(), Vector3::Zero());
    if (w.origin != rb._syncedPosition || w.rotation != rb._syncedRotation) {
        btTransform t = ToBt(w.origin, w.rotation);
        body->setWorldTransform(t);
        if (!rb._isKinematic) {
            // Someone moved a dynamic body's transform: teleport it there.
            body->setInterpolationWorldTransform(t);
            body->activate(true);
        }
        // A kinematic body keeps its previous interpolation pose: Bullet derives its velocity
        // from the move, so it pushes what it meets.
        rb._syncedPosition = w.origin;
        rb._syncedRotation = w.rotation;
        rb._aabbDirty = true;
    }
    int layer = rb.GetGameObject()->Layer();
    if (layer != rb._lastLayer) {
        rb._lastLayer = layer;
        CleanPairs(body);
    }
}

void PhysicsWorld::SyncCollider(Collider& c) {
    if (c._needsResolve || c.GetTransform()->Parent() != c._lastParent) {
        c._lastParent = c.GetTransform()->Parent();
        c._needsResolve = false;
        Rigidbody* want = FindBody(c);
        if (want != c._attached.Get()) {
            Detach(c);
            Attach(c, want);
        }
    }
    Rigidbody* body = c._attached.Get();
    const uint64_t stamp = c.GetTransform()->WorldStamp();
    if (stamp == c._syncedStamp && !(body && body->_compoundDirty)) {
        // Not moved since its last placement: only its layer may have changed.
        if (c._object) {
            if (int layer = c.GetGameObject()->Layer(); layer != c._lastLayer) {
                c._lastLayer = layer;
                CleanPairs(c._object.get());
            }
        }
        return;
    }
    c._syncedStamp = stamp;
    WorldPlacement w = Place(*c.GetTransform(), c.ShapeOffset());
    ColliderPose pose{w.point, w.rotation, w.scale};
    Vector3 absScale = Abs(w.scale);
    bool scaleChanged = absScale != c._appliedScale;
    if (scaleChanged) {
        c.ApplyScale(*c._shape, absScale);
        c._appliedScale = absScale;
    }
    if (c._object) {
        if (scaleChanged || !(pose == c._pose)) {
            c._object->setWorldTransform(ToBt(pose.center, pose.rotation));
            _world->updateSingleAabb(c._object.get());
        }
        int layer = c.GetGameObject()->Layer();
        if (layer != c._lastLayer) {
            c._lastLayer = layer;
            CleanPairs(c._object.get());
        }
    } else if (Rigidbody* rb = c._attached.Get(); rb && c._childIndex >= 0 && !rb->_compoundDirty) {
        Quaternion toBody = rb->_syncedRotation.Inverse();
        Vector3 origin = toBody * (pose.center - rb->_syncedPosition);
        Quaternion rotation = (toBody * pose.rotation).Normalized();
        if (scaleChanged || origin != c._childOrigin || rotation != c._childRotation) {
            c._childOrigin = origin;
            c._childRotation = rotation;
            // The compound's box is recalculated once per body after all its children moved.
            rb->_compound->updateChildTransform(c._childIndex, ToBt(origin, rotation), false);
            rb->_childAabbDirty = true;
            rb->_aabbDirty = true;
        }
    }
    c._pose = pose;
}

void PhysicsWorld::SyncTransforms() {
    ApplySettings();
    for (Rigidbody* rb : _bodies) SyncBody(*rb);
    for (Collider* c : _colliders) SyncCollider(*c);
    for (Rigidbody* rb : _bodies) {
        if (rb->_compoundDirty) RebuildBody(*rb);  // colliders that changed body this pass
        if (rb->_childAabbDirty) {
            rb->_compound->recalculateLocalAabb();
            rb->_childAabbDirty = false;
        }
        if (rb->_aabbDirty) {
            _world->updateSingleAabb(rb->_body.get());
            rb->_aabbDirty = false;
        }
    }
    for (FixedJoint* j : _joints) TryLink(*j);
    _dirty = false;
    _syncedFrame = Time::FrameCount();
    _syncedFixedStep = Time::FixedStepCount();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : _bodies) {
        if (!rb->_inWorld || rb->_isKinematic) continue;
        const btTransform& t = rb->_body->getWorldTransform();
        Transform* tr = rb->GetTransform();
        tr->SetPosition(FromBt(t.getOrigin()));
        tr->SetRotation(FromBt(t.getRotation()));
        // Remember what the transform reads now, so only someone else's move counts as a teleport.
        if (tr->Parent()) {
            WorldPlacement w = Place(*tr, Vector3::Zero());
            rb->_syncedPosition = w.origin;
            rb->_syncedRotation = w.rotation;
        } else {
            rb->_syncedPosition = tr->LocalPosition();
            rb->_syncedRotation = tr->LocalRotation();
        }
        rb->_syncedStamp = tr->WorldStamp();
    }
}

void PhysicsWorld::CheckBrokenJoints() {
    for (FixedJoint* j : _joints) {
        if (!j->_constraint || j->_constraint->isEnabled()) continue;
        Unlink(*j);
        j->_broken = true;
        _owner.Destroy(j);
    }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Tick(SystemPhase phase) {
    if (phase != SystemPhase::PhysicsStep) return;
    const float dt = Time::FixedDeltaTime();
    SyncTransforms();
    for (Rigidbody* rb : _bodies) {
        rb->ApplyDamping(dt);
        rb->_preStepVelocity = rb->Velocity();
    }
    // Exactly one step of the fixed length: Bullet's own accumulator stays out of it.
    _world->stepSimulation(dt, 0, dt);
    WriteBack();
    CheckBrokenJoints();
    CollectPairs();
    DiffPairs();
    // Moves made after the step (routines, hooks, input) are picked up by the next query.
    _dirty = true;
    DeliverEvents();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction query,
                           RaycastHit& hit) {
    std::vector<RaycastHit>* none = nullptr;
    RayQuery q;
    Vector3 dir = ray.direction.Normalized();
    if (!(maxDistance > 0) || dir == Vector3::Zero()) return false;
    EnsureSynced();
    q.ray = {ray.origin, dir};
    q.maxDistance = std::min(maxDistance, kMaxRayLength);
    q.mask = static_cast<uint32_t>(layerMask);
    q.hitTriggers = query == QueryTriggerInteraction::Collide ||
                    (query == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
    q.all = none;
    btVector3 d = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        q.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
        q.m_signs[i] = q.m_rayDirectionInverse[i] < 0;
    }
    q.m_lambda_max = q.maxDistance;
    _broadphase->rayTest(ToBt(q.ray.origin), ToBt(q.ray.GetPoint(q.maxDistance)), q);
    if (!q.found) return false;
    hit = q.best;
    return true;
}

int PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction query,
                             std::vector<RaycastHit>& out) {
    out.clear();
    RayQuery q;
    Vector3 dir = ray.direction.Normalized();
    if (!(maxDistance > 0) || dir == Vector3::Zero()) return 0;
    EnsureSynced();
    q.ray = {ray.origin, dir};
    q.maxDistance = std::min(maxDistance, kMaxRayLength);
    q.mask = static_cast<uint32_t>(layerMask);
    q.hitTriggers = query == QueryTriggerInteraction::Collide ||
                    (query == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
    q.all = &out;
    btVector3 d = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        q.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
        q.m_signs[i] = q.m_rayDirectionInverse[i] < 0;
    }
    q.m_lambda_max = q.maxDistance;
    _broadphase->rayTest(ToBt(q.ray.origin), ToBt(q.ray.GetPoint(q.maxDistance)), q);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- events

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() != kBodyObject) return static_cast<Collider*>(o->getUserPointer());
    const auto& children = static_cast<Rigidbody*>(o->getUserPointer())->_children;
    if (children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return children[0];
    return children[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::CollectPairs() {
    _newTriggerPairs.clear();
    _newContactPairs.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ObjectInfo i0 = InfoOf(o0), i1 = InfoOf(o1);
            bool trigger = c0->_isTrigger || c1->_isTrigger;
            if (trigger ? !(i0.body || i1.body) : !(i0.dynamic || i1.dynamic)) continue;
            Pair p;
            const bool firstIsA = c0->SlotIndex() < c1->SlotIndex();
            p.a = firstIsA ? c0 : c1;
            p.b = firstIsA ? c1 : c0;
            p.slotA = p.a->SlotIndex();
            p.slotB = p.b->SlotIndex();
            p.manifold = m;
            p.manifoldSwapped = p.a != c0;
            (trigger ? _newTriggerPairs : _newContactPairs).push_back(p);
        }
    }
    for (auto* list : {&_newTriggerPairs, &_newContactPairs}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end(),
                                [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
                    list->end());
        for (Pair& p : *list) {
            p.refA = p.a;
            p.refB = p.b;
        }
    }
}

void PhysicsWorld::DiffPairs() {
    _events.clear();
    auto push = [&](EventKind kind, const Pair& p) {
        Event& e = _events.emplace_back();
        e.kind = kind;
        e.a = p.a;
        e.b = p.b;
        e.refA = p.refA;
        e.refB = p.refB;
        if (kind == EventKind::CollisionEnter) FillCollision(p, e.forA, e.forB);
    };
    // Triggers: enter, stay and exit from the two sorted lists.
    size_t i = 0, j = 0;
    auto& before = _triggerPairs;
    auto& now = _newTriggerPairs;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i] < now[j])) {
            if (before[i].announced) push(EventKind::TriggerExit, before[i]);
            ++i;
        } else if (i == before.size() || now[j] < before[i]) {
            push(EventKind::TriggerEnter, now[j]);
            ++j;
        } else {
            now[j].announced = before[i].announced;
            push(now[j].announced ? EventKind::TriggerStay : EventKind::TriggerEnter, now[j]);
            ++i;
            ++j;
        }
    }
    std::swap(_triggerPairs, _newTriggerPairs);
    // Contacts: only new ones raise a hook.
    i = 0;
    for (const Pair& p : _newContactPairs) {
        while (i < _contactPairs.size() && _contactPairs[i] < p) ++i;
        bool existed = i < _contactPairs.size() && !(p < _contactPairs[i]);
        if (!existed) push(EventKind::CollisionEnter, p);
    }
    std::swap(_contactPairs, _newContactPairs);
}

void PhysicsWorld::FillCollision(const Pair& p, Collision& forA, Collision& forB) const {
    Rigidbody* ra = p.a->_attached.Get();
    Rigidbody* rb = p.b->_attached.Get();
    Vector3 va = ra ? ra->_preStepVelocity : Vector3::Zero();
    Vector3 vb = rb ? rb->_preStepVelocity : Vector3::Zero();
    auto side = [](Collision& col, Collider* other, Rigidbody* otherBody, Vector3 relative) {
        col.collider = other;
        col.rigidbody = otherBody;
        col.gameObject = otherBody ? otherBody->GetGameObject() : other->GetGameObject();
        col.transform = col.gameObject->GetTransform();
        col.relativeVelocity = relative;
        col.contactCount = 0;
    };
    side(forA, p.b, rb, vb - va);
    side(forB, p.a, ra, va - vb);
    const btPersistentManifold* m = p.manifold;
    Collider* first = p.manifoldSwapped ? p.b : p.a;  // the collider on manifold body 0
    for (int k = 0; k < m->getNumContacts() && forA.contactCount < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kTouchDistance) continue;
        Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
        if (c0 != first || c1 != (first == p.a ? p.b : p.a)) continue;
        Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        Vector3 towardsBody0 = FromBt(pt.m_normalWorldOnB);
        Vector3 towardsA = p.manifoldSwapped ? -towardsBody0 : towardsBody0;
        forA.contacts[forA.contactCount++] = {point, towardsA, pt.getDistance(), p.a, p.b};
        forB.contacts[forB.contactCount++] = {point, -towardsA, pt.getDistance(), p.b, p.a};
    }
}

template <class Fn>
void PhysicsWorld::ForEachReceiver(Collider& c, ComponentHooks::Physics hook, std::vector<Ref<Component>>& scratch,
                                   Fn&& fn) {
    // Most pairs have no receiver at all (a toy's child collider in a zone that only counts
    // toys): components that showed they do not use the hook are not even handled.
    scratch.clear();
    auto take = [&](GameObject& go) {
        for (auto& comp : go.Components())
            if (ComponentHooks::Uses(*comp, hook)) scratch.emplace_back(comp.get());
    };
    GameObject* go = c.GetGameObject();
    take(*go);
    if (Rigidbody* rb = c._attached.Get(); rb && rb->GetGameObject() != go) take(*rb->GetGameObject());
    for (auto& ref : scratch)
        if (Component* comp = ref.Get(); comp && !comp->IsDestroying()) fn(*comp);
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(std::vector<Pair>& pairs, Collider* a, Collider* b) {
    Pair key;
    key.a = a;
    key.b = b;
    key.slotA = a->SlotIndex();
    key.slotB = b->SlotIndex();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
    return it != pairs.end() && it->a == a && it->b == b ? &*it : nullptr;
}

void PhysicsWorld::DeliverEvents() {
    _delivering = true;
    // Hooks may disable or destroy colliders: ExitPairsOf marks their pending events done.
    for (size_t i = 0; i < _events.size(); ++i) {
        if (_events[i].done) continue;
        _events[i].done = true;
        DeliverOne(_events[i]);
    }
    _events.clear();
    _delivering = false;
}

void PhysicsWorld::DeliverOne(Event& e) {
    Collider* a = e.refA.Get();
    Collider* b = e.refB.Get();
    if (!a || !b) return;
    auto sendTrigger = [&](ComponentHooks::Physics kind, void (*hook)(Component&, Collider&)) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.refA : e.refB).Get();
            Ref<Collider> other = side == 0 ? e.refB : e.refA;
            if (!self || !other) return;
            ForEachReceiver(*self, kind, _receivers, [&](Component& comp) {
                if (Collider* o = other.Get()) hook(comp, *o);
            });
        }
    };
    switch (e.kind) {
        case EventKind::TriggerEnter: {
            if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) return;
            Pair* p = FindPair(_triggerPairs, e.a, e.b);
            if (!p) return;
            p->announced = true;
            sendTrigger(ComponentHooks::Physics::TriggerEnter, &ComponentHooks::TriggerEnter);
            break;
        }
        case EventKind::TriggerStay:
            if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) return;
            sendTrigger(ComponentHooks::Physics::TriggerStay, &ComponentHooks::TriggerStay);
            break;
        case EventKind::TriggerExit:
            sendTrigger(ComponentHooks::Physics::TriggerExit, &ComponentHooks::TriggerExit);
            break;
        case EventKind::CollisionEnter:
            if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) return;
            ForEachReceiver(*a, ComponentHooks::Physics::CollisionEnter, _receivers, [&](Component& comp) {
                if (e.refB.Get()) ComponentHooks::CollisionEnter(comp, e.forA);
            });
            if (Collider* bb = e.refB.Get(); bb && e.refA.Get())
                ForEachReceiver(*bb, ComponentHooks::Physics::CollisionEnter, _receivers, [&](Component& comp) {
                    if (e.refA.Get()) ComponentHooks::CollisionEnter(comp, e.forB);
                });
            break;
    }
}

void PhysicsWorld::ExitPairsOf(Collider& c) {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> owed;
    if (_delivering) {
        for (Event& e : _events) {
            if (e.done || (e.a != &c && e.b != &c)) continue;
            e.done = true;
            if (e.kind == EventKind::TriggerExit) owed.emplace_back(e.refA, e.refB);
        }
    }
    auto involves = [&](const Pair& p) { return p.a == &c || p.b == &c; };
    for (const Pair& p : _triggerPairs)
        if (involves(p) && p.announced) owed.emplace_back(p.refA, p.refB);
    std::erase_if(_triggerPairs, involves);
    std::erase_if(_contactPairs, involves);
    // A world being torn down owes nobody an exit: every receiver is going too.
    if (owed.empty() || _owner.IsTearingDown()) return;
    std::vector<Ref<Component>> scratch;
    for (auto& [ra, rb] : owed) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? ra : rb).Get();
            Ref<Collider> other = side == 0 ? rb : ra;
            if (!self || !other) break;
            ForEachReceiver(*self, ComponentHooks::Physics::TriggerExit, scratch, [&](Component& comp) {
                if (Collider* o = other.Get()) ComponentHooks::TriggerExit(comp, *o);
            });
        }
    }
}

}  // namespace Engine
