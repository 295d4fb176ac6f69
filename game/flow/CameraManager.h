#pragma once

#include "game/flow/CameraState.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace Game {

// Moves a level's own camera between its menu, gameplay and final poses, and keeps what it
// frames (the table with the player's buttons) in view in every screen shape: the camera keeps
// the pose's position and direction and widens its vertical field of view from the one it was
// built with until the framed bounds fit horizontally and vertically, above the bottom share
// of the screen that the interface covers (the inventory strip).
class CameraManager : public Engine::Component {
public:
    Engine::Camera* GetCamera() const { return _camera.Get(); }
    // Takes the camera's field of view as the narrowest it is given.
    void SetCamera(Engine::Camera* camera);
    Engine::Transform* MenuCamPos() const { return _menuCamPos.Get(); }
    void SetMenuCamPos(Engine::Transform* t) { _menuCamPos = t; }
    Engine::Transform* GameplayCamPos() const { return _gameplayCamPos.Get(); }
    void SetGameplayCamPos(Engine::Transform* t) { _gameplayCamPos = t; }
    Engine::Transform* FinalCamPos() const { return _finalCamPos.Get(); }
    void SetFinalCamPos(Engine::Transform* t) { _finalCamPos = t; }
    // The world bounds kept in view; empty bounds (the default) frame nothing.
    void SetFramedBounds(Engine::Bounds bounds) { _framed = bounds; }
    // Share of the screen height, from the bottom, that the framed bounds stay above.
    void SetBottomInset(float share) { _bottomInset = Engine::Mathf::Clamp(share, 0.0f, 0.9f); }
    // The share while the screen is wider than tall, where the interface may cover more of it;
    // the same as SetBottomInset's unless set.
    void SetLandscapeBottomInset(float share) { _landscapeInset = Engine::Mathf::Clamp(share, 0.0f, 0.9f); }

    // Tweens the camera's position and rotation to the pose of the state over moveDuration
    // seconds (default easing); 0 places it at once. Without a camera or a pose for the state
    // nothing happens.
    void MoveCameraToPosition(CameraState cameraState, float moveDuration);

    // The narrowest vertical field of view (degrees), not below minFov, at which a camera at
    // `view` (world to camera space, looking along +z) with this aspect sees every corner of
    // `bounds` with a small margin, above the bottom `inset` share of its view.
    static float FittedFieldOfView(float minFov, const Engine::Matrix4x4& view, float aspect,
                                   const Engine::Bounds& bounds, float inset);
    // Sets the camera's field of view for its current pose and the current screen.
    void FitToScreen();

protected:
    void Awake() override { FitToScreen(); }
    void LateUpdate() override { FitToScreen(); }

private:
    Engine::Transform* PoseOf(CameraState state) const;

    Engine::Ref<Engine::Camera> _camera;
    float _referenceFov = 60;
    Engine::Bounds _framed{};
    float _bottomInset = 0;
    float _landscapeInset = -1;
    Engine::Ref<Engine::Transform> _menuCamPos;
    Engine::Ref<Engine::Transform> _gameplayCamPos;
    Engine::Ref<Engine::Transform> _finalCamPos;
};

}  // namespace Game
