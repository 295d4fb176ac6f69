#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
struct btOverlapFilterCallback;
struct btCollisionAlgorithmCreateFunc;

namespace Engine {

class Collider;
class Rigidbody;
class FixedJoint;

// The per-world simulation: a Bullet world holding one body per Rigidbody (a compound of its
// solid colliders) and one object per static collider and per trigger. Each fixed step it
// pushes transform changes in, steps once by the fixed step, writes dynamic poses back and
// delivers trigger and collision hooks.
//
// Trigger exits: a trigger pair that stops overlapping gets OnTriggerExit at the next step; a
// pair that ends because one collider is disabled, deactivated or destroyed gets it at once,
// from the collider's OnDisable, so zone counters stay balanced.
class PhysicsWorld final : public WorldModule, public ISystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void Tick(SystemPhase phase) override;

    bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction query,
                 RaycastHit& hit);
    int RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction query,
                   std::vector<RaycastHit>& out);
    // Pushes every transform change into the Bullet world now.
    void SyncTransforms();
    // Syncs when something may have changed since the last sync.
    void EnsureSynced();

    btDiscreteDynamicsWorld& Bullet() { return *_world; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class FixedJoint;
    struct Filter;
    struct Dispatcher;
    struct RayQuery;

    // ---- membership (called from the components' OnEnable/OnDisable and setters)
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ReleaseShape(Collider& c);
    void RestoreShape(Collider& c);
    void RefreshShapeBounds(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);  // kinematic switch, mass: rebuild before the next use
    void AddJoint(FixedJoint& j);
    void RemoveJoint(FixedJoint& j);
    void JointChanged(FixedJoint& j);

    // ---- attachment
    static Rigidbody* FindBody(const Collider& c);
    void Attach(Collider& c, Rigidbody* rb);
    void Detach(Collider& c);
    void CreateOwnObject(Collider& c);
    void DestroyOwnObject(Collider& c);
    void RebuildBody(Rigidbody& rb);
    void ReResolveUnder(const Rigidbody& rb);
    void UnlinkJointsOf(const Rigidbody& rb);
    void TryLink(FixedJoint& j);
    void Unlink(FixedJoint& j);

    // ---- sync
    void ApplySettings();
    void SyncBody(Rigidbody& rb);
    void SyncCollider(Collider& c);
    void CleanPairs(btCollisionObject* obj);
    void WriteBack();
    void CheckBrokenJoints();

    // ---- events
    enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Pair {
        Collider* a;  // the one with the lower registry slot
        Collider* b;
        uint32_t slotA = 0, slotB = 0;  // their slots, kept here for the sort
        Ref<Collider> refA, refB;
        bool announced = false;  // Enter was delivered, so Exit is owed
        const btPersistentManifold* manifold = nullptr;
        bool manifoldSwapped = false;  // manifold body 0 belongs to b
        // By registry slot, so hooks go out in the same order on every run.
        bool operator<(const Pair& o) const { return slotA != o.slotA ? slotA < o.slotA : slotB < o.slotB; }
    };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        Ref<Collider> refA, refB;
        bool done = false;
        Collision forA, forB;
    };
    void CollectPairs();
    void DiffPairs();
    void DeliverEvents();
    void DeliverOne(Event& e);
    void FillCollision(const Pair& p, Collision& forA, Collision& forB) const;
    // Hooks on the collider's object and on its rigidbody's object.
    template <class Fn>
    void ForEachReceiver(Collider& c, ComponentHooks::Physics hook, std::vector<Ref<Component>>& scratch, Fn&& fn);
    void ExitPairsOf(Collider& c);
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static Pair* FindPair(std::vector<Pair>& pairs, Collider* a, Collider* b);

    World& _owner;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<Filter> _filter;
    // Narrow-phase choosers for trigger pairs; they outlive the dispatcher that calls them.
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> _triggerFuncs;
    std::unique_ptr<Dispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    // Live members, in registration order; each unregisters before it is destroyed.
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<FixedJoint*> _joints;

    static constexpr size_t kReservedPairs = 1024;
    static constexpr int kManifoldPool = 512, kAlgorithmPool = 1024;
    std::vector<Pair> _triggerPairs, _contactPairs;  // sorted, as of the last step
    std::vector<Pair> _newTriggerPairs, _newContactPairs;
    std::vector<Event> _events;
    std::vector<Ref<Component>> _receivers;
    bool _delivering = false;

    Vector3 _appliedGravity{0, 0, 0};
    unsigned _appliedMatrixVersion = 0;
    bool _dirty = true;
    int64_t _syncedFrame = -1;
    int64_t _syncedFixedStep = -1;
};

}  // namespace Engine
