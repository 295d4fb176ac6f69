#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// A triangle mesh whose tree is refitted to moved vertices with bounds the caller already has:
// Bullet's own refit also recomputes the bounds, by six walks over every triangle, which cost
// far more than the refit itself on every frame of a deforming mesh.
class DeformableTriangleMesh final : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;

    // `lo`, `hi`: the vertices' bounds; the tree's boxes are fitted inside `treeLo`, `treeHi`.
    void Refit(const btVector3& lo, const btVector3& hi, const btVector3& treeLo, const btVector3& treeHi) {
        getOptimizedBvh()->refit(getMeshInterface(), treeLo, treeHi);
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        m_localAabbMin = lo - margin;
        m_localAabbMax = hi + margin;
    }
};

// A hull of more corners than this is thinned: each contact query walks every corner several
// times, and a smooth model's hull (a squish's blob: ~200) gains nothing a player could see.
constexpr int kMaxHullPoints = 64;

// The hull's own corners that lie furthest along as many directions, spread evenly over the sphere
// (a Fibonacci lattice): a hull inside the original, touching it in every direction sampled.
std::unique_ptr<btConvexHullShape> ThinnedHull(const btConvexHullShape& hull) {
    constexpr int kDirections = kMaxHullPoints;
    auto thin = std::make_unique<btConvexHullShape>();
    const btScalar golden = SIMD_PI * (3 - btSqrt(5));
    for (int i = 0; i < kDirections; ++i) {
        const btScalar y = 1 - (static_cast<btScalar>(i) + btScalar(0.5)) * 2 / kDirections;
        const btScalar r = btSqrt(1 - y * y), a = golden * static_cast<btScalar>(i);
        const btVector3 p = hull.localGetSupportingVertexWithoutMargin(btVector3(r * btCos(a), y, r * btSin(a)));
        bool seen = false;
        for (int k = 0; k < thin->getNumPoints() && !seen; ++k) seen = thin->getUnscaledPoints()[k] == p;
        if (!seen) thin->addPoint(p, false);
    }
    thin->recalcLocalAabb();
    thin->optimizeConvexHull();
    return thin;
}

}  // namespace

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The base class's shape may be a view of _bvh: let it go first.
    ReleaseShape();
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    const int count = static_cast<int>(vertices.size());
    size_t kept = 0;
    bool dropped = indices.size() % 3 != 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            dropped = true;
            continue;
        }
        indices[kept++] = a;
        indices[kept++] = b;
        indices[kept++] = c;
    }
    indices.resize(kept);
    if (dropped)
        Debug::LogWarning("MeshCollider on '" + Name() + "': dropped triangles with indices out of range");

    ReleaseShape();  // the current shape reads the old arrays
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    _bvh.reset();
    _meshData.reset();
    if (_vertices.empty()) {
        _localBounds = {};
    } else {
        Vector3 lo = _vertices[0], hi = _vertices[0];
        for (const Vector3& v : _vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        _localBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    RestoreShape();
}

void MeshCollider::UpdateVertices(const std::vector<Vector3>& vertices) {
    if (_convex || vertices.size() != _vertices.size()) {
        SetTriangles(vertices, _indices);
        return;
    }
    std::copy(vertices.begin(), vertices.end(), _vertices.begin());
    if (_vertices.empty()) return;
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    _localBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    if (_bvh) {
        // The tree reads _vertices in place; refit its boxes (with a little room) to the new shape.
        const Vector3 pad{0.01f, 0.01f, 0.01f};
        static_cast<DeformableTriangleMesh&>(*_bvh).Refit(ToBt(lo), ToBt(hi), ToBt(lo - pad), ToBt(hi + pad));
        ShapeBoundsChanged();
    }
}

void MeshCollider::SetConvex(bool value) {
    if (_convex == value) return;
    ReleaseShape();
    _convex = value;
    RestoreShape();
}

Bounds MeshCollider::LocalBounds() const {
    return _localBounds;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() const {
    if (_convex) {
        if (_vertices.empty()) return std::make_unique<btEmptyShape>();
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : _vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        if (hull->getNumPoints() > kMaxHullPoints) hull = ThinnedHull(*hull);
        hull->setMargin(0.01f);
        return hull;
    }
    if (_indices.empty()) return std::make_unique<btEmptyShape>();
    if (!_bvh) {
        static_assert(sizeof(Vector3) == 3 * sizeof(btScalar));
        _meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(_indices.size() / 3), const_cast<int*>(_indices.data()),
            3 * static_cast<int>(sizeof(int)), static_cast<int>(_vertices.size()),
            const_cast<btScalar*>(&_vertices[0].x), static_cast<int>(sizeof(Vector3)));
        _bvh = std::make_unique<DeformableTriangleMesh>(_meshData.get(), true, true);
    }
    return std::make_unique<btScaledBvhTriangleMeshShape>(_bvh.get(), btVector3(1, 1, 1));
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                                Vector3& normal) const {
    const btCollisionObject* obj = QueryObject();
    btCollisionShape* shape = Shape();
    if (!obj || !shape || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
    btTransform from(btQuaternion::getIdentity(), ToBt(ray.origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(ray.GetPoint(maxDistance)));
    btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(obj), shape,
                                    ToBt(pose.center, pose.rotation), cb);
    if (!cb.hasHit()) return false;
    float d = cb.m_closestHitFraction * maxDistance;
    if (d <= 0) return false;  // starts inside a hull
    distance = d;
    normal = FromBt(cb.m_hitNormalWorld).Normalized();
    return true;
}

}  // namespace Engine
