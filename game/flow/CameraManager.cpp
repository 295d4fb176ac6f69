#include "game/flow/CameraManager.h"

#include <cmath>

#include "platform/tween/Tweens.h"

namespace Game {

void CameraManager::SetCamera(Engine::Camera* camera) {
    _camera = camera;
    if (camera) _referenceFov = camera->FieldOfView();
    FitToScreen();
}

float CameraManager::FittedFieldOfView(float minFov, const Engine::Matrix4x4& view, float aspect,
                                       const Engine::Bounds& bounds, float inset) {
    // Room left around the bounds, as a share of the half view.
    constexpr float kMargin = 1.04f;
    float halfTan = std::tan(minFov * Engine::Mathf::Deg2Rad * 0.5f);
    if (!(aspect > 0) || bounds.extents == Engine::Vector3{}) return minFov;
    // The visible band runs from -halfTan + 2 * inset * halfTan to +halfTan vertically, at a
    // distance of 1; a corner below the middle needs halfTan >= -y / (1 - 2 * inset).
    const float below = 1 - 2 * inset;
    for (int i = 0; i < 8; ++i) {
        const Engine::Vector3 e = bounds.extents;
        const Engine::Vector3 corner =
            bounds.center + Engine::Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
        const Engine::Vector3 p = view.MultiplyPoint3x4(corner);
        if (p.z <= 0.01f) continue;  // behind the camera: no field of view brings it in
        const float x = std::fabs(p.x / p.z) * kMargin, y = p.y / p.z * kMargin;
        halfTan = std::max(halfTan, x / aspect);
        if (y > 0) halfTan = std::max(halfTan, y);
        else if (below > 0) halfTan = std::max(halfTan, -y / below);
    }
    return Engine::Mathf::Clamp(2 * std::atan(halfTan) * Engine::Mathf::Rad2Deg, minFov, 150.0f);
}

void CameraManager::FitToScreen() {
    Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    // Camera space with +z ahead; the camera matrix looks down -z, as drawing APIs expect.
    const Engine::Matrix4x4 view = camera->GetTransform()->WorldToLocalMatrix();
    const float aspect = camera->Aspect();
    const float inset = aspect > 1 && _landscapeInset >= 0 ? _landscapeInset : _bottomInset;
    const float fov = FittedFieldOfView(_referenceFov, view, aspect, _framed, inset);
    if (fov != camera->FieldOfView()) camera->SetFieldOfView(fov);
}

Engine::Transform* CameraManager::PoseOf(CameraState state) const {
    switch (state) {
        case CameraState::Final:
            return _finalCamPos.Get();
        case CameraState::Gameplay:
            return _gameplayCamPos.Get();
        case CameraState::Menu:
            return _menuCamPos.Get();
    }
    return nullptr;
}

void CameraManager::MoveCameraToPosition(CameraState cameraState, float moveDuration) {
    Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    Engine::Transform* pose = PoseOf(cameraState);
    if (!pose) return;
    Engine::Transform* t = camera->GetTransform();
    if (moveDuration <= 0) {
        t->SetPosition(pose->Position());
        t->SetEulerAngles(pose->EulerAngles());
        return;
    }
    Engine::Tweens::Move(t, pose->Position(), moveDuration);
    Engine::Tweens::Rotate(t, pose->EulerAngles(), moveDuration);
}

}  // namespace Game
