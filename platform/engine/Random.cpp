#include "platform/engine/Random.h"

#include <cmath>

namespace Engine {

std::mt19937& Random::Gen() {
    static std::mt19937 gen{5489u};
    return gen;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Unsigned span so that extreme ranges do not overflow.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(min + static_cast<int64_t>(d(Gen())));
}

float Random::Range(float min, float max) {
    // 24 bits of the generator mapped onto [0, 1] with both ends reachable.
    float t = static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

Vector2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(Value());
    return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace Engine
