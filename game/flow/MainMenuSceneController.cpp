/*
 * Flies the menu camera between its home, the trading table and the toy view, and lets it sway
 * gently while it rests at home. Each of the three transitions starts MoveCamera and switches
 * objects in the completion callback, so the scene changes when the flight ends. The current level
 * is remembered from the manager's level events and from Initialize, and the callbacks act on that
 * reference.
 */
#include "game/flow/MainMenuSceneController.h"

#include "game/flow/BaseGameManager.h"
#include "game/flow/Level.h"
#include "game/ui/UIController.h"
#include "game/ui/UiFadePanel.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace Game {

Level* MainMenuSceneController::CurrentLevel() const {
    return _currentLevel.Get();
}

void MainMenuSceneController::OnEnable() {
    Engine::Ref<MainMenuSceneController> self(this);
    _levelStartSubscription = BaseGameManager::OnLevelStart().Subscribe([self](BaseLevel&) {
        MainMenuSceneController* c = self.Get();
        if (!c) return;
        // Refreshed first, so the light and camera switched on belong to the level that has just
        // started.
        c->RememberCurrentLevel();
        if (Level* level = c->_currentLevel.Get()) level->ActivateLightAndCamera(true);
    });
    _levelCompleteSubscription = BaseGameManager::OnLevelComplete().Subscribe([self](BaseLevel&) {
        if (MainMenuSceneController* c = self.Get()) c->RememberCurrentLevel();
    });
}

void MainMenuSceneController::OnDisable() {
    _levelStartSubscription.Reset();
    _levelCompleteSubscription.Reset();
}

void MainMenuSceneController::Start() {
    Engine::Camera* camera = _mainMenuCamera.Get();
    Engine::Transform* home = _initialCameraPosition.Get();
    if (!camera || !home) return;
    camera->GetTransform()->SetPosition(home->Position());
    camera->GetTransform()->SetRotation(home->Rotation());
}

void MainMenuSceneController::LateUpdate() {
    Engine::Camera* camera = _mainMenuCamera.Get();
    Engine::Transform* home = _initialCameraPosition.Get();
    if (!camera || !home || !camera->GetGameObject()->ActiveInHierarchy()) {
        _breathing = false;
        return;
    }
    Engine::Transform* t = camera->GetTransform();
    // Compares squared distance, so 1e-8 means 0.0001 units. The dot product is taken without its
    // sign because q and -q are the same rotation.
    auto near = [](Engine::Vector3 a, Engine::Vector3 b, Engine::Quaternion qa, Engine::Quaternion qb) {
        const Engine::Vector3 d = a - b;
        const float dot = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
        return d.x * d.x + d.y * d.y + d.z * d.z < 1e-8f && std::fabs(dot) > 1 - 1e-6f;
    };
    // The pose is compared with the one written last frame. If a flight has moved the camera
    // since, the sway gives way instead of overwriting it.
    if (_breathing && !near(t->Position(), _writtenPosition, t->Rotation(), _writtenRotation))
        _breathing = false;  // something else moves the camera now
    if (!_breathing) {
        // The sway starts again only when the camera has come back to its home pose; until then
        // the frame leaves it untouched.
        if (!near(t->Position(), home->Position(), t->Rotation(), home->Rotation())) return;
        _breathing = true;
        _idleSeconds = 0;
    }
    // Every offset starts at 0, so the breathing sets in without a jump.
    _idleSeconds += Engine::Time::DeltaTime();
    constexpr float kTau = 6.2831853f;
    // One breath lasts kBreathSeconds. After a quarter of it the phase is about 1.57, so the lift
    // is at its full kBreathLift.
    const float phase = kTau * _idleSeconds / kBreathSeconds;
    const float lift = kBreathLift * std::sin(phase);
    // Half the phase makes a full yaw swing last two breaths.
    const float yaw = kBreathYaw * std::sin(phase * 0.5f);
    const float pitch = kBreathPitch * std::sin(phase);
    t->SetPosition(home->Position() + Engine::Vector3{0, lift, 0});
    // Yaw is multiplied on the left and turns about the world's vertical axis; pitch is on the
    // right and tilts about the camera's own axis. Swapping them would change the axes.
    t->SetRotation(Engine::Quaternion::Euler(0, yaw, 0) * home->Rotation() * Engine::Quaternion::Euler(pitch, 0, 0));
    // Read back from the transform, so next frame's comparison uses the values it really reports.
    _writtenPosition = t->Position();
    _writtenRotation = t->Rotation();
}

