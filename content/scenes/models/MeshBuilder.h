#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {
class Mesh;
class Material;
}  // namespace Engine

namespace Content::Models {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// Collects the vertices, vertex colours and triangles of a procedural mesh. Triangles wind so
// that Cross(b - a, c - a) points out of the surface, the same way Mesh::RecalculateNormals
// reads them. Normals are filled in by SmoothNormals once the shape is complete.
class MeshBuilder {
public:
    int AddVertex(Vector3 position, Color color);
    // Room for this many more vertices and triangles, when a shape knows its size up front.
    void Reserve(int vertices, int triangles);
    void AddTriangle(int a, int b, int c);
    // a, b, c, d in order around the quad, wound like AddTriangle.
    void AddQuad(int a, int b, int c, int d);
    // Adds another builder's geometry (with its normals, if it has them).
    void Append(const MeshBuilder& other);

    // Scales, then rotates, then moves every vertex (normals follow when present).
    void Transform(Vector3 offset, Quaternion rotation = Quaternion::Identity(), Vector3 scale = Vector3::One());
    // Moves every vertex to where `to` takes it (normals are dropped: smooth them again).
    void Deform(const std::function<Vector3(Vector3)>& to);
    // Recolours every vertex from its position.
    void Paint(const std::function<Color(Vector3)>& colorAt);
    // Scales and moves the mesh so that its bounding box is exactly `size` around the origin.
    void FitTo(Vector3 size);

    // Area-weighted normals, shared by every vertex at the same position, so seams and
    // poles shade smoothly.
    void SmoothNormals();

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<int>& Triangles() const { return _triangles; }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    int TriangleCount() const { return static_cast<int>(_triangles.size() / 3); }
    Engine::Bounds Bounds() const;

    std::shared_ptr<Engine::Mesh> Build(const std::string& name) const&;
    // The same, handing the builder's arrays to the mesh instead of copying them.
    std::shared_ptr<Engine::Mesh> Build(const std::string& name) &&;
    // Hands the geometry (smoothed first if it has no normals) to an existing mesh.
    void MoveInto(Engine::Mesh& mesh) &&;

private:
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::vector<int> _triangles;
};

// ---- closed surfaces, all around the origin ----

// An ellipsoid with its poles on y: `rings` bands from pole to pole, `segments` around.
MeshBuilder Ellipsoid(Vector3 radii, int rings, int segments, Color color);
// A box with rounded edges and corners: a superellipsoid whose flatness grows as `roundness`
// goes to 0 (1 is an ellipsoid).
MeshBuilder RoundedBox(Vector3 size, float roundness, int rings, int segments, Color color);
// A ring around the y axis: `radius` to the middle of the tube, `tube` its radius.
MeshBuilder Torus(float radius, float tube, int segments, int sides, Color color);
// A dome over the disc of `radius` at y = 0, rising to `height`, open underneath.
MeshBuilder Dome(float radius, float height, int rings, int segments, Color color);

// ---- outlines in the xz plane (x right, z away from the viewer) ----

using Outline = std::vector<Vector2>;

// Rounds the corners of a closed polygon (a few passes of corner cutting).
Outline SmoothOutline(const Outline& points, int passes);
// The closed polygon resampled to `count` points evenly spaced along its length,
// counter-clockwise seen from above (+y), starting nearest the +x axis.
Outline ResampleOutline(const Outline& points, int count);
// How far from the origin the ray at `angle` (radians, from +x towards +z) leaves the polygon.
float RayExit(const Outline& polygon, float angle);
// Whether a point lies inside the polygon.
bool Contains(const Outline& polygon, Vector2 point);

// The outline moved inwards by `distance` along its normals.
Outline InsetOutline(const Outline& outline, float distance);
// The rounded side of a slab of the outline from y = bottom to y = top, without its caps: rows
// of outline points from the top face's edge (the outline inset by `bevel`) round to the
// bottom face's edge.
MeshBuilder ExtrudeRim(const Outline& outline, float bottom, float top, float bevel, int bevelSteps, Color color);
// A slab of the outline from y = bottom to y = top with edges rounded by `bevel` (the caps
// are fans from the origin, so the outline must be star-shaped around it).
MeshBuilder Extrude(const Outline& outline, float bottom, float top, float bevel, int bevelSteps, Color color);

// Per-channel ratio of a wanted colour to the material colour it will be multiplied with, so
// a mesh can carry a second colour on a material of the first.
Color Relative(Color wanted, Color material);
Color Mix(Color a, Color b, float t);

// Materials that read as the surface they stand for (glossiness, rim, contact shadow).
std::shared_ptr<Engine::Material> SiliconeMaterial(const std::string& name, Color color, bool contactShadow);
std::shared_ptr<Engine::Material> PlasticMaterial(const std::string& name, Color color, bool contactShadow);
std::shared_ptr<Engine::Material> MatteMaterial(const std::string& name, Color color);

// One mesh per name for the process, shared by every instance. Its geometry is built the first
// time anything reads it (drawing, a collider, its bounds), which may be long after this call:
// `build` and `finish` are kept until then, so they must capture by value, or refer only to what
// lives for the whole process (the toy table, for one). `finish` may add what the builder does
// not carry (blend shapes).
std::shared_ptr<Engine::Mesh> CachedMesh(const std::string& name, const std::function<MeshBuilder()>& build,
                                         const std::function<void(Engine::Mesh&)>& finish = {});

}  // namespace Content::Models
