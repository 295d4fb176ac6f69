/*
 * Switches a table button between its two looks and plays its press feedback. Init has to run
 * before any trigger can take effect, because it finds the animator that SetTrigger uses.
 * SetIsActive then decides through _isActive whether PressButton does anything.
 */
#include "game/trading/ButtonForPress.h"

#include "game/flow/GameManager.h"
#include "game/trading/VibrationController.h"

namespace Game {

void ButtonForPress::Init() {
    _buttonAnimator = GetComponentInChildren<Engine::Animator>();
    SetIsActive(true);
}

void ButtonForPress::SetIsActive(bool value) {
    _isActive = value;
    if (Engine::MeshRenderer* renderer = _mainRender.Get())
        renderer->SetSharedMaterial(value ? _activeMaterial : _notActiveMaterial);
    if (ButtonHintText* hint = _hintText.Get()) hint->SetState(value);
    if (_isScaling) SetTrigger(kDisableTrigger);
}

void ButtonForPress::ActivateScalingAnimation(bool state) {
    if (!state) return;
    SetTrigger(kTutorialScalingTrigger);
    _isScaling = true;
}

void ButtonForPress::PressButton() {
    if (!_isActive) return;
    SetTrigger(kPressButtonTrigger);
    if (Engine::ParticleSystem* particles = _particles.Get()) {
        particles->Stop();
        particles->Play();
    }
    if (!_isPlayerButton) return;
    // Listeners run before the vibration, and since _isActive is not read again, one that
    // deactivates the button does not cancel the rest of this press.
    _onButtonPress.Invoke();
    if (GameManager* manager = GameManager::Instance())
        if (Game::VibrationController* vibration = manager->VibrationController())
            vibration->Vibrate(Platform::ImpactFeedbackStyle::Light);
}

void ButtonForPress::SetTrigger(const char* name) {
    if (Engine::Animator* animator = _buttonAnimator.Get()) animator->SetTrigger(name);
}

}  // namespace Game