void MainMenuSceneController::RememberCurrentLevel() {
    BaseGameManager* manager = BaseGameManager::Instance();
    if (!manager) return;
    // When the manager's level is missing or is not a Level, the one remembered earlier stays.
    if (auto* level = dynamic_cast<Level*>(manager->CurrentLevel())) _currentLevel = level;
}

// Switches the level's own light and camera off for the menu view; the level start subscription
// switches them on again.
void MainMenuSceneController::Initialize() {
    RememberCurrentLevel();
    if (Level* level = _currentLevel.Get()) level->ActivateLightAndCamera(false);
}

void MainMenuSceneController::SetCameraAcitive(bool value) {
    if (Engine::GameObject* light = _sceneLight.Get()) light->SetActive(value);
    if (Engine::Camera* camera = _mainMenuCamera.Get()) camera->GetGameObject()->SetActive(value);
}

void MainMenuSceneController::MoveCamera(Engine::Transform* target, float moveDuration, float rotateDuration,
                                         std::function<void()> onComplete) {
    Engine::Camera* camera = _mainMenuCamera.Get();
    if (!camera || !target) {
        // Nothing to fly: the transition ends at once so the flow goes on.
        if (onComplete) onComplete();
        return;
    }
    Engine::Transform* t = camera->GetTransform();
    // The callback hangs on the rotation alone. With a move of 2 seconds and a rotation of 1 it
    // would run after 1 second, so the rotation should last at least as long as the move.
    Engine::Tweens::Move(t, target->Position(), moveDuration).SetEase(Engine::Ease::Linear);
    Engine::Tweens::Rotate(t, target->Rotation(), rotateDuration)
        .SetEase(Engine::Ease::Linear)
        .OnComplete(std::move(onComplete));
}

void MainMenuSceneController::GoTo_TradingGame(std::function<void()> onDone) {
    UIController::ShowPanel(UIPanelType::UNKNOWN);
    Engine::Ref<MainMenuSceneController> self(this);
    MoveCamera(_tradingGameCameraTarget.Get(), _moveToTradingDuration, _rotateToTradingDuration,
               [self, onDone = std::move(onDone)] {
                   // If the controller is gone when the flight ends, onDone is not called either.
                   MainMenuSceneController* c = self.Get();
                   if (!c) return;
                   if (Level* level = c->_currentLevel.Get()) level->GetGameObject()->SetActive(true);
                   c->SetCameraAcitive(false);
                   if (onDone) onDone();
               });
}

void MainMenuSceneController::GoTo_TryToys(std::function<void()> onDone) {
    Engine::Ref<MainMenuSceneController> self(this);
    MoveCamera(_fidgetToysCameraTarget.Get(), _moveToFidget, _rotateToFidget,
               [self, onDone = std::move(onDone)] {
                   MainMenuSceneController* c = self.Get();
                   if (!c) return;
                   // The level's object is off while the toys are shown; GoTo_TradingGame switches
                   // it on again.
                   if (Level* level = c->_currentLevel.Get()) level->GetGameObject()->SetActive(false);
                   if (onDone) onDone();
               });
}

void MainMenuSceneController::Goto_MainMenu(std::function<void()> onDone) {
    Engine::Ref<MainMenuSceneController> self(this);
    MoveCamera(_initialCameraPosition.Get(), _moveToFidget, _rotateToFidget,
               [self, onDone = std::move(onDone)] {
                   MainMenuSceneController* c = self.Get();
                   if (!c) return;
                   // The level has to be created before Initialize, which takes the manager's
                   // current level and switches off its light and camera.
                   if (BaseGameManager* manager = BaseGameManager::Instance()) manager->CreateCurrentLevel();
                   c->Initialize();
                   if (onDone) onDone();
               });
}

}  // namespace Game
