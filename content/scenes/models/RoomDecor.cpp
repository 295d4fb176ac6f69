#include "content/scenes/models/RoomDecor.h"

#include <cmath>

#include "content/scenes/models/RoomModel.h"

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;

// Soft room tones: warm, light and low in saturation.
const Color kBoard{0.80f, 0.70f, 0.58f, 1};
const Color kTrim{0.95f, 0.93f, 0.88f, 1};
const Color kDado{0.84f, 0.87f, 0.81f, 1};
const Color kShelfWood{0.82f, 0.71f, 0.59f, 1};
// The back panel a shade deeper than the frame: seen from above, the open shelf reads as
// furniture, not as a pale pane of sky.
const Color kShelfBack{0.70f, 0.60f, 0.50f, 1};

// A small hash of an integer to [0, 1), so the boards' shades are the same on every run.
float Hash01(int i) {
    unsigned x = static_cast<unsigned>(i) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffffu) / 65536.0f;
}

// A piece of rounded box moved into place.
void Piece(MeshBuilder& b, Vector3 size, Vector3 at, Color c, float roundness = 0.18f) {
    MeshBuilder p = RoundedBox(size, roundness, 4, 8, c);
    p.Transform(at);
    b.Append(p);
}

}  // namespace

MeshBuilder FloorPlanks(float width, float depth, float boardWidth) {
    MeshBuilder b;
    const int rows = std::max(1, static_cast<int>(std::lround(depth / boardWidth)));
    const float w = depth / static_cast<float>(rows);
    // Each board is one flat strip across its width: its colour eases a little darker towards
    // both long edges, so neighbouring boards meet in a soft shaded groove a fifth of a board
    // wide. A groove that narrow in real geometry (or a thin seam strip) thins to a hairline far
    // from the camera and flickers across the screen; a gradient this wide stays soft.
    const float edge = w * 0.2f;
    const float boardLength = 2.4f;
    // Under the boards, one sheet in their darker tone: where staggered joints meet a row's edge,
    // the rasteriser may leave single pixels between the boards, and they show this, not the
    // dark behind the room.
    {
        const Color under{kBoard.r * 0.88f, kBoard.g * 0.88f, kBoard.b * 0.88f, 1};
        const float x0 = -width * 0.5f, x1 = width * 0.5f, z0 = -depth * 0.5f, z1 = depth * 0.5f, y = -0.003f;
        b.AddQuad(b.AddVertex({x0, y, z0}, under), b.AddVertex({x0, y, z1}, under), b.AddVertex({x1, y, z1}, under),
                  b.AddVertex({x1, y, z0}, under));
    }
    for (int r = 0; r < rows; ++r) {
        const float z0 = -depth * 0.5f + w * static_cast<float>(r);
        const float zs[4] = {z0, z0 + edge, z0 + w - edge, z0 + w};
        const float edgeShade[4] = {0.9f, 1.0f, 1.0f, 0.9f};
        // Boards along the row; each row's joints are shifted so they never line up, and a joint
        // shows only as the step between two boards' shades.
        float x = -width * 0.5f - boardLength * Hash01(r * 7 + 3);
        for (int k = 0; x < width * 0.5f; ++k) {
            const float x0 = std::max(x, -width * 0.5f), x1 = std::min(x + boardLength, width * 0.5f);
            const float shade = 0.93f + 0.07f * Hash01(r * 131 + k * 17);
            int left[4], right[4];
            for (int i = 0; i < 4; ++i) {
                const float k2 = shade * edgeShade[i];
                const Color c{kBoard.r * k2, kBoard.g * k2, kBoard.b * k2, 1};
                left[i] = b.AddVertex({x0, 0, zs[i]}, c);
                right[i] = b.AddVertex({x1, 0, zs[i]}, c);
            }
            for (int i = 0; i < 3; ++i) b.AddQuad(left[i], left[i + 1], right[i + 1], right[i]);
            x += boardLength;
        }
    }
    b.SmoothNormals();
    return b;
}

MeshBuilder OvalRug(float radiusX, float radiusZ) {
    Outline oval;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 48.0f;
        oval.push_back({std::cos(a) * radiusX, std::sin(a) * radiusZ});
    }
    const Color centre{0.67f, 0.73f, 0.67f, 1}, border{0.80f, 0.75f, 0.68f, 1};
    MeshBuilder b = Extrude(oval, 0, 0.025f, 0.012f, 2, centre);
    // A lighter band round the edge, as a woven border.
    b.Paint([&](Vector3 p) {
        const float d = std::sqrt((p.x / radiusX) * (p.x / radiusX) + (p.z / radiusZ) * (p.z / radiusZ));
        return d > 0.82f ? border : (d > 0.74f ? Mix(centre, border, 0.5f) : centre);
    });
    b.SmoothNormals();
    return b;
}

