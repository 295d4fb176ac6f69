#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Game {

// The moving arrow over a bar of five segments reading 1, 2, 3, 2, 1 from left to right. The
// arrow bounces between the centres of the outer segments until it is stopped; Value is the
// multiplier under it.
class UIMultiplyerMinigame : public Engine::Component {
public:
    // Units per second.
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    Engine::RectTransform* Bar() const { return _bar.Get(); }
    void SetBar(Engine::RectTransform* bar) { _bar = bar; }
    Engine::RectTransform* Arrow() const { return _arrow.Get(); }
    void SetArrow(Engine::RectTransform* arrow) { _arrow = arrow; }
    float Direction() const { return _direction; }
    void SetDirection(float direction) { _direction = direction; }
    int32_t MaxMultiplier() const { return _maxMultiplier; }
    void SetMaxMultiplier(int32_t value) { _maxMultiplier = value; }
    // The multiplier under the arrow after its last move.
    int32_t Value() const { return _value; }
    bool IsDone() const { return _isDone; }

    // Restarts the game: the arrow back to the middle (its vertical position kept), the segment
    // width and the bounce bounds taken from the bar's width. The direction keeps its last value.
    void Init();
    // Stops the arrow: Value freezes.
    void StopGame() { _isDone = true; }

    // MaxMultiplier - |x / step| rounded to the nearest integer, halves to the even neighbour.
    static int32_t MultiplierAt(float x, float step, int32_t maxMultiplier);

protected:
    void Update() override;

private:
    float _speed = 3;
    float _minValue = -220;
    float _maxValue = 220;
    Engine::Ref<Engine::RectTransform> _bar;
    Engine::Ref<Engine::RectTransform> _arrow;
    float _direction = 1;
    int32_t _maxMultiplier = 3;
    int32_t _value = 3;
    float _step = 88;
    bool _isDone = false;
};

}  // namespace Game
