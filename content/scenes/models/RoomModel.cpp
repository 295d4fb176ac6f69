/*
 * Builds the room's furniture and a hand as meshes in code, each call returning a new MeshBuilder
 * with no state kept between calls. Flat tops start as a rounded outline that is extruded into a
 * slab, and legs or fingers are made at the origin, moved into place and appended. Painting,
 * fitting and mirroring act on the whole assembled mesh, so they come after the last append, and
 * normals are smoothed at the very end, on the final shape.
 */
#include "content/scenes/models/RoomModel.h"

#include <cmath>

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

Outline RoundedRectOutline(float w, float h, float radius, int perCorner) {
    // Capped below the smaller half size so a short straight stretch is left on every side: half
    // sizes 0.5 and 0.1 allow at most 0.095.
    const float r = std::min(radius, std::min(w, h) * 0.95f);
    Outline out;
    const Vector2 centres[] = {{w - r, h - r}, {-w + r, h - r}, {-w + r, -h + r}, {w - r, -h + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= perCorner; ++i) {
            // Corner c sweeps the quarter turn from c * 90 degrees, in the same order as the
            // centres, so the straight sides appear simply by joining one arc's end to the next
            // one's start. perCorner must be at least 1, as it is the divisor.
            const float a = 0.5f * kPi * (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(perCorner));
            out.push_back(centres[c] + Vector2{std::cos(a), std::sin(a)} * r);
        }
    return out;
}

MeshBuilder RoundedSlab(Vector3 size, float cornerRadius, float bevel, Color color) {
    // The outline takes half sizes. The bevel stays under half the thickness so the upper and
    // lower ones cannot meet: a slab 0.02 thick turns a bevel of 0.015 into 0.009.
    MeshBuilder b = Extrude(RoundedRectOutline(size.x * 0.5f, size.z * 0.5f, cornerRadius), -size.y * 0.5f,
                            size.y * 0.5f, std::min(bevel, size.y * 0.45f), 2, color);
    b.SmoothNormals();
    return b;
}

MeshBuilder WoodTable(Vector3 size, float legLength) {
    MeshBuilder b = Extrude(RoundedRectOutline(size.x * 0.5f, size.z * 0.5f, 0.12f), -size.y * 0.5f, size.y * 0.5f,
                            size.y * 0.4f, 2, Color::White());
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            MeshBuilder leg = RoundedBox({0.14f, legLength, 0.14f}, 0.35f, 6, 10, Color::White());
            // The leg's centre lies half its length below the underside, so its top just meets it.
            // The fixed inset of 0.2 needs a top wider than 0.4 both ways, or the legs would
            // change sides.
            leg.Transform({x * (size.x * 0.5f - 0.2f), -size.y * 0.5f - legLength * 0.5f, z * (size.z * 0.5f - 0.2f)});
            b.Append(leg);
        }
    // Soft grain: bands across the long side, a shade lighter and darker.
    b.Paint([](Vector3 p) {
        // Depends on x and z alone, so the legs, already appended, carry the same bands. The inner
        // sine bends the bands, and the shade stays between 0.9 and 1.
        const float grain = 0.5f + 0.5f * std::sin(p.z * 9.0f + std::sin(p.x * 2.3f) * 1.5f);
        const float k = 0.9f + 0.1f * grain;
        return Color{k, k, k, 1};
    });
    b.SmoothNormals();
    return b;
}

MeshBuilder SideTable(Vector3 size, float legLength) {
    MeshBuilder b = RoundedSlab(size, 0.05f, 0.015f, Color::White());
    // Slimmer on small tables: a shorter side of 0.2 gives legs 0.04 thick.
    const float leg = std::min(0.06f, std::min(size.x, size.z) * 0.2f);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            MeshBuilder l = RoundedBox({leg, legLength, leg}, 0.4f, 4, 8, Color{0.88f, 0.88f, 0.88f, 1});
            l.Transform({x * (size.x * 0.5f - leg), -size.y * 0.5f - legLength * 0.5f, z * (size.z * 0.5f - leg)});
            b.Append(l);
        }
    b.SmoothNormals();
    return b;
}

MeshBuilder HandMesh(Vector3 size, bool right, bool towardsMinusZ) {
    const Color skin = Color::White(), nails{1.0f, 0.86f, 0.86f};
    // In units of the hand: palm, four fingers in a row, the thumb out to the side.
    MeshBuilder b = Ellipsoid({0.5f, 0.5f, 0.45f}, 8, 14, skin);
    b.Transform({0, 0, -0.05f});
    for (int i = 0; i < 4; ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * 0.22f;
        MeshBuilder finger = Ellipsoid({0.12f, 0.38f, 0.22f}, 5, 8, skin);
        finger.Transform({x, -0.05f, 0.42f - std::fabs(x) * 0.25f});
        b.Append(finger);
        MeshBuilder nail = Ellipsoid({0.07f, 0.05f, 0.07f}, 3, 6, nails);
        nail.Transform({x, 0.22f, 0.55f - std::fabs(x) * 0.25f});
        b.Append(nail);
    }
    MeshBuilder thumb = Ellipsoid({0.14f, 0.3f, 0.26f}, 5, 8, skin);
    thumb.Transform({-0.52f, -0.05f, 0.08f}, Quaternion::Euler(0, -35, 0));
    b.Append(thumb);
    // A right hand palm down has its thumb on the left (-x); mirror for the left hand.
    b.FitTo(size);
    // Flips only signs, so the fitted size is kept.
    b.Transform({}, Quaternion::Identity(), {right ? 1.0f : -1.0f, 1.0f, towardsMinusZ ? -1.0f : 1.0f});
    b.SmoothNormals();
    return b;
}

}  // namespace Content::Models
