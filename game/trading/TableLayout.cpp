/*
 * Finds room for toys on the table by treating them as flat rectangles. FootprintOf reduces a toy
 * to a centre and half size along a frame's x and z axes, Gap measures the spacing of two such
 * rectangles, and FreeSpot uses it to search for a place near a wanted point. The Vector2 values
 * hold z in their y member.
 */
#include "game/trading/TableLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Game {

namespace {

using Engine::Vector2;
using Engine::Vector3;

// The range the middle of a toy of half size `half` may take along one axis of an area.
void Range(float center, float areaHalf, float half, float& lo, float& hi) {
    // A toy that fills the area or exceeds it can only go in the middle; otherwise lo could pass
    // hi, which std::clamp in FreeSpot does not allow. With center 0, areaHalf 5 and half 1 the
    // range is -4 to 4.
    if (half >= areaHalf) {
        lo = hi = center;
        return;
    }
    lo = center - areaHalf + half;
    hi = center + areaHalf - half;
}

// The smallest gap between a toy put at `at` and any taken footprint (+inf with none taken).
float Clearance(Vector2 at, Vector2 half, const std::vector<TableFootprint>& taken) {
    float clearance = std::numeric_limits<float>::infinity();
    for (const TableFootprint& t : taken) clearance = std::min(clearance, TableLayout::Gap({at, half}, t));
    return clearance;
}

}  // namespace

std::optional<TableFootprint> TableLayout::FootprintOf(const Engine::GameObject& toy, const Engine::Transform& frame) {
    const Engine::Matrix4x4 toFrame = frame.WorldToLocalMatrix();
    // The bounds start inverted, so the first corner replaces all four.
    float x0 = std::numeric_limits<float>::infinity(), z0 = x0, x1 = -x0, z1 = -x0;
    bool any = false;
    for (Engine::Renderer* r : toy.GetComponentsInChildren<Engine::Renderer>()) {
        if (!r->Enabled() || !r->GetGameObject()->ActiveInHierarchy()) continue;
        const Engine::Mesh* mesh = Engine::DrawnMesh(*r);
        if (!mesh || mesh->VertexCount() == 0) continue;
        const Engine::Bounds b = mesh->Bounds();
        const Engine::Matrix4x4 m = toFrame * r->GetTransform()->LocalToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const Vector3 e = b.extents;
            // The low three bits of i pick the sign on each axis: i = 5 gives +x, -y, +z. Height
            // matters as well, since on a tilted toy it shifts x and z.
            const Vector3 p =
                m.MultiplyPoint3x4(b.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        }
        any = true;
    }
    if (!any) return std::nullopt;
    return TableFootprint{{(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}, {(x1 - x0) * 0.5f, (z1 - z0) * 0.5f}};
}

float TableLayout::Gap(const TableFootprint& a, const TableFootprint& b) {
    // Negative means overlap on that axis. Centres 3 apart in x and level in z, with halves of 1,
    // give gx = 1 and gz = -2, so the gap is 1: being apart on one axis is enough.
    const float gx = std::fabs(a.center.x - b.center.x) - (a.half.x + b.half.x);
    const float gz = std::fabs(a.center.y - b.center.y) - (a.half.y + b.half.y);
    return std::max(gx, gz);
}

Vector2 TableLayout::FreeSpot(Vector2 wanted, Vector2 half, const TableFootprint& area,
                              const std::vector<TableFootprint>& taken, float gap) {
    float xlo, xhi, zlo, zhi;
    Range(area.center.x, area.half.x, half.x, xlo, xhi);
    Range(area.center.y, area.half.y, half.y, zlo, zhi);
    const Vector2 first{std::clamp(wanted.x, xlo, xhi), std::clamp(wanted.y, zlo, zhi)};
    if (Clearance(first, half, taken) >= gap) return first;

    // A grid over the whole range, its last row and column on the range's far edges.
    const int nx = std::max(1, static_cast<int>(std::ceil((xhi - xlo) / kGridStep)));
    // At least one step, so a range collapsed to a point does not divide by zero below.
    const int nz = std::max(1, static_cast<int>(std::ceil((zhi - zlo) / kGridStep)));
    Vector2 nearestClear = first, leastOverlap = first;
    float nearestDistance = std::numeric_limits<float>::infinity();
    float bestClearance = -std::numeric_limits<float>::infinity(), bestClearanceDistance = nearestDistance;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nz; ++j) {
            const Vector2 at{xlo + (xhi - xlo) * static_cast<float>(i) / static_cast<float>(nx),
                             zlo + (zhi - zlo) * static_cast<float>(j) / static_cast<float>(nz)};
            const float clearance = Clearance(at, half, taken);
            const float distance = (at - first).SqrMagnitude();
            if (clearance >= gap && distance < nearestDistance) nearestDistance = distance, nearestClear = at;
            // Clearances within 1e-5 of each other count as equal, and the candidate nearer to the
            // clamped wanted spot wins.
            if (clearance > bestClearance + 1e-5f ||
                (clearance > bestClearance - 1e-5f && distance < bestClearanceDistance)) {
                bestClearance = clearance, bestClearanceDistance = distance, leastOverlap = at;
            }
        }
    // A finite distance means some grid point kept the full gap. If none did, the roomiest point
    // is returned, which may still overlap a taken footprint.
    return nearestDistance < std::numeric_limits<float>::infinity() ? nearestClear : leastOverlap;
}

}  // namespace Game
