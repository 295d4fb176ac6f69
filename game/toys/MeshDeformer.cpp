/*
 * Simulates a mesh as a set of points tied by springs to their rest positions. Start captures the
 * rest shape, and each Update turns pointer presses into vertex velocities, steps the springs and
 * writes the result to the mesh and collider. The rest, displaced and velocity arrays share one
 * index per vertex and must keep equal lengths.
 */
#include "game/toys/MeshDeformer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"

namespace Game {

void MeshDeformer::Start() {
    _meshCollider = GetComponent<Engine::MeshCollider>();
    auto* filter = GetComponent<Engine::MeshFilter>();
    _deformingMesh = filter ? filter->Mesh() : nullptr;
    if (!_deformingMesh) {
        Engine::Debug::LogWarning("MeshDeformer on '" + GetGameObject()->Name() + "': no mesh to deform");
        // Leaving here keeps the arrays empty and the mesh null, so Update returns at once.
        return;
    }
    _originalVertices = _deformingMesh->Vertices();
    _displacedVertices = _originalVertices;
    _vertexVelocities.assign(_originalVertices.size(), Engine::Vector3::Zero());
}

void MeshDeformer::Update() {
    if (!_deformingMesh) return;
    // Only x is read, so the model is expected to be scaled equally on all axes. This comes before
    // the press and the step because both use the value.
    _uniformScale = GetTransform()->LocalScale().x;
    PressFromPointer();
    const float dt = Engine::Time::DeltaTime();
    StepVertices(dt);
    _deformingMesh->CopyVertices(_displacedVertices);
    _deformingMesh->RecalculateNormals();
    if (Engine::MeshCollider* collider = _meshCollider.Get()) collider->UpdateVertices(_deformingMesh->Vertices());
}

void MeshDeformer::PressFromPointer() {
    if (!Engine::Input::GetMouseButton(0)) return;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::MousePosition()), hit)) return;
    if (!hit.collider) return;
    // The offset lifts the point off the surface along its normal, so the vertices below are
    // pushed inward and not just sideways.
    if (MeshDeformer* deformer = hit.collider->GetGameObject()->GetComponent<MeshDeformer>())
        deformer->AddDeformingForce(hit.point + hit.normal * _forceOffset, _force);
}

void MeshDeformer::AddDeformingForce(Engine::Vector3 point, float force) {
    AddDeformingForce(point, force, Engine::Time::DeltaTime());
}

void MeshDeformer::AddDeformingForce(Engine::Vector3 point, float force, float dt) {
    const Engine::Vector3 local = GetTransform()->InverseTransformPoint(point);
    for (size_t i = 0; i < _displacedVertices.size(); ++i) {
        const Engine::Vector3 d = (_displacedVertices[i] - local) * _uniformScale;
        // With force 10, a vertex at distance 1 gets 10 / 2 = 5 and one at distance 2 gets 10 / 5
        // = 2.
        const float attenuated = force / (1.0f + d.SqrMagnitude());
        const float length = d.Magnitude();
        // A vertex right at the touch point has no direction to go.
        const Engine::Vector3 direction = length > 0.00001f ? d / length : Engine::Vector3::Zero();
        _vertexVelocities[i] += direction * (attenuated * dt);
    }
}

void MeshDeformer::StepVertices(float dt) {
    // A model scaled to nothing has no size to spring back in: hold it as it is rather than
    // dividing by zero and filling the mesh with non-numbers.
    if (_uniformScale == 0.0f) return;
    for (size_t i = 0; i < _displacedVertices.size(); ++i) UpdateVertex(i, dt);
}

void MeshDeformer::UpdateVertex(size_t i, float dt) {
    Engine::Vector3& velocity = _vertexVelocities[i];
    const Engine::Vector3 displacement = (_displacedVertices[i] - _originalVertices[i]) * _uniformScale;
    velocity -= displacement * (_springForce * dt);
    velocity *= 1.0f - _damping * dt;
    // Velocity is in scaled units while vertices are local, hence the division: at scale 2,
    // velocity 1 over 0.02 s moves a vertex 0.01.
    _displacedVertices[i] += velocity * (dt / _uniformScale);
}

}  // namespace Game
