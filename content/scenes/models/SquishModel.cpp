#include "content/scenes/models/SquishModel.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kFace{0.22f, 0.14f, 0.14f};

// A part shaped as an ellipsoid, turned about z by `tilt` degrees and placed at `at`.
MeshBuilder Part(Vector3 radii, Vector3 at, float tilt, Color color, int rings = 6, int segments = 10) {
    MeshBuilder b = Ellipsoid(radii, rings, segments, color);
    b.Transform(at, Quaternion::Euler(0, 0, tilt));
    return b;
}

// Where the front (-z) of an ellipsoid of radii r is at x, y.
Vector3 OnFront(Vector3 r, float x, float y, float lift) {
    const float k = 1 - (x / r.x) * (x / r.x) - (y / r.y) * (y / r.y);
    return {x, y, -r.z * std::sqrt(std::max(k, 0.0f)) - lift};
}

// Two dark dots and a smile of little beads on the front of a body, centred at `centre` (x, y)
// on it; `front` gives the body's front surface at x, y.
void AddFace(MeshBuilder& b, const std::function<Vector3(float, float)>& front, Vector2 centre, float scale,
             Color faceColor) {
    const float eye = 0.075f * scale;
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 at = front(centre.x + side * 0.24f * scale, centre.y + 0.06f * scale);
        b.Append(Part({eye, eye * 1.25f, eye * 0.6f}, at, 0, faceColor, 4, 8));
    }
    // The smile: beads along a short downward arc.
    constexpr int kBeads = 5;
    for (int i = 0; i < kBeads; ++i) {
        const float a = kPi * (1.2f + 0.6f * static_cast<float>(i) / (kBeads - 1));
        const float x = centre.x + std::cos(a) * 0.12f * scale, y = centre.y - 0.08f * scale + std::sin(a) * 0.07f * scale;
        const float bead = 0.032f * scale;
        b.Append(Part({bead, bead, bead * 0.6f}, front(x, y), 0, faceColor, 3, 6));
    }
}

void AddFace(MeshBuilder& b, Vector3 r, Vector2 centre, float scale, Color faceColor) {
    AddFace(b, [r](float x, float y) { return OnFront(r, x, y, 0.0f); }, centre, scale, faceColor);
}

MeshBuilder MochiCat(Color main, Color accent) {
    const Vector3 r{1.0f, 0.72f, 0.9f};
    MeshBuilder b = Ellipsoid(r, 10, 16, Color::White());
    for (float side : {-1.0f, 1.0f}) {
        b.Append(Part({0.24f, 0.32f, 0.2f}, {side * 0.58f, 0.62f, 0.05f}, -side * 22.0f, Color::White()));
        // The pink inside of the ear, just in front of it.
        b.Append(Part({0.13f, 0.2f, 0.06f}, {side * 0.57f, 0.64f, -0.16f}, -side * 22.0f,
                      Relative({1.0f, 0.7f, 0.75f}, main), 4, 8));
        // Whisker pads and rosy cheeks.
        b.Append(Part({0.12f, 0.08f, 0.05f}, OnFront(r, side * 0.45f, -0.12f, -0.01f), 0,
                      Relative({1.0f, 0.72f, 0.75f}, main), 3, 8));
    }
    AddFace(b, r, {0, 0.0f}, 1.0f, Relative(accent, main));
    return b;
}

MeshBuilder Peach(Color main, Color accent) {
    const Vector3 r{1.0f, 0.92f, 0.95f};
    MeshBuilder b = Ellipsoid(r, 12, 18, Color::White());
    // The crease: the surface near the middle line pulled in, deepest at the top.
    b.Deform([](Vector3 v) {
        const float k = 0.1f * std::exp(-(v.x * v.x) / 0.015f) * std::clamp((v.y + 0.5f) / 1.2f, 0.0f, 1.0f);
        return v * (1 - k);
    });
    // A blush over the upper side.
    b.Paint([main](Vector3 v) {
        const float t = std::clamp((v.y + 0.2f) / 1.1f, 0.0f, 1.0f);
        return Mix(Color::White(), Relative({1.0f, 0.48f, 0.42f}, main), t * 0.8f);
    });
    // A leaf and a stem at the top, the leaf tipped to one side.
    b.Append(Part({0.34f, 0.06f, 0.16f}, {0.28f, 0.84f, 0.05f}, 25, Relative(accent, main)));
    b.Append(Part({0.05f, 0.12f, 0.05f}, {0.0f, 0.86f, 0.0f}, -10, Relative({0.45f, 0.3f, 0.2f}, main), 3, 6));
    AddFace(b, r, {0, -0.05f}, 1.0f, Relative(kFace, main));
    return b;
}

