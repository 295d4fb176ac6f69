#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/LayerMask.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigidbody, if any
    Transform* transform = nullptr;  // the rigidbody's transform, else the collider's
};

// Scene queries and the process-wide physics settings (gravity, the layer collision matrix,
// whether queries hit triggers). The settings go back to their defaults when a world is torn
// down, like every registered static.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // everything but "Ignore Raycast"

    static Vector3 Gravity();
    static void SetGravity(Vector3 g);

    // Stops (or restores) contacts and trigger events between objects of the two layers.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries report triggers when they pass QueryTriggerInteraction::UseGlobal.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    static void SetLayerName(int layer, std::string name) { LayerMask::SetLayerName(layer, std::move(name)); }

    // The nearest collider along the ray within maxDistance whose object's layer is in the
    // mask. A ray that starts inside a collider does not report that collider. Colliders
    // created, enabled or changed since the last step are seen; transforms moved directly are
    // picked up at the first query after each frame start and each physics step (call
    // SyncTransforms to make a query see a move made since the last query of the same frame).
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // The same into a caller-owned vector (cleared first), so repeated queries allocate
    // nothing once it has grown; returns the hit count.
    static int RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results,
                               float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                               QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

    // Pushes every transform change into the physics world now.
    static void SyncTransforms();

    // Bumped when the collision matrix changes; the physics world re-filters its pairs.
    static unsigned CollisionMatrixVersion();
};

}  // namespace Engine
