#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace Engine {

// Holds the mesh that the object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Engine::Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Engine::Mesh> mesh) {
        _mesh = std::move(mesh);
        _ownsInstance = false;
    }
    // This filter's own copy of the shared mesh, made on first use, so that edits do not
    // reach other users of the shared one. Null when there is no mesh.
    Engine::Mesh* Mesh() {
        if (_mesh && !_ownsInstance) {
            _mesh = std::make_shared<Engine::Mesh>(*_mesh);
            _ownsInstance = true;
        }
        return _mesh.get();
    }

private:
    std::shared_ptr<Engine::Mesh> _mesh;
    bool _ownsInstance = false;
};

}  // namespace Engine
