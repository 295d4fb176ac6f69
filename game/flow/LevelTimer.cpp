#include "game/flow/LevelTimer.h"

namespace Game {

void LevelTimer::Init() {
    StopAllRoutines();
    _routine = {};
    _isTimerStarted = false;
}

void LevelTimer::StartTimer(int32_t time) {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _startTime = time;
    _currentValuer = static_cast<float>(time);
    _routine = StartRoutine(Countdown());
    _isTimerStarted = true;
}

void LevelTimer::StopTimer() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _onTimerEnd.Clear();
    _isTimerStarted = false;
}

void LevelTimer::OnDisable() {
    _onTimerEnd.Clear();
}

Engine::Routine LevelTimer::Countdown() {
    _currentValuer = static_cast<float>(_startTime);
    while (true) {
        if (_currentValuer < 1.0f) {
            _routine = {};
            _onTimerEnd.Invoke();
            co_return;
        }
        // The first step is the frame's time step (the countdown starts inside a frame), the
        // later ones the fixed step, as this resumes after each physics step.
        if (_isFocused && !_isPaused) _currentValuer -= Engine::Time::DeltaTime();
        co_await Engine::NextFixedStep{};
    }
}

}  // namespace Game
