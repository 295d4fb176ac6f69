#include "game/ui/UIMultiplyerMinigame.h"

#include <algorithm>
#include <cmath>

namespace Game {

int32_t UIMultiplyerMinigame::MultiplierAt(float x, float step, int32_t maxMultiplier) {
    if (step <= 0) return maxMultiplier;
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    const float raw = static_cast<float>(maxMultiplier) - std::fabs(x / step);
    return static_cast<int32_t>(std::nearbyint(raw));
}

void UIMultiplyerMinigame::Init() {
    _isDone = false;
    Engine::RectTransform* arrow = _arrow.Get();
    if (arrow) arrow->SetAnchoredPosition({0, arrow->AnchoredPosition().y});
    const float width = _bar ? _bar->Rect().width : 0.0f;
    _step = width / 5;
    _maxValue = width / 2 - _step / 2;
    _minValue = -_maxValue;
    _value = MultiplierAt(0, _step, _maxMultiplier);
}

void UIMultiplyerMinigame::Update() {
    if (_isDone) return;
    Engine::RectTransform* arrow = _arrow.Get();
    if (!arrow) return;
    Engine::Vector2 position = arrow->AnchoredPosition();
    if (position.x >= _maxValue) _direction = -1;
    if (position.x <= _minValue) _direction = 1;
    position.x += _direction * _speed * Engine::Time::DeltaTime();
    // A long frame must not carry the arrow past the bar's outer segments (a multiplier of 0
    // or less there would take the reward away).
    position.x = std::clamp(position.x, _minValue, std::max(_minValue, _maxValue));
    arrow->SetAnchoredPosition(position);
    _value = MultiplierAt(position.x, _step, _maxMultiplier);
}

}  // namespace Game
