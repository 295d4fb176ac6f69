#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

// Geometry that a renderer draws: vertices with normals and texture coordinates, triangles as
// index triples, and blend shapes (named sets of per-vertex offsets, each with one or more
// frames at increasing weights). Meshes are shared between renderers through shared_ptr.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Geometry made on first use: `fill` runs once, the first time anything reads or changes
    // the mesh's geometry (vertices, normals, colours, triangles, bounds, blend shapes, revision),
    // so a mesh that nothing draws or collides with costs nothing but its name. `fill` must not
    // depend on anything that may be gone by then (it is kept, copied with the mesh, until it runs).
    void SetDeferredGeometry(std::function<void(Mesh&)> fill) {
        _fill = std::move(fill);
    }
    bool GeometryPending() const { return static_cast<bool>(_fill); }

    const std::vector<Vector3>& Vertices() const {
        Realize();
        return _vertices;
    }
    // Also recomputes the bounds, as the engine does when vertices are assigned.
    void SetVertices(std::vector<Vector3> vertices);
    // Copies the vertices into the mesh's own array (no allocation once it has the room) and
    // recomputes the bounds: for meshes rewritten every frame.
    void CopyVertices(const std::vector<Vector3>& vertices);
    const std::vector<Vector3>& Normals() const {
        Realize();
        return _normals;
    }
    void SetNormals(std::vector<Vector3> normals) {
        Realize();
        _normals = std::move(normals);
        _revision.Touch();
    }
    const std::vector<Vector2>& Uv() const {
        Realize();
        return _uv;
    }
    void SetUv(std::vector<Vector2> uv) {
        Realize();
        _uv = std::move(uv);
        _revision.Touch();
    }
    // Per-vertex colours, multiplied with the material's colour; empty means white. A list whose
    // length is not the vertex count is ignored when drawing.
    const std::vector<Color>& Colors() const {
        Realize();
        return _colors;
    }
    void SetColors(std::vector<Color> colors) {
        Realize();
        _colors = std::move(colors);
        _revision.Touch();
    }
    const std::vector<int>& Triangles() const {
        Realize();
        return _triangles;
    }
    // Indices must come in threes and name existing vertices; a bad list is refused (logged).
    bool SetTriangles(std::vector<int> triangles);
    int VertexCount() const {
        Realize();
        return static_cast<int>(_vertices.size());
    }
    // Changes whenever the vertices, normals, texture coordinates, colours or triangles change,
    // and differs between any two meshes (a copy gets its own): a drawing backend keeps its GPU
    // copy of a mesh while this stays the same.
    uint64_t Revision() const {
        Realize();
        return _revision.value;
    }

    Engine::Bounds Bounds() const {
        Realize();
        return _bounds;
    }
    void SetBounds(Engine::Bounds b) {
        Realize();
        _bounds = b;
    }
    void RecalculateBounds();
    // Per-vertex normals from the triangles around each vertex, weighted by triangle area; a
    // vertex on no triangle (or only on degenerate ones) gets the zero vector.
    void RecalculateNormals();
    void Clear();

    // ---- blend shapes ----
    int BlendShapeCount() const {
        Realize();
        return static_cast<int>(_shapes.size());
    }
    // -1 when there is no shape of that name.
    int GetBlendShapeIndex(std::string_view name) const;
    const std::string& GetBlendShapeName(int index) const;
    int GetBlendShapeFrameCount(int index) const;
    float GetBlendShapeFrameWeight(int shape, int frame) const;
    // Adds a frame to the named shape (creating it). Frames of a shape must have increasing
    // weights and one delta per vertex; anything else is refused (logged) and returns false.
    bool AddBlendShapeFrame(std::string_view name, float frameWeight, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals = {});
    void ClearBlendShapes() {
        Realize();
        _shapes.clear();
    }
    // The vertices with the shapes applied at the given weights (0..100 each; missing weights
    // count as 0). Between two frames the offset is interpolated; below the first frame it is
    // scaled from zero.
    void ComputeBlendedVertices(const std::vector<float>& weights, std::vector<Vector3>& out) const;

private:
    struct Frame {
        float weight;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;
    };
    struct Shape {
        std::string name;
        std::vector<Frame> frames;
    };

    // A process-wide counter's next value, taken on every change and by every new or copied mesh.
    struct RevisionStamp {
        uint64_t value = Next();
        RevisionStamp() = default;
        RevisionStamp(const RevisionStamp&) : value(Next()) {}
        RevisionStamp& operator=(const RevisionStamp&) {
            value = Next();
            return *this;
        }
        void Touch() { value = Next(); }
        static uint64_t Next();
    };

    // Runs a deferred fill, if one is waiting. Meshes are made and read on the main thread.
    void Realize() const {
        if (_fill) [[unlikely]]
            RealizeNow();
    }
    void RealizeNow() const;

    std::string _name;
    mutable std::function<void(Mesh&)> _fill;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<int> _triangles;
    Engine::Bounds _bounds;
    std::vector<Shape> _shapes;
    RevisionStamp _revision;
};

}  // namespace Engine
