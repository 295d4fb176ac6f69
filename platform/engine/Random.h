#pragma once

#include <cstdint>
#include <random>

#include "platform/engine/Math.h"

namespace Engine {

// The one random source of the game. Seed it for repeatable runs; nothing else draws numbers.
class Random {
public:
    static void InitState(uint32_t seed) { Gen().seed(seed); }
    // Integer range: min inclusive, max exclusive; returns min when max <= min.
    static int Range(int min, int max);
    // Float range: both ends inclusive; the ends may come in either order.
    static float Range(float min, float max);
    static float Value() { return Range(0.0f, 1.0f); }
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static std::mt19937& Gen();
};

}  // namespace Engine
