#pragma once

#include "platform/engine/Engine.h"
#include "game/toys/PopitTryGame.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/tween/Tween.h"

namespace Game {



// The try-toys hint finger: points at the playable toy (a random bubble of a pop-it, the body of
// a squish) and pulses there until the first pop-it press or the first completed squeeze.
class UIPopItTryToyPanel : public Engine::Component {
public:
    Engine::RectTransform* Finger() const { return _finger.Get(); }
    void SetFinger(Engine::RectTransform* finger) { _finger = finger; }
    Engine::Camera* GameCamera() const { return _gameCamera.Get(); }
    void SetGameCamera(Engine::Camera* camera) { _gameCamera = camera; }
    float ScaleMaxMul() const { return _scaleMaxMul; }
    float ScaleMinMul() const { return _scaleMinMul; }
    float ScaleDuration() const { return _scaleDuration; }
    float MoveFingerDuration() const { return _moveFingerDuration; }
    void SetMoveFingerDuration(float s) { _moveFingerDuration = s; }

    // Aims the finger at the current toy: moves it there, then pulses.
    void Aim();
    // Where the finger goes for the current toy, in world space (zero without a toy).
    Engine::Vector3 TargetWorldPosition() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDisableTutorial();
    void Pulse();

    Engine::Ref<Engine::RectTransform> _finger;
    Engine::Ref<Engine::Camera> _gameCamera;
    float _scaleMaxMul = 1.1f;
    float _scaleMinMul = 0.85f;
    float _scaleDuration = 0.1f;
    float _moveFingerDuration = 1.0f;
    Engine::Ref<PopitTryGame> _tryGame;
    Engine::Subscription _boardSubscription;
    Engine::Subscription _squishSubscription;
    Engine::Subscription _itemSelectSubscription;
    Engine::Sequence _pulse;
};

}  // namespace Game
