#pragma once

#include "game/flow/CameraState.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace Game {

// Moves a level's own camera between its menu, gameplay and final poses.
class CameraManager : public Engine::Component {
public:
    Engine::Camera* GetCamera() const { return _camera.Get(); }
    void SetCamera(Engine::Camera* camera) { _camera = camera; }
    Engine::Transform* MenuCamPos() const { return _menuCamPos.Get(); }
    void SetMenuCamPos(Engine::Transform* t) { _menuCamPos = t; }
    Engine::Transform* GameplayCamPos() const { return _gameplayCamPos.Get(); }
    void SetGameplayCamPos(Engine::Transform* t) { _gameplayCamPos = t; }
    Engine::Transform* FinalCamPos() const { return _finalCamPos.Get(); }
    void SetFinalCamPos(Engine::Transform* t) { _finalCamPos = t; }

    // Tweens the camera's position and rotation to the pose of the state over moveDuration
    // seconds (default easing); 0 places it at once. Without a camera or a pose for the state
    // nothing happens.
    void MoveCameraToPosition(CameraState cameraState, float moveDuration);

private:
    Engine::Transform* PoseOf(CameraState state) const;

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Transform> _menuCamPos;
    Engine::Ref<Engine::Transform> _gameplayCamPos;
    Engine::Ref<Engine::Transform> _finalCamPos;
};

}  // namespace Game
