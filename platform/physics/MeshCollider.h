#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace Engine {

// A collider from a triangle list (vertices in the object's local space, three indices per
// triangle). Non-convex meshes collide as exact triangle meshes and may only be static or
// kinematic; a convex one collides as the hull of its vertices and may be dynamic. Rays hit
// triangles from both sides. The vertices place the shape: Center is not used.
class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Indices out of range, and a trailing incomplete triangle, are dropped (with a warning).
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    // New positions for the same vertices (a deforming mesh): the triangle tree is refitted in
    // place, so nothing is allocated. A different vertex count, or a convex collider, takes the
    // full SetTriangles path instead.
    void UpdateVertices(const std::vector<Vector3>& vertices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    bool Convex() const { return _convex; }
    void SetConvex(bool value);

    bool RaycastShape(const Ray& ray, float maxDistance, const ColliderPose& pose, float& distance,
                      Vector3& normal) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    Engine::Bounds LocalBounds() const override;
    bool CanBeDynamic() const override { return _convex; }
    Vector3 ShapeOffset() const override { return Vector3::Zero(); }

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    bool _convex = false;
    Engine::Bounds _localBounds{};
    // The triangle mesh shape reads vertex and index data in place from here; the collider's
    // shape is a scaled view of _bvh, so scale changes do not rebuild the tree.
    mutable std::unique_ptr<btTriangleIndexVertexArray> _meshData;
    mutable std::unique_ptr<btBvhTriangleMeshShape> _bvh;
};

}  // namespace Engine
