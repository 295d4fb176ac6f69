#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace Game {

class Level;

// The scene's main-menu camera: flies to the trading table, to the toy shelf and back home,
// and switches the level's own camera and light off while the menu camera is in use. While it
// rests at home it breathes: a slow, small rise and fall and a sway from side to side around the
// home pose, so the menu is never a still picture.
class MainMenuSceneController : public Engine::Component {
public:
    Engine::Transform* InitialCameraPosition() const { return _initialCameraPosition.Get(); }
    void SetInitialCameraPosition(Engine::Transform* t) { _initialCameraPosition = t; }
    float MoveToFidget() const { return _moveToFidget; }
    void SetMoveToFidget(float seconds) { _moveToFidget = seconds; }
    float RotateToFidget() const { return _rotateToFidget; }
    void SetRotateToFidget(float seconds) { _rotateToFidget = seconds; }
    Engine::Transform* FidgetToysCameraTarget() const { return _fidgetToysCameraTarget.Get(); }
    void SetFidgetToysCameraTarget(Engine::Transform* t) { _fidgetToysCameraTarget = t; }
    float MoveToTradingDuration() const { return _moveToTradingDuration; }
    void SetMoveToTradingDuration(float seconds) { _moveToTradingDuration = seconds; }
    float RotateToTradingDuration() const { return _rotateToTradingDuration; }
    void SetRotateToTradingDuration(float seconds) { _rotateToTradingDuration = seconds; }
    Engine::Transform* TradingGameCameraTarget() const { return _tradingGameCameraTarget.Get(); }
    void SetTradingGameCameraTarget(Engine::Transform* t) { _tradingGameCameraTarget = t; }
    Engine::Camera* MainMenuCamera() const { return _mainMenuCamera.Get(); }
    void SetMainMenuCamera(Engine::Camera* camera) { _mainMenuCamera = camera; }
    Engine::GameObject* SceneLight() const { return _sceneLight.Get(); }
    void SetSceneLight(Engine::GameObject* light) { _sceneLight = light; }
    Level* CurrentLevel() const;

    // The idle sway at home: how far the camera rises and falls (world units), how far it turns
    // from side to side (degrees), and the length of one breath (seconds).
    static constexpr float kBreathLift = 0.03f;
    static constexpr float kBreathYaw = 0.8f;
    static constexpr float kBreathPitch = 0.35f;
    static constexpr float kBreathSeconds = 6.0f;
    // True while the camera rests at its home pose and breathes. It starts when the camera is
    // found at the home pose and stops as soon as anything else moves it (a trip, the room
    // view's focus), so the sway never fights another move.
    bool IsBreathing() const { return _breathing; }

    // Remembers the manager's current trading level and switches its camera and light off.
    void Initialize();
    // Switches the scene light and the main-menu camera on or off together.
    void SetCameraAcitive(bool value);

    // Each move turns and moves the camera at once (linear); the completion step runs when
    // the turn completes.
    // To the table: no panel; then the level object on, the menu camera off, onDone.
    void GoTo_TradingGame(std::function<void()> onDone);
    // To the toy shelf: then the level object off, onDone.
    void GoTo_TryToys(std::function<void()> onDone);
    // Home: then the manager creates the next level, Initialize runs again, onDone.
    void Goto_MainMenu(std::function<void()> onDone);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void MoveCamera(Engine::Transform* target, float moveDuration, float rotateDuration,
                    std::function<void()> onComplete);
    void RememberCurrentLevel();

    Engine::Ref<Engine::Transform> _initialCameraPosition;
    float _moveToFidget = 1;
    float _rotateToFidget = 1;
    Engine::Ref<Engine::Transform> _fidgetToysCameraTarget;
    float _moveToTradingDuration = 1;
    float _rotateToTradingDuration = 1;
    Engine::Ref<Engine::Transform> _tradingGameCameraTarget;
    Engine::Ref<Engine::Camera> _mainMenuCamera;
    Engine::Ref<Engine::GameObject> _sceneLight;
    Engine::Ref<Level> _currentLevel;
    Engine::Subscription _levelStartSubscription;
    Engine::Subscription _levelCompleteSubscription;
    bool _breathing = false;
    float _idleSeconds = 0;
    Engine::Vector3 _writtenPosition;
    Engine::Quaternion _writtenRotation;
};

}  // namespace Game
