/*
 * Compares the easing curves with reference values worked out in double precision from formulas
 * written here, then checks that each curve is exact at its two ends. A table drives the first
 * test and a walk over the enum drives the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace Engine;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

// Out-bounce as four parabolas of equal steepness, each moved to its own centre and lifted. For t
// = 0.5 the second piece applies, since 0.5 < 2 / 2.75: 7.5625 * 0.04545^2 + 0.75 = 0.765625. The
// in and in-out rows are mirrored or halved from it: in-out at 0.8 is (1 + Bounce(2 * 0.8 - 1)) /
// 2.
double Bounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// The expected value is a double so that the reference is more precise than the tolerance it is
// held to.
struct EaseCase {
    Ease ease;
    float t;
    double expected;
};

// Expected values written from the textbook formulas.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3},
    {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)},
    {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
    {Ease::InOutSine, 0.25f, (1 - std::cos(kPi / 4)) / 2},
    {Ease::InQuad, 0.3f, 0.09},
    {Ease::OutQuad, 0.3f, 1 - 0.7 * 0.7},
    {Ease::InOutQuad, 0.25f, 2 * 0.25 * 0.25},
    {Ease::InOutQuad, 0.75f, 1 - 2 * 0.25 * 0.25},
    {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},
    {Ease::InOutCubic, 0.25f, 4 * 0.25 * 0.25 * 0.25},
    {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},
    {Ease::InOutQuart, 0.75f, 1 - 8 * std::pow(0.25, 4)},
    {Ease::InQuint, 0.5f, 1.0 / 32},
    {Ease::OutQuint, 0.5f, 31.0 / 32},
    {Ease::InOutQuint, 0.25f, 16 * std::pow(0.25, 5)},
    {Ease::InExpo, 0.5f, std::pow(2.0, -5)},
    {Ease::OutExpo, 0.5f, 1 - std::pow(2.0, -5)},
    {Ease::InOutExpo, 0.25f, std::pow(2.0, -5) / 2},
    {Ease::InCirc, 0.6f, 1 - std::sqrt(1 - 0.36)},
    {Ease::OutCirc, 0.4f, std::sqrt(1 - 0.36)},
    {Ease::InOutCirc, 0.25f, (1 - std::sqrt(1 - 0.25)) / 2},
    {Ease::InElastic, 0.5f, -std::pow(2.0, -5) * std::sin((5 - 10.75) * 2 * kPi / 3)},
    {Ease::OutElastic, 0.25f, std::pow(2.0, -2.5) * std::sin((2.5 - 0.75) * 2 * kPi / 3) + 1},
    {Ease::InOutElastic, 0.75f, std::pow(2.0, -5) * std::sin((15 - 11.125) * 2 * kPi / 4.5) / 2 + 1},
    {Ease::InBack, 0.5f, 0.25 * ((kBack + 1) * 0.5 - kBack)},
    {Ease::OutBack, 0.5f, 1 + 0.25 * ((kBack + 1) * -0.5 + kBack)},
    {Ease::InOutBack, 0.25f, 0.25 * ((kBack * 1.525 + 1) * 0.5 - kBack * 1.525) / 2},
    {Ease::InBounce, 0.5f, 1 - Bounce(0.5)},
    {Ease::OutBounce, 0.5f, Bounce(0.5)},
    {Ease::OutBounce, 0.9f, Bounce(0.9)},
    {Ease::InOutBounce, 0.25f, (1 - Bounce(0.5)) / 2},
    {Ease::InOutBounce, 0.8f, (1 + Bounce(0.6)) / 2},
};

}  // namespace

TEST(Ease, MatchesFormulas) {
    for (const EaseCase& c : kCases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    // Relies on the enum running without gaps from Linear to InOutBounce; an ease placed outside
    // that range would not be covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // Exact on purpose: the bare in-expo formula gives 2^-10 at zero, so the ends need
        // handling of their own.
        EXPECT_EQ(EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
        // Times past the end hold the end value.
        EXPECT_EQ(EvaluateEase(static_cast<Ease>(e), 1.5f), 1.0f) << e;
    }
}
