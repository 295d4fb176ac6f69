/*
 * Builds the fidget toys as pairs of meshes, body and fittings, both with white vertex colours so
 * that the two can be coloured apart. TechMesh turns the height into a floor level below the
 * origin and hands it to one builder per shape, together with the reach or the height that shape
 * is scaled by. The builders stack their parts up from that floor and leave the normals alone;
 * TechMesh smooths them once for each finished mesh.
 */
#include "content/scenes/models/TechModel.h"

#include <algorithm>
#include <cmath>

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;
const Color kWhite = Color::White();

// The outline of a union of discs (all containing the origin's ray, so it stays star-shaped).
Outline DiscsOutline(const std::vector<std::pair<Vector2, float>>& discs, int count) {
    Outline out;
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        const Vector2 d{std::cos(a), std::sin(a)};
        float far = 0;
        for (const auto& [c, r] : discs) {
            const float along = d.x * c.x + d.y * c.y;
            // Where the ray t * d crosses the circle, t is along plus or minus the root of this
            // value; a negative value means the ray misses. The larger root is the far side, and
            // the furthest one over all discs is the union's edge. A disc at (2, 0) of radius 1
            // seen along +x gives along 2 and disc 1, so far becomes 3. A ray that hits nothing
            // would leave its point at the origin.
            const float disc = along * along - c.SqrMagnitude() + r * r;
            if (disc >= 0) far = std::max(far, along + std::sqrt(disc));
        }
        out.push_back(d * far);
    }
    return out;
}

TechModel Spinner(float floor, float reach) {
    TechModel m;
    // The lobe's centre is set in by its own radius, so its outer edge lands on reach: with reach
    // 1, lobe is 0.34 and at is 0.66.
    const float lobe = reach * 0.34f, at = reach - lobe;
    // This disc surrounds the origin, so every ray hits at least one disc and no outline point
    // collapses to the middle.
    std::vector<std::pair<Vector2, float>> discs{{{0, 0}, lobe * 1.1f}};
    std::vector<Vector2> centres;
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * 0.5f + 2 * kPi * static_cast<float>(i) / 3.0f;
        centres.push_back({at * std::cos(a), at * std::sin(a)});
        discs.push_back({centres.back(), lobe});
        // The waist between the middle and each lobe.
        discs.push_back({centres.back() * 0.5f, lobe * 0.62f});
    }
    const float top = floor + 0.07f;
    m.body = Extrude(SmoothOutline(DiscsOutline(discs, 72), 1), floor, top, 0.015f, 2, kWhite);
    // A bearing in every lobe and the round cap in the middle.
    for (const Vector2& c : centres) {
        MeshBuilder ring = Torus(lobe * 0.55f, lobe * 0.2f, 16, 8, kWhite);
        // Outline y becomes z once the body is extruded upwards, hence c.y in the third place.
        // Centred on the top face, the bearing is half sunk into it.
        ring.Transform({c.x, top, c.y});
        m.fittings.Append(ring);
    }
    MeshBuilder cap = Ellipsoid({lobe * 0.75f, 0.03f, lobe * 0.75f}, 6, 16, kWhite);
    cap.Transform({0, top + 0.005f, 0});
    m.fittings.Append(cap);
    return m;
}

TechModel Gear(float floor, float reach) {
    TechModel m;
    Outline gear;
    constexpr int kTeeth = 10, kPerTooth = 8;
    for (int i = 0; i < kTeeth * kPerTooth; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(kTeeth * kPerTooth);
        const int phase = i % kPerTooth;
        // Four of the eight points of each tooth lie on the outer radius and four on the root, so
        // teeth and gaps get equal shares of the outline; the smoothing below softens the steps
        // between them.
        const bool tooth = phase >= 1 && phase <= 4;
        const float r = tooth ? reach : reach * 0.8f;
        gear.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const float top = floor + 0.08f;
    m.body = Extrude(SmoothOutline(gear, 1), floor, top, 0.008f, 2, kWhite);
    // Hub and a ring of bolts.
    MeshBuilder hub = Ellipsoid({reach * 0.3f, 0.035f, reach * 0.3f}, 6, 16, kWhite);
    hub.Transform({0, top, 0});
    m.fittings.Append(hub);
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 5.0f;
        MeshBuilder bolt = Ellipsoid({0.025f, 0.018f, 0.025f}, 4, 8, kWhite);
        // Between the hub, which ends at 0.3 of the reach, and the tooth roots at 0.8.
        bolt.Transform({reach * 0.55f * std::cos(a), top, reach * 0.55f * std::sin(a)});
        m.fittings.Append(bolt);
    }
    return m;
}

