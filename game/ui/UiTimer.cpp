/*
 * Writes the remaining seconds into a text and runs a blink alert on it. The first OnEnable
 * records the text's look, and RestoreLook puts that look back when the alert is stopped or the
 * countdown restarted. SetStartTime schedules BlinkRoutine, which waits and then calls
 * StartBlinking. UpdateTime is independent of this and just follows the value it is given.
 */
#include "game/ui/UiTimer.h"

#include <cstdio>

#include <cmath>
#include <string>

#include "game/flow/BaseGameManager.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

// Marks that no number is shown. WholeSecondsUp stays within a billion of zero, so no real value
// equals it.
constexpr int32_t kNothingShown = std::numeric_limits<int32_t>::min();

// Seconds rounded up to a whole number; a value that is not a finite number shows as 0.
int32_t WholeSecondsUp(float seconds) {
    const double up = std::ceil(static_cast<double>(seconds));
    // The negated form also catches NaN, for which both comparisons are false. The bounds keep the
    // cast below within int32_t.
    if (!(up > -1e9 && up < 1e9)) return 0;
    return static_cast<int32_t>(up);
}

}  // namespace

void UiTimer::OnEnable() {
    if (_blinkRoutine) StopRoutine(_blinkRoutine);
    _blinkRoutine = {};
    KillBlink();
    // The look is recorded once; recording it at a later enabling would replace the start values
    // that RestoreLook relies on.
    if (_isInitialized) return;
    if (Engine::Text* text = _currentTimerText.Get()) {
        _startScale = text->GetTransform()->LocalScale();
        _startColor = text->Color();
        _startRot = text->GetTransform()->LocalEulerAngles();
    }
    _isStarted = false;
    _isInitialized = true;
    StopBlinking();
}

void UiTimer::OnDisable() {
    StopBlinking();
}

void UiTimer::UpdateTime(float currentTime) {
    const int32_t seconds = WholeSecondsUp(currentTime);
    if (seconds == _shownSeconds) return;
    Engine::Text* text = _currentTimerText.Get();
    if (!text) return;
    _shownSeconds = seconds;
    // The longest result, ":-999999999", takes 12 bytes with its terminator.
    char shown[16];
    std::snprintf(shown, sizeof shown, ":%d", seconds);
    text->SetText(shown);
}

// Kills the sequence and also the tweens aimed at the text (colour) and at its transform (scale
// and shake).
void UiTimer::KillBlink() {
    _blink.Kill();
    if (Engine::Text* text = _currentTimerText.Get()) {
        Engine::Tweens::KillTweensOf(text);
        Engine::Tweens::KillTweensOf(text->GetTransform());
    }
}

void UiTimer::RestoreLook() {
    Engine::Text* text = _currentTimerText.Get();
    if (!text) return;
    text->SetColor(_startColor);
    text->GetTransform()->SetLocalScale(_startScale);
    text->GetTransform()->SetLocalEulerAngles(_startRot);
}

void UiTimer::StopBlinking() {
    // Killing comes before restoring, since a tween still running would overwrite the restored
    // look.
    KillBlink();
    RestoreLook();
    if (_blinkRoutine) StopRoutine(_blinkRoutine);
    _blinkRoutine = {};
}

void UiTimer::SetStartTime(int32_t startTime) {
    if (_blinkRoutine) StopRoutine(_blinkRoutine);
    _blinkRoutine = {};
    _isStarted = true;
    KillBlink();
    RestoreLook();
    if (Engine::Text* text = _currentTimerText.Get()) {
        text->GetGameObject()->SetActive(true);
        text->SetText(std::to_string(startTime));
        _shownSeconds = kNothingShown;  // the next UpdateTime writes its own form
    }
    const GameConfig* config = BaseGameManager::Config();
    const int32_t levelTime = config ? config->LevelTimer : GameConfig{}.LevelTimer;
    // The delay comes from the configured level time, not from startTime: a LevelTimer of 45 gives
    // 42 s. An inactive timer schedules no alert.
    if (IsActiveAndEnabled())
        _blinkRoutine = StartRoutine(BlinkRoutine(static_cast<float>(levelTime - kBlinkLeadSeconds)));
}

Engine::Routine UiTimer::BlinkRoutine(float delay) {
    // A level time shorter than the lead gives a negative delay, which becomes 0: a time of 2
    // gives -1, so there is no wait.
    co_await Engine::Seconds{delay > 0 ? delay : 0};
    // This routine is about to end, so its handle is dropped and later calls do not try to stop
    // it.
    _blinkRoutine = {};
    StartBlinking();
}

void UiTimer::StartBlinking() {
    if (!_isStarted) return;
    Engine::Text* text = _currentTimerText.Get();
    if (!text) return;
    KillBlink();
    Engine::Transform* t = text->GetTransform();
    // Join runs the scale and the shake alongside the colour change, so one loop lasts 1 s and not
    // 3.
    _blink = Engine::Tweens::NewSequence()
                 .Append(Engine::Tweens::ColorTo(text, _alertColor, kBlinkDuration))
                 .Join(Engine::Tweens::Scale(t, _scaleMultiplier, kBlinkDuration))
                 .Join(Engine::Tweens::ShakeRotation(t, kBlinkDuration, kShakeStrength, kShakeVibrato,
                                                     kShakeRandomness))
                 .SetLoops(kBlinkLoops)
                 .SetTarget(this);
}

}  // namespace Game
