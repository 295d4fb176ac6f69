#pragma once

#include "game/flow/CameraState.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace Game {

// Moves a level's own camera between its menu, gameplay and final poses, and keeps the view
// wide enough for the table in every screen shape: the poses are framed for a portrait phone
// (the reference aspect) at the camera's vertical field of view; a screen narrower than that
// widens the vertical field of view until the horizontal one matches the reference, and a
// wider screen (landscape) keeps the vertical one, which already shows the whole table.
class CameraManager : public Engine::Component {
public:
    // Width over height the poses are framed for.
    static constexpr float kReferenceAspect = 9.0f / 16.0f;

    Engine::Camera* GetCamera() const { return _camera.Get(); }
    // Takes the camera's field of view as the one for the reference aspect.
    void SetCamera(Engine::Camera* camera);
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

    // The vertical field of view (degrees) that shows at `aspect` at least what `referenceFov`
    // shows at `referenceAspect`, horizontally and vertically.
    static float FittedFieldOfView(float referenceFov, float referenceAspect, float aspect);
    // Sets the camera's field of view for the current screen.
    void FitToScreen();

protected:
    void Awake() override { FitToScreen(); }
    void LateUpdate() override { FitToScreen(); }

private:
    Engine::Transform* PoseOf(CameraState state) const;

    Engine::Ref<Engine::Camera> _camera;
    float _referenceFov = 60;
    Engine::Ref<Engine::Transform> _menuCamPos;
    Engine::Ref<Engine::Transform> _gameplayCamPos;
    Engine::Ref<Engine::Transform> _finalCamPos;
};

}  // namespace Game
