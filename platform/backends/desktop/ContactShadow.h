#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Math.h"

namespace Platform {

// A soft round shadow lying on a horizontal surface: centre on the surface, half sizes along
// x and z, and how dark its middle is (0..1).
struct ShadowBlob {
    Engine::Vector3 center;
    float radiusX = 0, radiusZ = 0;
    float opacity = 0;
};

// The axis-aligned box around a box given in an object's space, in world space.
Engine::Bounds WorldBounds(const Engine::Bounds& local, const Engine::Matrix4x4& localToWorld);

// The contact shadow an object with these world bounds throws on the surfaces below it: on the
// highest top among `surfaces` that lies under the object's middle and not above its lower part.
// The blob is about the object's footprint when it rests on the surface, and grows wider and
// fainter as the object rises; none when nothing lies below or the object is far above it.
std::optional<ShadowBlob> ContactShadowOn(const Engine::Bounds& object, const std::vector<Engine::Bounds>& surfaces);

}  // namespace Platform
