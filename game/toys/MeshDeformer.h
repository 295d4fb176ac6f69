#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"

namespace Game {

// A soft-body surface on a model with a mesh filter and a mesh collider: pressing on the model
// pushes its vertices away from the touch point, and springs pull them back to rest with
// damping. Every frame the displaced vertices go back into the mesh (normals recalculated) and
// into the collider, so taps keep hitting the visible shape. It touches every vertex every
// frame: meant for low-polygon toys.
class MeshDeformer : public Engine::Component {
public:
    float Force() const { return _force; }
    void SetForce(float v) { _force = v; }
    float ForceOffset() const { return _forceOffset; }
    void SetForceOffset(float v) { _forceOffset = v; }
    float SpringForce() const { return _springForce; }
    void SetSpringForce(float v) { _springForce = v; }
    float Damping() const { return _damping; }
    void SetDamping(float v) { _damping = v; }
    float UniformScale() const { return _uniformScale; }

    Engine::Mesh* DeformingMesh() const { return _deformingMesh; }
    const std::vector<Engine::Vector3>& OriginalVertices() const { return _originalVertices; }
    const std::vector<Engine::Vector3>& DisplacedVertices() const { return _displacedVertices; }
    const std::vector<Engine::Vector3>& VertexVelocities() const { return _vertexVelocities; }

    // Pushes every vertex away from a world point, weaker with distance: force / (1 + d²),
    // applied over the current frame time.
    void AddDeformingForce(Engine::Vector3 point, float force);
    // Pushes with an explicit frame time (the frame's own one is used by AddDeformingForce).
    void AddDeformingForce(Engine::Vector3 point, float force, float dt);
    // One spring-and-damping step of every vertex over dt seconds, without touching the mesh.
    void StepVertices(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateVertex(size_t i, float dt);
    void PressFromPointer();

    Engine::Mesh* _deformingMesh = nullptr;  // the model's own instance, owned by its filter
    std::vector<Engine::Vector3> _originalVertices;
    std::vector<Engine::Vector3> _displacedVertices;
    std::vector<Engine::Vector3> _vertexVelocities;
    float _force = 10.0f;
    float _forceOffset = 0.1f;
    float _springForce = 20.0f;
    float _damping = 5.0f;
    float _uniformScale = 1.0f;
    Engine::Ref<Engine::MeshCollider> _meshCollider;
};

// Marks a soft model's bones; it has no behaviour of its own.
class Softbody : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> Bones;
};

}  // namespace Game