MeshBuilder WallTrim(float width, float height) {
    MeshBuilder b;
    // The dado: a flat painted panel just in front of the wall.
    {
        const float z = -0.01f;
        const int a = b.AddVertex({-width * 0.5f, 0, z}, kDado), q = b.AddVertex({-width * 0.5f, height, z}, kDado),
                  r = b.AddVertex({width * 0.5f, height, z}, kDado), s = b.AddVertex({width * 0.5f, 0, z}, kDado);
        b.AddQuad(a, q, r, s);
    }
    // Raised panels along it, a shade lighter.
    const float panel = 1.6f;
    const Color raised = Mix(kDado, kTrim, 0.35f);
    for (float x = -width * 0.5f + 0.3f; x + panel <= width * 0.5f - 0.2f; x += panel + 0.3f)
        Piece(b, {panel, height - 0.65f, 0.04f}, {x + panel * 0.5f, 0.25f + (height - 0.25f) * 0.5f, -0.03f}, raised,
              0.12f);
    // The rail on top and the skirting board at the floor.
    Piece(b, {width, 0.09f, 0.07f}, {0, height, -0.035f}, kTrim, 0.3f);
    Piece(b, {width, 0.24f, 0.06f}, {0, 0.12f, -0.03f}, kTrim, 0.15f);
    b.SmoothNormals();
    return b;
}

MeshBuilder WallPanel(float width, float height, Color low, Color high) {
    MeshBuilder b;
    const int rows = std::max(1, static_cast<int>(std::ceil(height)));
    int prevLeft = -1, prevRight = -1;
    for (int i = 0; i <= rows; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rows);
        const Color c = Mix(low, high, t);
        const int left = b.AddVertex({-width * 0.5f, height * t, 0}, c), right = b.AddVertex({width * 0.5f, height * t, 0}, c);
        if (i > 0) b.AddQuad(prevLeft, left, right, prevRight);
        prevLeft = left, prevRight = right;
    }
    b.SmoothNormals();
    return b;
}

MeshBuilder WindowModel(float width, float height) {
    MeshBuilder b;
    // The sky: pale blue at the top fading to a warm haze at the bottom.
    {
        const Color top{0.74f, 0.86f, 0.95f, 1}, bottom{0.96f, 0.93f, 0.86f, 1};
        const float x0 = -width * 0.5f, x1 = width * 0.5f, y0 = -height * 0.5f, y1 = height * 0.5f, z = -0.01f;
        const int a = b.AddVertex({x0, y0, z}, bottom), q = b.AddVertex({x0, y1, z}, top),
                  r = b.AddVertex({x1, y1, z}, top), s = b.AddVertex({x1, y0, z}, bottom);
        b.AddQuad(a, q, r, s);
    }
    const float bar = 0.12f;
    Piece(b, {width + bar, bar, 0.1f}, {0, height * 0.5f, -0.05f}, kTrim);
    Piece(b, {width + bar, bar, 0.1f}, {0, -height * 0.5f, -0.05f}, kTrim);
    Piece(b, {bar, height + bar, 0.1f}, {-width * 0.5f, 0, -0.05f}, kTrim);
    Piece(b, {bar, height + bar, 0.1f}, {width * 0.5f, 0, -0.05f}, kTrim);
    Piece(b, {0.06f, height, 0.05f}, {0, 0, -0.04f}, kTrim);
    Piece(b, {width, 0.06f, 0.05f}, {0, height * 0.08f, -0.04f}, kTrim);
    // The sill, sticking out into the room.
    Piece(b, {width + 0.4f, 0.1f, 0.3f}, {0, -height * 0.5f - 0.08f, -0.15f}, kTrim, 0.3f);
    // Curtains: soft folds hanging either side, gathered a little at the bottom.
    const Color curtain{0.93f, 0.80f, 0.79f, 1};
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder c = Ellipsoid({0.28f, height * 0.62f, 0.09f}, 10, 14, curtain);
        c.Deform([](Vector3 p) {
            // Folds across, and a waist where the tie-back holds it.
            const float waist = 1.0f - 0.25f * std::exp(-((p.y + 0.3f) * (p.y + 0.3f)) * 6.0f);
            return Vector3{p.x * waist, p.y, p.z + 0.03f * std::sin(p.x * 28.0f)};
        });
        c.Transform({side * (width * 0.5f + 0.2f), 0.05f, -0.14f});
        b.Append(c);
    }
    MeshBuilder rod = RoundedBox({width + 1.1f, 0.06f, 0.06f}, 0.5f, 4, 10, kShelfWood);
    rod.Transform({0, height * 0.5f + 0.22f, -0.16f});
    b.Append(rod);
    b.SmoothNormals();
    return b;
}

