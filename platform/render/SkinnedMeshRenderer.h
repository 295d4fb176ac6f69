#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

// Draws a mesh deformed by its blend shapes. Weights run from 0 to 100 per shape (values
// outside are clamped); an index the mesh does not have logs an error and reads as 0.
class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Engine::Mesh>& SharedMesh() const { return _mesh; }
    // A new mesh starts with every weight at 0.
    void SetSharedMesh(std::shared_ptr<Engine::Mesh> mesh);

    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // Writes the deformed vertices (the mesh with its current weights) into out.
    void BakeVertices(std::vector<Vector3>& out) const;

private:
    bool ValidIndex(int index, const char* what) const;

    std::shared_ptr<Engine::Mesh> _mesh;
    std::vector<float> _weights;
};

}  // namespace Engine
