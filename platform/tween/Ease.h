#pragma once

#include <cstdint>

namespace Engine {

// Easing curves (Robert Penner's formulas). Each maps normalised time 0..1 to progress that
// starts at 0 and ends at 1; Back and Elastic overshoot in between.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at normalised time t. Returns exactly 0 for t <= 0 and exactly 1 for t >= 1.
float EvaluateEase(Ease ease, float t);

}  // namespace Engine