MeshBuilder ShelfModel(Vector3 size, int boards) {
    MeshBuilder b;
    const float t = 0.08f;
    // The back panel, the two sides and the boards (the lowest at the floor, the top on top).
    Piece(b, {size.x - t, size.y - t, 0.03f}, {0, size.y * 0.5f, size.z * 0.5f - 0.03f}, kShelfBack, 0.1f);
    for (float side : {-1.0f, 1.0f})
        Piece(b, {t, size.y, size.z}, {side * (size.x - t) * 0.5f, size.y * 0.5f, 0}, kShelfWood, 0.15f);
    const int count = std::max(2, boards);
    for (int i = 0; i < count; ++i) {
        const float y = 0.12f + (size.y - 0.16f) * static_cast<float>(i) / static_cast<float>(count - 1);
        Piece(b, {size.x, t, size.z}, {0, y, 0}, kShelfWood, 0.15f);
    }
    const float step = (size.y - 0.16f) / static_cast<float>(count - 1);
    const float shelf1 = 0.12f + step + t * 0.5f;  // top of the second board
    const float top = size.y - 0.04f + t * 0.5f;

    // Books leaning on the first shelf up.
    const Color books[] = {{0.72f, 0.80f, 0.90f, 1}, {0.92f, 0.82f, 0.66f, 1}, {0.80f, 0.74f, 0.88f, 1},
                           {0.76f, 0.86f, 0.78f, 1}};
    float x = -size.x * 0.5f + 0.3f;
    for (int i = 0; i < 4; ++i) {
        const float h = 0.55f + 0.08f * static_cast<float>(i % 3);
        Piece(b, {0.14f, h, size.z * 0.6f}, {x, shelf1 + h * 0.5f, 0}, books[i], 0.2f);
        x += 0.17f;
    }
    // A cushion lying on the same shelf.
    MeshBuilder cushion = FloorCushion(size.z * 0.8f, 0.2f, {0.95f, 0.80f, 0.74f, 1});
    cushion.Transform({size.x * 0.25f, shelf1, 0});
    b.Append(cushion);
    // A small plant on top: a pot, soil and a few round leaves.
    const float px = -size.x * 0.3f;
    MeshBuilder pot = RoundedBox({0.34f, 0.32f, 0.34f}, 0.6f, 6, 12, {0.90f, 0.70f, 0.60f, 1});
    pot.Transform({px, top + 0.16f, 0});
    b.Append(pot);
    const Color leaf{0.62f, 0.76f, 0.58f, 1};
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 5.0f;
        MeshBuilder l = Ellipsoid({0.1f, 0.22f, 0.06f}, 5, 8, leaf);
        l.Transform({px + 0.09f * std::cos(a), top + 0.45f, 0.09f * std::sin(a)},
                    Quaternion::Euler(18.0f * std::sin(a), -a * 180.0f / kPi, -18.0f * std::cos(a)));
        b.Append(l);
    }
    // A little lamp on top: a round foot, a stem and a soft dome shade.
    const float lx = size.x * 0.28f;
    MeshBuilder foot = Ellipsoid({0.16f, 0.06f, 0.16f}, 5, 12, {0.80f, 0.86f, 0.86f, 1});
    foot.Transform({lx, top + 0.05f, 0});
    b.Append(foot);
    MeshBuilder stem = RoundedBox({0.04f, 0.42f, 0.04f}, 0.6f, 4, 8, {0.80f, 0.86f, 0.86f, 1});
    stem.Transform({lx, top + 0.3f, 0});
    b.Append(stem);
    MeshBuilder shade = Ellipsoid({0.26f, 0.2f, 0.26f}, 8, 16, {0.99f, 0.93f, 0.78f, 1});
    shade.Transform({lx, top + 0.55f, 0});
    b.Append(shade);
    b.SmoothNormals();
    return b;
}

MeshBuilder FloorCushion(float size, float height, Color color) {
    MeshBuilder b = RoundedBox({size, height, size}, 0.45f, 8, 16, color);
    // Puffed in the middle, as a stuffed cushion is.
    b.Deform([size, height](Vector3 p) {
        const float r = std::sqrt(p.x * p.x + p.z * p.z) / (size * 0.5f);
        const float puff = 1.0f + 0.35f * std::max(0.0f, 1.0f - r * r);
        return Vector3{p.x, p.y * puff + height * 0.5f * puff, p.z};
    });
    b.Paint([color, height](Vector3 p) {
        // The underside a shade darker, where the light does not reach.
        return Mix(color, Color{color.r * 0.9f, color.g * 0.9f, color.b * 0.9f, 1}, p.y < height * 0.3f ? 1.0f : 0.0f);
    });
    b.SmoothNormals();
    return b;
}

}  // namespace Content::Models
