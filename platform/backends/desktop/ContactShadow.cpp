#include "platform/backends/desktop/ContactShadow.h"

#include <algorithm>
#include <cmath>

namespace Platform {

using Engine::Bounds;
using Engine::Vector3;

Bounds WorldBounds(const Bounds& local, const Engine::Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    // Each world axis gets the extents through the absolute values of the matrix's rows.
    e.x = std::fabs(m.m[0][0]) * local.extents.x + std::fabs(m.m[1][0]) * local.extents.y +
          std::fabs(m.m[2][0]) * local.extents.z;
    e.y = std::fabs(m.m[0][1]) * local.extents.x + std::fabs(m.m[1][1]) * local.extents.y +
          std::fabs(m.m[2][1]) * local.extents.z;
    e.z = std::fabs(m.m[0][2]) * local.extents.x + std::fabs(m.m[1][2]) * local.extents.y +
          std::fabs(m.m[2][2]) * local.extents.z;
    return {c, e};
}

std::optional<ShadowBlob> ContactShadowOn(const Bounds& object, const std::vector<Bounds>& surfaces) {
    const Vector3 lo = object.Min();
    const float height = object.extents.y * 2;
    // A surface may reach a little into the object (a toy pressed into the felt, bounds that
    // include a bevel below the resting point).
    const float reach = lo.y + std::max(0.25f * height, 0.005f);
    float top = -1e30f;
    bool found = false;
    for (const Bounds& s : surfaces) {
        const Vector3 smin = s.Min(), smax = s.Max();
        if (object.center.x < smin.x || object.center.x > smax.x || object.center.z < smin.z ||
            object.center.z > smax.z)
            continue;
        if (smax.y > reach || smax.y <= top) continue;
        top = smax.y;
        found = true;
    }
    if (!found) return std::nullopt;
    const float footprint = std::max(std::max(object.extents.x, object.extents.z) * 2, 0.02f);
    const float above = std::max(0.0f, lo.y - top);
    // Fades out by the time the object is two footprints above the surface.
    const float fade = 1.0f - above / (2.0f * footprint);
    if (fade <= 0.02f) return std::nullopt;
    const float spread = 1.7f + 0.8f * above / footprint;
    ShadowBlob blob;
    blob.center = {object.center.x, top, object.center.z};
    blob.radiusX = std::max(object.extents.x, 0.01f) * spread;
    blob.radiusZ = std::max(object.extents.z, 0.01f) * spread;
    blob.opacity = std::clamp(0.45f * fade, 0.0f, 1.0f);
    return blob;
}

}  // namespace Platform
