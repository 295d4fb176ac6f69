/*
 * Maps normalised time to eased progress with one closed formula per curve. EvaluateEaseInline
 * settles both ends first, so the formulas only have to hold strictly between 0 and 1. Most InOut
 * curves squeeze the In shape into the first half and its mirror image into the second, meeting at
 * 0.5. The three bounce curves all derive from the single OutBounce helper.
 */
#pragma once

#include <cmath>

#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace Engine {

namespace ease_detail {

inline constexpr float kPi = Mathf::PI;
inline constexpr float kBack = 1.70158f;                   // overshoot of about 10 %
inline constexpr float kBackInOut = kBack * 1.525f;        // the same overshoot on each half
inline constexpr float kElastic = 2.0f * kPi / 3.0f;       // period 0.3
inline constexpr float kElasticInOut = 2.0f * kPi / 4.5f;  // period 0.45

// Four pieces of parabola with the same steepness. Since 7.5625 is 2.75 squared, the first reaches
// 1 at t = 1 / 2.75, and every later piece starts and ends at 1.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves t to the middle of this arc, where the curve dips to 0.75. At either edge the
        // distance is 0.5 / 2.75, which adds 0.25 and brings it back to 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace ease_detail

// The formulas, inline so that the tween pass calls no function per ease.
inline float EvaluateEaseInline(Ease ease, float t) {
    using namespace ease_detail;
    // The end values must be exact: the InExpo formula would give 2^-10, about 0.001, at t = 0.
    // Beyond 1, the root in InCirc would be taken of a negative number.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            // The same as 1 - (1 - t)^2; t = 0.25 gives 0.4375.
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            // The factor doubles with each power (2, 4, 8, 16) so that both halves meet at 0.5:
            // here 4 * 0.125, for the quintic 16 / 32.
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            // At t = 0.5 both exponents are 0, so each branch gives 0.5 and the curve has no jump.
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            // Follows a quarter of a unit circle: t = 0.6 gives 1 - 0.8 = 0.2.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f) * 0.5f;
        case Ease::InElastic:
            // The offset 10.75 sets the phase: at t = 1 the sine's argument is -0.75 * 2π / 3 = -π
            // / 2, so the sine is -1 and the result is 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            // At t = 0.5 the argument is -1.125 * 2π / 4.5 = -π / 2, and both branches give 0.5.
            return t < 0.5f
                       ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                             0.5f
                       : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) *
                                 0.5f +
                             1.0f;
        case Ease::InBack:
            // Negative until t reaches kBack / (kBack + 1), about 0.63; t = 0.5 gives about
            // -0.088. Callers must accept progress below 0.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            // u runs from -1 to 0, which mirrors InBack and moves the overshoot above 1 near the
            // end.
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
        }
        case Ease::InBounce:
            // OutBounce turned round in both time and value: t = 0.25 gives 1 - OutBounce(0.75),
            // about 0.027.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value that matches no enumerator, which then behaves as Linear.
    return t;
}

}  // namespace Engine
