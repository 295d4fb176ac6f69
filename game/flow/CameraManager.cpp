#include "game/flow/CameraManager.h"

#include <cmath>

#include "platform/tween/Tweens.h"

namespace Game {

void CameraManager::SetCamera(Engine::Camera* camera) {
    _camera = camera;
    if (camera) _referenceFov = camera->FieldOfView();
    FitToScreen();
}

float CameraManager::FittedFieldOfView(float referenceFov, float referenceAspect, float aspect) {
    if (!(aspect > 0) || !(referenceAspect > 0)) return referenceFov;
    const float halfTan = std::tan(referenceFov * Engine::Mathf::Deg2Rad * 0.5f);
    // Half the view's width at distance 1 is halfTan * aspect; keep the reference's.
    const float fitted = std::max(halfTan, halfTan * referenceAspect / aspect);
    return 2 * std::atan(fitted) * Engine::Mathf::Rad2Deg;
}

void CameraManager::FitToScreen() {
    Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const float fov = FittedFieldOfView(_referenceFov, kReferenceAspect, camera->Aspect());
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
