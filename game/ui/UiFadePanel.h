#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace Game {

// Full-screen fade overlay: covers the screen with FadeImageColor, runs an action at full
// cover, then uncovers it again.
class UiFadePanel : public Engine::Component {
public:
    Engine::Color FadeImageColor() const { return _fadeImageColor; }
    void SetFadeImageColor(Engine::Color c) { _fadeImageColor = c; }
    float FadeDurationTime() const { return _fadeDurationTime; }
    void SetFadeDurationTime(float seconds) { _fadeDurationTime = seconds; }
    Engine::Image* FadeImage() const { return _fadeImage.Get(); }
    void SetFadeImage(Engine::Image* image) { _fadeImage = image; }

    // Delay before the uncovering starts.
    static constexpr float kFadeOutDelay = 0.2f;

    // Image on in FadeImageColor, alpha to 1 over FadeDurationTime (linear); then OnDone (when
    // given) and FadeOut.
    void DoFadeTransition(std::function<void()> OnDone = {});
    // Image on in FadeImageColor, alpha to 0 over FadeDurationTime after kFadeOutDelay
    // (linear); then the image is switched off.
    void FadeOut();

protected:
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void SetImageOn(bool on);

    Engine::Color _fadeImageColor = Engine::Color(0, 0, 0, 1);
    float _fadeDurationTime = 0.4f;
    Engine::Ref<Engine::Image> _fadeImage;
};

}  // namespace Game
