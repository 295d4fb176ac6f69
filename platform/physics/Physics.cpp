/*
 * Holds the process-wide physics settings and forwards scene queries to the current world's
 * PhysicsWorld. Settings are pulled rather than pushed: each sync there compares gravity and
 * matrixVersion with the values it last applied. Without a current world the settings still work,
 * while queries find nothing.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {
namespace {

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> ignore{};  // bit j of row i: layers i and j do not collide
    bool queriesHitTriggers = true;
    unsigned matrixVersion = 0;
};

Static<PhysicsSettings>& Settings() {
    static Static<PhysicsSettings> settings;
    return settings;
}

bool ValidLayer(int l) {
    return l >= 0 && l < 32;
}

}  // namespace

Vector3 Physics::Gravity() {
    return Settings()->gravity;
}
void Physics::SetGravity(Vector3 g) {
    Settings()->gravity = g;
}

// Writes both rows to keep the matrix symmetric, so a lookup needs just one row in either argument
// order. Ignoring layers 2 and 5 sets bit 5 in row 2 and bit 2 in row 5.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& s = Settings().Get();
    // An unchanged pair must not bump the version, because a new version makes the physics world
    // clean the cached pairs of all its objects.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        s.ignore[static_cast<size_t>(a)] |= 1u << b;
        s.ignore[static_cast<size_t>(b)] |= 1u << a;
    } else {
        s.ignore[static_cast<size_t>(a)] &= ~(1u << b);
        s.ignore[static_cast<size_t>(b)] &= ~(1u << a);
    }
    ++s.matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (Settings()->ignore[static_cast<size_t>(a)] >> b) & 1u;
}

unsigned Physics::CollisionMatrixVersion() {
    return Settings()->matrixVersion;
}

bool Physics::QueriesHitTriggers() {
    return Settings()->queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    Settings()->queriesHitTriggers = value;
}

// On a miss, hit keeps whatever the caller had in it.
bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction query) {
    World* w = World::CurrentOrNull();
    if (!w) return false;
    return w->Module<PhysicsWorld>().Raycast(ray, maxDistance, layerMask, query, hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    return Raycast(ray, maxDistance, layerMask, hit, query);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction query) {
    std::vector<RaycastHit> out;
    RaycastNonAlloc(ray, out, maxDistance, layerMask, query);
    return out;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance,
                             int layerMask, QueryTriggerInteraction query) {
    // Cleared before the world check, so a caller never sees old hits when there is no world.
    results.clear();
    World* w = World::CurrentOrNull();
    if (!w) return 0;
    return w->Module<PhysicsWorld>().RaycastAll(ray, maxDistance, layerMask, query, results);
}

void Physics::SyncTransforms() {
    if (World* w = World::CurrentOrNull()) w->Module<PhysicsWorld>().SyncTransforms();
}

}  // namespace Engine
