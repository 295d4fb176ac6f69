/*
 * Gives the inline easing formulas one ordinary, out-of-line entry point.
 */
#include "platform/tween/Ease.h"

#include "platform/tween/EaseFormulas.h"

namespace Engine {

float EvaluateEase(Ease ease, float t) {
    return EvaluateEaseInline(ease, t);
}

}  // namespace Engine
