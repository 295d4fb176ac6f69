#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace Engine {

// Base of the components that draw something with materials. Disabled renderers are not drawn.
// SharedMaterial() is the material as assigned (possibly used by other renderers);
// Material() gives this renderer its own copy on first use, so colour changes stay local.
class Renderer : public Component {
public:
    const std::shared_ptr<Engine::Material>& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Engine::Material> material);
    // Null when the renderer has no material.
    Engine::Material* Material();
    void SetMaterial(std::shared_ptr<Engine::Material> material) { SetSharedMaterial(std::move(material)); }

    const std::vector<std::shared_ptr<Engine::Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials);
    // Every slot instanced for this renderer (see Material()).
    const std::vector<std::shared_ptr<Engine::Material>>& Materials();
    int MaterialCount() const { return static_cast<int>(_materials.size()); }

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

private:
    void Instance(size_t slot);

    std::vector<std::shared_ptr<Engine::Material>> _materials;
    std::vector<bool> _instanced;
    int _sortingOrder = 0;
};

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {};

class Mesh;
// The mesh a renderer draws: a skinned renderer's own mesh, otherwise the mesh of its object's
// MeshFilter; null when there is none.
const Mesh* DrawnMesh(Renderer& renderer);

}  // namespace Engine