// On a white material: the dough and the icing are both stronger than either alone allows.
MeshBuilder JellyDonut(Color main, Color accent) {
    // Standing up and facing the viewer: the ring round the z axis, iced on its front half.
    constexpr float kRing = 0.62f, kTube = 0.38f;
    MeshBuilder b = Torus(kRing, kTube, 20, 12, main);
    b.Transform({}, Quaternion::Euler(90, 0, 0));
    b.Paint([main, accent](Vector3 v) {
        // A wavy edge where the icing ends.
        const float edge = -0.08f + 0.06f * std::sin(6 * std::atan2(v.y, v.x));
        return v.z < edge ? accent : main;
    });
    auto front = [](float x, float y) {
        const float d = std::sqrt(x * x + y * y) - kRing;
        return Vector3{x, y, -std::sqrt(std::max(kTube * kTube - d * d, 0.0f))};
    };
    // Sprinkles on the icing, round the top of the ring.
    const Color sprinkle[] = {{1, 1, 1}, {0.4f, 0.75f, 1.0f}, {1.0f, 0.9f, 0.3f}};
    for (int i = 0; i < 9; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 9.0f + 0.3f;
        if (std::sin(a) < -0.3f) continue;  // the face goes at the bottom of the ring
        const float along = kRing + 0.12f * std::sin(static_cast<float>(i) * 2.1f);
        b.Append(Part({0.07f, 0.025f, 0.02f}, front(along * std::cos(a), along * std::sin(a)),
                      static_cast<float>(i) * 47.0f, sprinkle[i % 3], 3, 6));
    }
    AddFace(b, front, {0, -kRing}, 0.8f, kFace);
    return b;
}

MeshBuilder MilkCarton(Color main, Color accent) {
    // A chubby gable-top carton, in metres as it is fitted: the pink box with soft edges, its red
    // gable roof (a triangle made a slab front to back, so the roof is a separate piece whose
    // colour meets the box's in a clean edge), the white fin where the top is sealed, and a straw
    // poking out of the roof to the right, which also keeps the carton narrower than it is tall.
    constexpr float kHalfWidth = 0.18f, kBottom = -0.2f, kEaves = 0.04f, kRidge = 0.185f, kHalfDepth = 0.21f;
    MeshBuilder b = RoundedBox({kHalfWidth * 2, kEaves - kBottom, kHalfDepth * 2}, 0.3f, 5, 12, Color::White());
    b.Transform({0, (kEaves + kBottom) * 0.5f, 0});
    const float roofHeight = kRidge - kEaves;
    // Centred on its middle, so its caps fan from inside it.
    const Outline gable = ResampleOutline(
        {{kHalfWidth + 0.005f, -roofHeight / 3}, {0, roofHeight * 2 / 3}, {-kHalfWidth - 0.005f, -roofHeight / 3}}, 10);
    MeshBuilder roof = Extrude(gable, -kHalfDepth + 0.005f, kHalfDepth - 0.005f, 0.012f, 2, Relative(accent, main));
    roof.Transform({0, kEaves + roofHeight / 3, 0}, Quaternion::Euler(-90, 0, 0));  // upright, the slab along z
    b.Append(roof);
    const Color white = Relative({1, 1, 1}, main);
    MeshBuilder fin = RoundedBox({0.02f, 0.03f, kHalfDepth * 1.8f}, 0.4f, 3, 8, white);
    fin.Transform({0, kRidge - 0.005f, 0});
    b.Append(fin);
    // From the roof's right slope out to (0.31, 0.19).
    const Vector2 from{0.07f, 0.1f}, to{0.31f, 0.19f};
    const Vector2 mid = (from + to) * 0.5f, along = to - from;
    const float tilt = -std::atan2(along.x, along.y) * 180.0f / kPi;
    b.Append(Part({0.013f, along.Magnitude() * 0.5f, 0.013f}, {mid.x, mid.y, 0.03f}, tilt, white, 3, 8));
    AddFace(b, [](float x, float y) { return Vector3{x, y, -kHalfDepth + 0.004f}; }, {0, (kEaves + kBottom) * 0.5f},
            0.3f, Relative(kFace, main));
    return b;
}

MeshBuilder Bunny(Color main, Color accent) {
    const Vector3 r{1.0f, 0.72f, 0.9f};
    MeshBuilder b = Ellipsoid(r, 10, 16, Color::White());
    for (float side : {-1.0f, 1.0f}) {
        b.Append(Part({0.18f, 0.5f, 0.14f}, {side * 0.32f, 0.95f, 0.05f}, -side * 10.0f, Color::White()));
        b.Append(Part({0.09f, 0.36f, 0.05f}, {side * 0.31f, 0.97f, -0.08f}, -side * 10.0f, Relative(accent, main), 4,
                      8));
    }
    // A round nose between the eyes and the smile.
    b.Append(Part({0.06f, 0.045f, 0.04f}, OnFront(r, 0, -0.04f, -0.01f), 0, Relative(accent, main), 3, 6));
    AddFace(b, r, {0, 0.02f}, 1.0f, Relative(kFace, main));
    return b;
}

}  // namespace

Color SquishMaterialColor(SquishShape shape, Color main) {
    return shape == SquishShape::JellyDonut ? Color::White() : main;
}

MeshBuilder SquishMesh(SquishShape shape, Vector3 size, Color main, Color accent) {
    MeshBuilder b;
    switch (shape) {
        case SquishShape::MochiCat:
            b = MochiCat(main, accent);
            break;
        case SquishShape::Peach:
            b = Peach(main, accent);
            break;
        case SquishShape::JellyDonut:
            b = JellyDonut(main, accent);
            break;
        case SquishShape::MilkCarton:
            b = MilkCarton(main, accent);
            break;
        case SquishShape::Bunny:
            b = Bunny(main, accent);
            break;
    }
    b.FitTo(size);
    b.SmoothNormals();
    return b;
}

}  // namespace Content::Models
