#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace Game {

// The camera rig of the home: an upgrade flies the scene camera (a child of the rig) to the
// upgraded model for a moment and back.
class HouseUpgradeCamera : public Engine::Component {
public:
    static constexpr float kFocusDuration = 0.33f;
    static constexpr float kResetDelay = 2.0f;

    float Sensevity() const { return _sensevity; }
    void SetSensevity(float value) { _sensevity = value; }
    Engine::Camera* SceneCamera() const { return _sceneCamera.Get(); }
    void SetSceneCamera(Engine::Camera* camera) { _sceneCamera = camera; }
    bool IsBusy() const { return _isBusy; }

    // Puts the rig at the view's pose and remembers the camera's resting rotation.
    void Initialize(Engine::Transform* defaultUpgradeView);
    // Flies the camera to `focus` (onComplete when there); back to rest 2 s later, a new focus
    // pushing that return back.
    void DoFocus(Engine::Transform* focus, std::function<void()> onComplete = {});
    void ResetFocus();
    // Moves the rig by `delta` scaled by the frame time and the sensitivity, unless busy.
    void MoveCamera(Engine::Vector3 delta);

private:
    float _sensevity = 2;
    Engine::Ref<Engine::Camera> _sceneCamera;
    bool _isBusy = false;
    Engine::Ref<Engine::Transform> _defaultUpgradeView;
    Engine::Quaternion _initialLocalRotation{};
    Engine::Tween _pendingReset;
};

}  // namespace Game
