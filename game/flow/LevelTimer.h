#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"

namespace Game {

// The trading countdown. Counts down from StartTime once per physics step while the
// application is focused and not paused, and raises OnTimerEnd when less than one second is
// left (one second before 0, as the gameplay panel shows whole seconds).
class LevelTimer : public Engine::Component {
public:
    int32_t StartTime() const { return _startTime; }
    void SetStartTime(int32_t seconds) { _startTime = seconds; }
    // Remaining seconds, read by the gameplay panel.
    float CurrentValuer() const { return _currentValuer; }
    bool IsTimerStarted() const { return _isTimerStarted; }
    Engine::Event<>& OnTimerEnd() { return _onTimerEnd; }

    // Not started, every timed routine stopped.
    void Init();
    // Restarts the countdown from `time` seconds.
    void StartTimer(int32_t time);
    // Stops the countdown and removes every OnTimerEnd subscriber.
    void StopTimer();

protected:
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override { _isFocused = hasFocus; }
    void OnApplicationPause(bool paused) override { _isPaused = paused; }

private:
    Engine::Routine Countdown();

    int32_t _startTime = 30;
    float _currentValuer = 0;
    bool _isTimerStarted = false;
    bool _isFocused = true;
    bool _isPaused = false;
    Engine::RoutineHandle _routine;
    Engine::Event<> _onTimerEnd;
};

}  // namespace Game
