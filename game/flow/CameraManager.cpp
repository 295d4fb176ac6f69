#include "game/flow/CameraManager.h"

#include "platform/tween/Tweens.h"

namespace Game {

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
