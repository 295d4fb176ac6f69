/*
 * Moves the image's fill toward the target at a fixed rate: at 4 per second, going from 0 to 1
 * takes a quarter second.
 */
#include "game/meta/UIFilledProgressbar.h"

#include <cmath>

namespace Game {

void UIFilledProgressbar::SetValue(float t) {
    _targetValue = t;
    if (t == 0)
        if (Engine::Image* image = _filledImage.Get()) image->SetFillAmount(0);
}

void UIFilledProgressbar::Update() {
    Engine::Image* image = _filledImage.Get();
    if (!image || _targetValue == 0) return;
    const float fill = image->FillAmount();
    if (fill == _targetValue) return;
    const float step = Engine::Time::DeltaTime() * _smoothnes;
    // Landing exactly within one step prevents overshooting back and forth.
    if (std::fabs(_targetValue - fill) <= step)
        image->SetFillAmount(_targetValue);
    else
        image->SetFillAmount(fill + (_targetValue > fill ? step : -step));
}

}  // namespace Game