TechModel Cubes(float floor, float height) {
    TechModel m;
    // Two cubes and one gap fill the height exactly: a height of 0.412 gives sides of 0.2, with
    // the layers centred 0.1 and 0.312 above the floor.
    const float gap = 0.012f, side = (height - gap) * 0.5f;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                MeshBuilder cube = RoundedBox({side, side, side}, 0.3f, 8, 12, kWhite);
                const Vector3 at{(static_cast<float>(x) - 0.5f) * (side + gap), floor + side * 0.5f + static_cast<float>(y) * (side + gap),
                                 (static_cast<float>(z) - 0.5f) * (side + gap)};
                // The parity of x + y + z changes with each step to a neighbour, so the two meshes
                // alternate like a chessboard, four cubes in each.
                cube.Transform(at);
                ((x + y + z) % 2 == 0 ? m.body : m.fittings).Append(cube);
            }
    return m;
}

TechModel Chain(float floor, float reach) {
    TechModel m;
    // Must stay even, or the lying and standing links would not alternate where the loop closes.
    constexpr int kLinks = 8;
    const float loop = reach * 0.72f, tube = 0.016f, link = 2 * kPi * loop / kLinks * 0.62f;
    for (int i = 0; i < kLinks; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kLinks;
        MeshBuilder ring = Torus(link * 0.5f, tube, 16, 6, kWhite);
        // Long along the loop; every other link stands up through its neighbours.
        const bool standing = i % 2 == 1;
        // Shaped at the origin first: squashed across z, the link is long along x, and standing it
        // up about x keeps that long axis level.
        ring.Transform({}, standing ? Quaternion::Euler(90, 0, 0) : Quaternion::Identity(), {1.0f, 1.0f, 0.62f});
        // The turn about y then lays the long axis along the loop's tangent. Link 0 sits at (loop,
        // 0) and turns by -90 degrees, so it runs along z. A standing link is raised by half its
        // squashed height plus the tube to clear the floor.
        ring.Transform({loop * std::cos(a), floor + (standing ? link * 0.31f + tube : tube), loop * std::sin(a)},
                       Quaternion::Euler(0, -(a * 180.0f / kPi + 90.0f), 0));
        (standing ? m.fittings : m.body).Append(ring);
    }
    return m;
}

TechModel Rings(float floor, float reach) {
    TechModel m;
    const float tube = 0.032f, radius = reach * 0.37f;
    MeshBuilder lying = Torus(radius, tube, 24, 10, kWhite);
    lying.Transform({-reach * 0.35f, floor + tube, 0});
    m.body.Append(lying);
    MeshBuilder stacked = Torus(radius, tube, 24, 10, kWhite);
    // One tube diameter above the lying ring's centre, so the two just touch.
    stacked.Transform({-reach * 0.35f, floor + 3 * tube, 0});
    m.fittings.Append(stacked);
    MeshBuilder standing = Torus(radius, tube, 24, 10, kWhite);
    standing.Transform({reach * 0.45f, floor + radius + tube, 0}, Quaternion::Euler(90, 0, 0));
    m.body.Append(standing);
    return m;
}

TechModel Cube(float floor, float height) {
    TechModel m;
    // The rest of the height is left for the dial on top.
    const float side = height * 0.82f;
    MeshBuilder cube = RoundedBox({side, side, side}, 0.25f, 10, 16, kWhite);
    cube.Transform({0, floor + side * 0.5f, 0});
    m.body = cube;
    // The dial on top and three buttons on the front.
    MeshBuilder dial = Extrude(ResampleOutline(DiscsOutline({{{0, 0}, side * 0.3f}}, 24), 24), 0, 0.025f, 0.01f, 1, kWhite);
    dial.Transform({0, floor + side, 0});
    m.fittings.Append(dial);
    for (int i = 0; i < 3; ++i) {
        MeshBuilder button = Ellipsoid({0.03f, 0.03f, 0.018f}, 4, 10, kWhite);
        // Centred on the -z face, so half of each button is sunk into the cube.
        button.Transform({(static_cast<float>(i) - 1) * side * 0.28f, floor + side * 0.5f, -side * 0.5f});
        m.fittings.Append(button);
    }
    return m;
}

}  // namespace

TechModel TechMesh(TechShape shape, float height, float reach) {
    // Puts the floor half the height below the origin. The spinner and the gear have a fixed
    // thickness, so for them the height sets only this level.
    const float floor = -height * 0.5f;
    TechModel m;
    switch (shape) {
        case TechShape::FidgetSpinner:
            m = Spinner(floor, reach);
            break;
        case TechShape::GearSpinner:
            m = Gear(floor, reach);
            break;
        case TechShape::InfinityCube:
            m = Cubes(floor, height);
            break;
        case TechShape::ChainFidget:
            m = Chain(floor, reach);
            break;
        case TechShape::MagneticRings:
            m = Rings(floor, reach);
            break;
        case TechShape::SpinnerCube:
            m = Cube(floor, height);
            break;
    }
    m.body.SmoothNormals();
    m.fittings.SmoothNormals();
    return m;
}

}  // namespace Content::Models
