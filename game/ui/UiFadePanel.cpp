/*
 * Fades one image up, runs the caller's action at full cover, then fades it down and switches it
 * off. The two halves are chained by tween completion callbacks that reach the panel through a
 * Ref.
 */
#include "game/ui/UiFadePanel.h"

#include "platform/tween/Tweens.h"

namespace Game {

void UiFadePanel::Start() {
    Engine::Image* image = _fadeImage.Get();
    if (!image) return;
    image->SetColor(Engine::Color(0, 0, 0, 0));
    image->GetTransform()->SetLocalScale(Engine::Vector3(0, 0, 0));
}

void UiFadePanel::SetImageOn(bool on) {
    if (Engine::Image* image = _fadeImage.Get()) image->SetEnabled(on);
}

void UiFadePanel::DoFadeTransition(std::function<void()> OnDone) {
    Engine::Image* image = _fadeImage.Get();
    if (!image) {
        // Nothing to draw: still let the caller go on.
        if (OnDone) OnDone();
        return;
    }
    // Ends a fade still running on the image, so two tweens do not drive its alpha together.
    Engine::Tweens::KillTweensOf(image);
    image->SetColor(_fadeImageColor);
    // The image is shrunk to nothing at start; a transition shows it at full size.
    image->GetTransform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    SetImageOn(true);
    Engine::Ref<UiFadePanel> self(this);
    Engine::Tweens::Fade(image, 1.0f, _fadeDurationTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self, done = std::move(OnDone)] {
            // The action runs before the uncovering starts, and also when the panel is gone,
            // because the callback owns it.
            if (done) done();
            if (UiFadePanel* panel = self.Get()) panel->FadeOut();
        });
}

void UiFadePanel::FadeOut() {
    Engine::Image* image = _fadeImage.Get();
    if (!image) return;
    SetImageOn(true);
    image->SetColor(_fadeImageColor);
    Engine::Ref<UiFadePanel> self(this);
    // With the default times the image goes off 0.6 s after this call: 0.2 s of delay and 0.4 s of
    // fade.
    Engine::Tweens::Fade(image, 0.0f, _fadeDurationTime)
        .SetDelay(kFadeOutDelay)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self] {
            if (UiFadePanel* panel = self.Get()) panel->SetImageOn(false);
        });
}

void UiFadePanel::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) SetImageOn(false);
}

}  // namespace Game
