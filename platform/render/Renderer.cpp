/*
 * Keeps a renderer's material slots and copies a shared material only when a caller asks for one
 * to edit. _materials and _instanced run in parallel, one flag per slot, so code that resizes one
 * must resize the other. Assigning a material clears its flag; Instance sets it.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Engine {

namespace {
// SharedMaterial returns a reference, so the empty case needs an object that outlives the call.
const std::shared_ptr<Material> kNoMaterial;
}

const std::shared_ptr<Material>& Renderer::SharedMaterial() const {
    return _materials.empty() ? kNoMaterial : _materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Engine::Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _instanced.push_back(false);
        return;
    }
    _materials[0] = std::move(material);
    _instanced[0] = false;
}

Material* Renderer::Material() {
    if (_materials.empty() || !_materials[0]) return nullptr;
    Instance(0);
    return _materials[0].get();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials) {
    _materials = std::move(materials);
    _instanced.assign(_materials.size(), false);
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    for (size_t i = 0; i < _materials.size(); ++i) Instance(i);
    return _materials;
}

void Renderer::Instance(size_t slot) {
    // A slot already copied is kept, so repeated calls preserve earlier edits and add no second "
    // (Instance)".
    if (_instanced[slot] || !_materials[slot]) return;
    auto copy = std::make_shared<Engine::Material>(*_materials[slot]);
    copy->SetName(copy->Name() + " (Instance)");
    _materials[slot] = std::move(copy);
    _instanced[slot] = true;
}

const Mesh* DrawnMesh(Renderer& renderer) {
    // Tested first: a skinned renderer without a mesh yields null even beside a MeshFilter.
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) return skinned->SharedMesh().get();
    if (auto* filter = renderer.GetComponent<MeshFilter>()) return filter->SharedMesh().get();
    return nullptr;
}

}  // namespace Engine
