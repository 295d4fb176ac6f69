#pragma once

#include <memory>

#include "game/trading/ButtonHintText.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace Game {

// One physical button on the table (three per trader). Only an active button reacts to a
// press: it animates, replays its particles and, for the player's buttons, raises OnButtonPress
// and gives a light vibration.
class ButtonForPress : public Engine::Component {
public:
    static constexpr const char* kPressButtonTrigger = "PressButton";
    static constexpr const char* kTutorialScalingTrigger = "TutorialScaling";
    static constexpr const char* kDisableTrigger = "Disable";

    // ---- scene wiring ----
    Engine::MeshRenderer* MainRender() const { return _mainRender.Get(); }
    void SetMainRender(Engine::MeshRenderer* renderer) { _mainRender = renderer; }
    const std::shared_ptr<Engine::Material>& ActiveMaterial() const { return _activeMaterial; }
    void SetActiveMaterial(std::shared_ptr<Engine::Material> m) { _activeMaterial = std::move(m); }
    const std::shared_ptr<Engine::Material>& NotActiveMaterial() const { return _notActiveMaterial; }
    void SetNotActiveMaterial(std::shared_ptr<Engine::Material> m) { _notActiveMaterial = std::move(m); }
    ButtonHintText* HintText() const { return _hintText.Get(); }
    void SetHintText(ButtonHintText* hint) { _hintText = hint; }
    Engine::ParticleSystem* Particles() const { return _particles.Get(); }
    void SetParticles(Engine::ParticleSystem* particles) { _particles = particles; }
    bool IsPlayerButton() const { return _isPlayerButton; }
    void SetIsPlayerButton(bool value) { _isPlayerButton = value; }
    // Where the pressing hand goes.
    Engine::Transform* HandPosOnPress() const { return _handPosOnPress.Get(); }
    void SetHandPosOnPress(Engine::Transform* t) { _handPosOnPress = t; }
    // Raised on each press of an active player's button (the scene connects the player).
    Engine::Event<>& OnButtonPress() { return _onButtonPress; }

    Engine::Animator* ButtonAnimator() const { return _buttonAnimator.Get(); }
    bool IsActive() const { return _isActive; }
    bool IsScaling() const { return _isScaling; }

    // Finds the first animator of the button's hierarchy, then activates the button.
    void Init();
    // Stores the state, shows the matching material and hint alpha; a button that ever pulsed
    // also gets the "Disable" trigger.
    void SetIsActive(bool value);
    // true: starts the tutorial pulsing and remembers it; false does nothing.
    void ActivateScalingAnimation(bool state);
    // Nothing when inactive; see the class comment otherwise.
    void PressButton();

private:
    void SetTrigger(const char* name);

    Engine::Ref<Engine::MeshRenderer> _mainRender;
    std::shared_ptr<Engine::Material> _activeMaterial;
    std::shared_ptr<Engine::Material> _notActiveMaterial;
    Engine::Ref<ButtonHintText> _hintText;
    Engine::Ref<Engine::ParticleSystem> _particles;
    bool _isPlayerButton = false;
    Engine::Ref<Engine::Transform> _handPosOnPress;
    Engine::Event<> _onButtonPress;
    Engine::Ref<Engine::Animator> _buttonAnimator;
    bool _isActive = false;
    bool _isScaling = false;
};

}  // namespace Game
