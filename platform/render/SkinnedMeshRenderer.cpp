/*
 * Stores one weight per blend shape beside the mesh and hands the weights to the mesh to compute
 * deformed vertices. The mesh can gain shapes after assignment, so _weights may be shorter than
 * BlendShapeCount: reads treat the missing tail as 0 and writes grow it.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace Engine {

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Engine::Mesh> mesh) {
    _mesh = std::move(mesh);
    _weights.assign(_mesh ? static_cast<size_t>(_mesh->BlendShapeCount()) : 0, 0.0f);
}

// Checks the mesh's current count, not _weights, so callers must still check the size of _weights
// before indexing.
bool SkinnedMeshRenderer::ValidIndex(int index, const char* what) const {
    if (_mesh && index >= 0 && index < _mesh->BlendShapeCount()) return true;
    Debug::LogError(
        fmt::format("SkinnedMeshRenderer '{}': {} blend shape index {} out of range", Name(), what, index));
    return false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (!ValidIndex(index, "get")) return 0;
    const size_t i = static_cast<size_t>(index);
    return i < _weights.size() ? _weights[i] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!ValidIndex(index, "set")) return;
    const size_t i = static_cast<size_t>(index);
    // Shapes added to the mesh after it was assigned start at 0.
    if (i >= _weights.size()) _weights.resize(static_cast<size_t>(_mesh->BlendShapeCount()), 0.0f);
    _weights[i] = Mathf::Clamp(weight, 0.0f, 100.0f);
}

void SkinnedMeshRenderer::BakeVertices(std::vector<Vector3>& out) const {
    if (!_mesh) {
        // Clearing keeps a reused buffer from showing the vertices of an earlier bake.
        out.clear();
        return;
    }
    _mesh->ComputeBlendedVertices(_weights, out);
}

}  // namespace Engine
