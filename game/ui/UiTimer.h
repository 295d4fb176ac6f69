#pragma once

#include <cstdint>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Game {

// The countdown display: a text that reads ":" and the whole seconds left, rounded up. It can
// also blink an alert (colour, scale and a rotation shake) a few seconds before the end of a
// countdown it was started with SetStartTime.
class UiTimer : public Engine::Component {
public:
    static constexpr int kBlinkLoops = 5;
    static constexpr float kBlinkDuration = 1.0f;
    static constexpr float kShakeStrength = 15.0f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90.0f;
    // The alert starts this many seconds before the configured level time runs out.
    static constexpr int kBlinkLeadSeconds = 3;

    // ---- scene wiring ----
    Engine::Text* CurrentTimerText() const { return _currentTimerText.Get(); }
    void SetCurrentTimerText(Engine::Text* text) { _currentTimerText = text; }
    Engine::Color AlertColor() const { return _alertColor; }
    void SetAlertColor(Engine::Color color) { _alertColor = color; }
    float ScaleMultiplier() const { return _scaleMultiplier; }
    void SetScaleMultiplier(float value) { _scaleMultiplier = value; }

    bool IsStarted() const { return _isStarted; }
    bool IsInitialized() const { return _isInitialized; }
    // The alert animation is running.
    bool IsBlinking() const { return _blink.IsActive(); }

    // Shows ":" followed by the seconds rounded up (":45" for 44.2 s, ":10" for 9.01 s, ":9"
    // for 9 s). The text is only rewritten when the shown number changes.
    void UpdateTime(float currentTime);
    // Back to the start colour, scale and rotation; the alert and its pending start stop.
    void StopBlinking();
    // Shows startTime as a plain number and starts the alert (configured level time - 3)
    // seconds later.
    void SetStartTime(int32_t startTime);
    // Only once started: colour to AlertColor, scale to ScaleMultiplier and a rotation shake,
    // together, over 1 s, played 5 times.
    void StartBlinking();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine BlinkRoutine(float delay);
    void RestoreLook();
    void KillBlink();

    Engine::Ref<Engine::Text> _currentTimerText;
    Engine::Color _alertColor{1, 0, 0, 1};
    float _scaleMultiplier = 1.5f;
    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Color _startColor = Engine::Color::White();
    Engine::Vector3 _startRot{0, 0, 0};
    bool _isStarted = false;
    bool _isInitialized = false;
    Engine::Sequence _blink;
    Engine::RoutineHandle _blinkRoutine;
    // The number the text shows now, so that a per-frame update writes nothing when it is the same.
    int32_t _shownSeconds = std::numeric_limits<int32_t>::min();
};

}  // namespace Game
