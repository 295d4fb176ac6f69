#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace Game {

// A filled image that glides to its target value; a target of 0 empties it at once.
class UIFilledProgressbar : public Engine::Component {
public:
    Engine::Image* FilledImage() const { return _filledImage.Get(); }
    void SetFilledImage(Engine::Image* image) { _filledImage = image; }
    float Smoothnes() const { return _smoothnes; }
    void SetSmoothnes(float value) { _smoothnes = value; }
    float TargetValue() const { return _targetValue; }

    void SetValue(float t);

protected:
    void Update() override;

private:
    Engine::Ref<Engine::Image> _filledImage;
    float _smoothnes = 4;
    float _targetValue = 0;
};

}  // namespace Game
