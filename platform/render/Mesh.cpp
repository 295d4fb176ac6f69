/*
 * Edits mesh geometry and derives normals, bounds and blended vertices from it. Public methods
 * here, apart from Clear, first run any waiting deferred fill, so they work on the real data.
 * Replacing vertices, normals or triangles takes a new revision number; adding blend shape frames
 * or recomputing bounds does not.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include "platform/engine/Log.h"

namespace Engine {

namespace {
const std::string kEmpty;
}

uint64_t Mesh::RevisionStamp::Next() {
    static std::atomic<uint64_t> counter{0};
    // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough because
    // callers need only distinct numbers and pass no other data through the counter.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Mesh::RealizeNow() const {
    // The mesh is never const itself (meshes are shared through shared_ptr<Mesh>): only this
    // first read is.
    std::function<void(Mesh&)> fill = std::move(_fill);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly, and before
    // the call: setters used by the fill call Realize again, which must find nothing waiting or it
    // would recurse.
    _fill = nullptr;
    fill(const_cast<Mesh&>(*this));
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // Must come before the assignment, or a fill run by a later read could overwrite the new
    // vertices.
    Realize();
    _vertices = std::move(vertices);
    _revision.Touch();
    RecalculateBounds();
}

void Mesh::CopyVertices(const std::vector<Vector3>& vertices) {
    Realize();
    _vertices.assign(vertices.begin(), vertices.end());
    _revision.Touch();
    RecalculateBounds();
}

void Mesh::RecalculateNormals() {
    Realize();
    _normals.assign(_vertices.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const auto a = static_cast<size_t>(_triangles[t]), b = static_cast<size_t>(_triangles[t + 1]),
                   c = static_cast<size_t>(_triangles[t + 2]);
        // The cross product's length is twice the triangle's area: larger faces weigh more.
        const Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        _normals[a] += n;
        _normals[b] += n;
        _normals[c] += n;
    }
    // The sums have arbitrary lengths. Faces pointing opposite ways can also cancel out, and such
    // a vertex gets the zero vector too.
    for (Vector3& n : _normals) n = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Zero();
    _revision.Touch();
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    Realize();
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh '" + _name + "': triangle index count must be a multiple of 3");
        return false;
    }
    // Checks against the present vertex count, so vertices must be set before triangles. The whole
    // list is checked before anything is replaced: a refused one leaves the old triangles and
    // revision as they were.
    for (int i : triangles)
        if (i < 0 || i >= VertexCount()) {
            Debug::LogError("Mesh '" + _name + "': triangle index out of range");
            return false;
        }
    _triangles = std::move(triangles);
    _revision.Touch();
    return true;
}

void Mesh::RecalculateBounds() {
    Realize();
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the box: x values 2
    // and 6 give a middle of 4 and a half size of 2.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    _bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::Clear() {
    // A waiting fill is dropped without running; left in place, it would refill the cleared mesh
    // on the next read.
    _fill = nullptr;
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _triangles.clear();
    _shapes.clear();
    _bounds = {};
    _revision.Touch();
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    Realize();
    for (size_t i = 0; i < _shapes.size(); ++i)
        if (_shapes[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    Realize();
    if (index < 0 || index >= BlendShapeCount()) return kEmpty;
    return _shapes[static_cast<size_t>(index)].name;
}

int Mesh::GetBlendShapeFrameCount(int index) const {
    Realize();
    if (index < 0 || index >= BlendShapeCount()) return 0;
    return static_cast<int>(_shapes[static_cast<size_t>(index)].frames.size());
}

float Mesh::GetBlendShapeFrameWeight(int shape, int frame) const {
    Realize();
    // The frame count is 0 for a bad shape index, so this test covers both indices.
    if (frame < 0 || frame >= GetBlendShapeFrameCount(shape)) return 0;
    return _shapes[static_cast<size_t>(shape)].frames[static_cast<size_t>(frame)].weight;
}

bool Mesh::AddBlendShapeFrame(std::string_view name, float frameWeight, std::vector<Vector3> deltaVertices,
                              std::vector<Vector3> deltaNormals) {
    Realize();
    if (deltaVertices.size() != _vertices.size() ||
        (!deltaNormals.empty() && deltaNormals.size() != _vertices.size())) {
        Debug::LogError("Mesh '" + _name + "': blend shape frame needs one delta per vertex");
        return false;
    }
    int index = GetBlendShapeIndex(name);
    if (index < 0) {
        _shapes.push_back({std::string(name), {}});
        index = BlendShapeCount() - 1;
    }
    // Taken only after the push_back above, which may move the shapes in memory.
    Shape& shape = _shapes[static_cast<size_t>(index)];
    // After a frame at 50, another at 50 is refused and one at 100 accepted. A shape just created
    // has no frames and passes, so a refusal never leaves an empty shape behind.
    if (!shape.frames.empty() && frameWeight <= shape.frames.back().weight) {
        Debug::LogError("Mesh '" + _name + "': blend shape frame weights must increase");
        return false;
    }
    shape.frames.push_back({frameWeight, std::move(deltaVertices), std::move(deltaNormals)});
    return true;
}

void Mesh::ComputeBlendedVertices(const std::vector<float>& weights, std::vector<Vector3>& out) const {
    Realize();
    out = _vertices;
    for (size_t s = 0; s < _shapes.size() && s < weights.size(); ++s) {
        const float w = weights[s];
        const auto& frames = _shapes[s].frames;
        if (w == 0 || frames.empty()) continue;
        // Find the pair of frames around w; below the first frame blend from the rest pose.
        size_t hi = 0;
        while (hi + 1 < frames.size() && frames[hi].weight < w) ++hi;
        const Frame& b = frames[hi];
        if (hi == 0) {
            // A first frame at 100 with w = 25 adds a quarter of its offsets. A first frame at
            // weight 0 is added in full, which avoids dividing by 0.
            const float t = b.weight != 0 ? w / b.weight : 1.0f;
            for (size_t v = 0; v < out.size(); ++v) out[v] += b.deltaVertices[v] * t;
            continue;
        }
        const Frame& a = frames[hi - 1];
        const float span = b.weight - a.weight;
        // With frames at 50 and 100, w = 75 gives t = 0.5. The search stops at the last frame, so
        // w = 120 gives t = 1.4 and extends the offset beyond it.
        const float t = span != 0 ? (w - a.weight) / span : 1.0f;
        for (size_t v = 0; v < out.size(); ++v)
            out[v] += Vector3::LerpUnclamped(a.deltaVertices[v], b.deltaVertices[v], t);
    }
}

}  // namespace Engine
