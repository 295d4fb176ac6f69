#pragma once

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace Game {

// One bubble of a pop-it toy. A tap presses it: its local scale eases to the mirror image
// through its base (the bubble's pivot sits on the board's surface), so it sinks on this side
// and stands out on the other. It cannot be pressed again until the board resets it.
class PopItBubble : public Engine::Component {
public:
    static constexpr float kDefaultScaleSmoothnes = 16.0f;

    // Set by the board to its press handler (replacing any other).
    void SetOnBubblePoped(std::function<void(PopItBubble&)> handler) { _onBubblePoped = std::move(handler); }

    bool IsBusy() const { return _isBusy; }
    void SetIsBusy(bool busy) { _isBusy = busy; }
    bool IsPooped() const { return _isPooped; }
    Engine::Vector3 TargetScale() const { return _targetScale; }
    float ScaleSmoothnes() const { return _scaleSmoothnes; }
    void SetScaleSmoothnes(float v) { _scaleSmoothnes = v; }
    // The bubble's y scale when it started.
    float Ls() const { return _ls; }
    Engine::ParticleSystem* Particles() const;
    void SetParticles(Engine::ParticleSystem* particles);

    // Ignored while busy or already pressed; otherwise mirrors the target scale through the
    // base, pulses the haptics, stops the hint particles and tells the board.
    void PoopBubble();
    // Pressable again, easing back to its starting height (ResetBubble) or to the mirrored one
    // (InverseResetBubble); ResetPopState only makes it pressable.
    void ResetBubble();
    void InverseResetBubble();
    void ResetPopState() { _isPooped = false; }

    bool HasParticles() const { return Particles() != nullptr; }
    void EnableParticles();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerClick(const Engine::PointerEventData& data) override;

private:
    std::function<void(PopItBubble&)> _onBubblePoped;
    bool _isBusy = false;
    bool _isPooped = false;
    Engine::Vector3 _targetScale = Engine::Vector3::One();
    float _scaleSmoothnes = kDefaultScaleSmoothnes;
    float _ls = 1.0f;
    Engine::Ref<Engine::ParticleSystem> _particles;
};

}  // namespace Game
