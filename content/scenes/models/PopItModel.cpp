#include "content/scenes/models/PopItModel.h"

#include <algorithm>
#include <cmath>

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;

Outline Parametric(int count, const std::function<Vector2(float)>& at) {
    Outline out;
    for (int i = 0; i < count; ++i) out.push_back(at(2 * kPi * static_cast<float>(i) / static_cast<float>(count)));
    return out;
}

// The silhouette in its own units, around the origin; the board scales it to fit.
Outline UnitShape(PopItShape shape, float aspect) {
    switch (shape) {
        case PopItShape::Heart:
            return Parametric(96, [](float t) {
                const float s = std::sin(t);
                return Vector2{16 * s * s * s,
                               13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t) + 2.5f};
            });
        case PopItShape::Star: {
            Outline star;
            for (int i = 0; i < 10; ++i) {
                const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
                const float r = i % 2 == 0 ? 1.0f : 0.7f;
                star.push_back({r * std::cos(a), r * std::sin(a)});
            }
            return SmoothOutline(star, 1);
        }
        case PopItShape::Dino:
            // Facing right: a chunky body holding the bubbles, a big head with its snout raised
            // over the body's shoulder, three spikes along the back, a pointed tail, two legs.
            // Every point lies further round the origin than the one before (the caps fan from it).
            return SmoothOutline({{1.1f, -0.3f},   {1.15f, 0.35f},  {1.35f, 0.5f},   {1.55f, 0.75f},  {1.6f, 1.0f},
                                  {1.45f, 1.3f},   {1.15f, 1.35f},  {0.98f, 1.18f},  {0.75f, 0.98f},  {0.6f, 1.22f},
                                  {0.42f, 0.95f},  {0.18f, 1.25f},  {-0.08f, 0.95f}, {-0.33f, 1.22f}, {-0.55f, 0.92f},
                                  {-0.9f, 0.8f},   {-1.15f, 0.55f}, {-1.6f, 0.45f},  {-1.2f, 0.2f},   {-1.12f, -0.5f},
                                  {-0.95f, -0.85f}, {-0.9f, -1.05f}, {-0.5f, -1.05f}, {-0.42f, -0.9f}, {0.42f, -0.9f},
                                  {0.5f, -1.05f},  {0.9f, -1.05f},  {0.95f, -0.85f}},
                                 2);
        case PopItShape::Unicorn:
            // A unicorn's head in profile, facing left: the muzzle reaching out on the left, the
            // horn rising forwards from the forehead, a pointed ear behind it, the mane in
            // rounded locks down the back of the neck, the neck cut straight at the bottom. The
            // bubbles sit in the head and neck; every point lies further round the origin than
            // the one before (the caps fan from it), the doubled tips keep horn and ear pointed.
            return SmoothOutline({{1.42f, 0.22f},  {1.1f, 0.42f},   {1.36f, 0.72f},  {1.2f, 1.0f},    {0.9f, 1.08f},
                                  {0.72f, 1.62f},  {0.72f, 1.62f},  {0.46f, 1.14f},  {0.16f, 1.1f},   {-0.6f, 2.05f},
                                  {-0.6f, 2.05f},  {-0.3f, 1.0f},   {-0.68f, 0.92f}, {-1.1f, 0.62f},  {-1.45f, 0.38f},
                                  {-1.68f, 0.1f},  {-1.7f, -0.18f}, {-1.52f, -0.42f}, {-1.2f, -0.52f}, {-0.98f, -0.58f},
                                  {-0.92f, -0.75f}, {-1.02f, -0.98f}, {-0.98f, -1.12f}, {0.0f, -1.14f},  {0.95f, -1.12f},
                                  {1.38f, -1.02f}, {1.1f, -0.72f},  {1.45f, -0.5f},  {1.1f, -0.18f},  {1.4f, 0.0f}},
                                 2);
        case PopItShape::Avocado:
            // An egg, narrower at the stem end (away from the viewer).
            return Parametric(72, [](float t) {
                return Vector2{0.8f * std::cos(t) * (1.0f - 0.22f * std::sin(t)), 1.05f * std::sin(t)};
            });
        case PopItShape::Stick:
            // A stadium along the bubbles' row.
            return Parametric(72, [aspect](float t) {
                const float c = std::cos(t), s = std::sin(t);
                const float straight = std::max(aspect - 1.0f, 0.0f);
                return Vector2{c + (c >= 0 ? straight : -straight), s};
            });
        case PopItShape::Round:
            return Parametric(72, [aspect](float t) { return Vector2{aspect * std::cos(t), std::sin(t)}; });
        case PopItShape::RoundedSquare:
        default:
            return Parametric(72, [aspect](float t) {
                const float c = std::cos(t), s = std::sin(t);
                const float r = std::pow(std::pow(std::fabs(c), 5.0f) + std::pow(std::fabs(s), 5.0f), -1.0f / 5.0f);
                return Vector2{aspect * r * c, r * s};
            });
    }
}

}  // namespace

Vector2 BoardLayout::BubbleAt(int row, int column) const {
    return {(static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * pitch,
            (static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f) * pitch};
}

Outline BoardOutline(PopItShape shape, const BoardLayout& layout) {
    const float w = layout.HalfWidth(), h = layout.HalfDepth();
    const Outline unit = ResampleOutline(UnitShape(shape, w / h), 64);
    // The smallest scale at which the outline holds the cells' rectangle grown by the margin
    // (corners rounded): every point of that grown rectangle's edge must be inside.
    std::vector<Vector2> needed;
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) / 200.0f;
        needed.push_back({-w + 2 * w * t, h + layout.margin});
        needed.push_back({-w + 2 * w * t, -h - layout.margin});
        needed.push_back({w + layout.margin, -h + 2 * h * t});
        needed.push_back({-w - layout.margin, -h + 2 * h * t});
    }
    for (int i = 0; i <= 40; ++i) {
        const float a = 0.5f * kPi * static_cast<float>(i) / 40.0f;
        for (Vector2 corner : {Vector2{w, h}, Vector2{-w, h}, Vector2{-w, -h}, Vector2{w, -h}})
            needed.push_back({corner.x + std::copysign(layout.margin * std::cos(a), corner.x),
                              corner.y + std::copysign(layout.margin * std::sin(a), corner.y)});
    }
    auto scaleFor = [&](const Outline& shapeOutline) {
        float scale = 0;
        for (const Vector2& p : needed) {
            const float have = RayExit(shapeOutline, std::atan2(p.y, p.x));
            scale = have > 1e-6f ? std::max(scale, p.Magnitude() / have) : 1e9f;
        }
        return scale;
    };
    // A heart or a star holds the bubbles best a little off its centre: slide it along z to
    // where it needs the least scale.
    Outline best = unit;
    float bestScale = scaleFor(unit);
    if (shape == PopItShape::Heart || shape == PopItShape::Star) {
        float lo = 1e9f, hi = -1e9f;
        for (const Vector2& p : unit) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
        for (int k = -6; k <= 6; ++k) {
            Outline moved = unit;
            for (Vector2& p : moved) p.y += (hi - lo) * 0.04f * static_cast<float>(k);
            const float scale = scaleFor(moved);
            if (scale < bestScale) bestScale = scale, best = std::move(moved);
        }
    }
    // A hair more, so the chords between outline points stay clear too.
    for (Vector2& p : best) p = p * (bestScale * 1.01f);
    return best;
}

MeshBuilder BoardMesh(const Outline& outline, const BoardLayout& layout, const std::function<Color(Vector3)>& colorAt) {
    const float top = layout.thickness * 0.5f;
    const float bevel = std::min(layout.thickness * 0.45f, layout.margin * 0.6f);
    const float radius = layout.bubble * 0.5f;
    const float hp = layout.pitch * 0.5f;
    const float bowl = layout.thickness * 0.3f;
    const int segments = std::max(8, layout.segments / 8 * 8);
    const float w = layout.HalfWidth(), h = layout.HalfDepth();

    // Colour: the toy's own at every point, a little deeper on the rounded edge and in the dips.
    // A cell takes its colours from just inside itself, so bands change exactly at cell edges.
    auto shade = [&](Vector3 p, float k) {
        const Color c = colorAt(p);
        return Color{c.r * k, c.g * k, c.b * k, 1};
    };
    // The top face: every cell a square with a round dip, then the strip out to the rim.
    MeshBuilder face;
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c) {
            const Vector2 centre = layout.BubbleAt(r, c);
            const int first = face.VertexCount();
            for (int k = 0; k < segments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                const Vector2 d{std::cos(a), std::sin(a)};
                const float edge = hp / std::max(std::fabs(d.x), std::fabs(d.y));
                const Vector2 sq = centre + d * edge, ci = centre + d * radius;
                const Vector2 inside = sq + (centre - sq) * 0.02f;
                const Color flat = shade({inside.x, top, inside.y}, 1.0f), dip = shade({ci.x, top, ci.y}, 0.88f);
                face.AddVertex({sq.x, top, sq.y}, flat);
                face.AddVertex({ci.x, top, ci.y}, dip);
            }
            const int bottom = face.AddVertex({centre.x, top - bowl, centre.y}, shade({centre.x, top, centre.y}, 0.88f));
            for (int k = 0; k < segments; ++k) {
                const int sq = first + 2 * k, ci = sq + 1;
                const int nk = first + 2 * ((k + 1) % segments), nsq = nk, nci = nk + 1;
                face.AddQuad(ci, nci, nsq, sq);
                face.AddTriangle(bottom, nci, ci);
            }
        }
    // The cells' outer corners and edge points, in order round the grid.
    std::vector<Vector2> border;
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c) {
            const Vector2 centre = layout.BubbleAt(r, c);
            for (int k = 0; k < segments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                const Vector2 d{std::cos(a), std::sin(a)};
                const Vector2 p = centre + d * (hp / std::max(std::fabs(d.x), std::fabs(d.y)));
                const bool onEdge = std::fabs(std::fabs(p.x) - w) < 1e-5f || std::fabs(std::fabs(p.y) - h) < 1e-5f;
                if (!onEdge) continue;
                bool known = false;
                for (const Vector2& q : border) known = known || (q - p).SqrMagnitude() < 1e-10f;
                if (!known) border.push_back(p);
            }
        }
    auto byAngle = [](Vector2 a, Vector2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); };
    std::sort(border.begin(), border.end(), byAngle);
    Outline rim = InsetOutline(outline, bevel);
    std::rotate(rim.begin(), std::min_element(rim.begin(), rim.end(), byAngle), rim.end());
    // Zip the two loops together by angle.
    const int nb = static_cast<int>(border.size()), nr = static_cast<int>(rim.size());
    const int borderFirst = face.VertexCount();
    for (const Vector2& p : border) face.AddVertex({p.x, top, p.y}, shade({p.x, top, p.y}, 1.0f));
    const int rimFirst = face.VertexCount();
    for (const Vector2& p : rim) face.AddVertex({p.x, top, p.y}, shade({p.x, top, p.y}, 1.0f));
    auto angleOf = [](const std::vector<Vector2>& loop, int i) {
        const int n = static_cast<int>(loop.size());
        return std::atan2(loop[static_cast<size_t>(i % n)].y, loop[static_cast<size_t>(i % n)].x) +
               (i >= n ? 2 * kPi : 0.0f);
    };
    for (int i = 0, j = 0; i < nr || j < nb;) {
        const bool stepRim = j >= nb || (i < nr && angleOf(rim, i + 1) <= angleOf(border, j + 1));
        const int p = borderFirst + j % nb, q = rimFirst + i % nr;
        if (stepRim) {
            face.AddTriangle(p, rimFirst + (i + 1) % nr, q);
            ++i;
        } else {
            face.AddTriangle(p, borderFirst + (j + 1) % nb, q);
            ++j;
        }
    }

    MeshBuilder board = ExtrudeRim(outline, -top, top, bevel, 2, {});
    board.Paint([&](Vector3 p) { return shade(p, std::fabs(p.y) < top - bevel * 0.5f ? 0.82f : 1.0f); });
    board.Append(face);
    MeshBuilder under = face;
    under.Transform({}, Quaternion::Identity(), {1, -1, 1});
    board.Append(under);
    board.SmoothNormals();
    return board;
}

MeshBuilder BubbleMesh(const BoardLayout& layout, float height, Color color) {
    const int around = layout.domeSegments > 0 ? layout.domeSegments : layout.segments;
    MeshBuilder dome = Dome(layout.bubble * 0.5f, height, layout.segments >= 16 ? 3 : 2,
                            std::max(8, around / 8 * 8), color);
    dome.SmoothNormals();
    return dome;
}

namespace {

// Red to violet, far edge to near edge.
constexpr Color kRainbow[] = {{0.95f, 0.25f, 0.3f}, {1.0f, 0.6f, 0.15f}, {1.0f, 0.88f, 0.2f},
                              {0.35f, 0.8f, 0.35f}, {0.25f, 0.6f, 1.0f},  {0.6f, 0.35f, 0.9f}};

Color RainbowAt(float z, const BoardLayout& layout) {
    // One band per row of bubbles, the first row's band reaching to the near edge.
    const float fromFar = (layout.HalfDepth() - z) / layout.pitch;
    const int band = std::clamp(static_cast<int>(std::floor(fromFar)), 0, std::max(0, layout.rows - 1));
    return kRainbow[static_cast<size_t>(band) % std::size(kRainbow)];
}

}  // namespace

Color BoardMaterialColor(PopItPaint paint, Color main) {
    return paint == PopItPaint::Rainbow || paint == PopItPaint::CandyStripes || paint == PopItPaint::Unicorn
               ? Color::White()
               : main;
}

std::function<Color(Vector3)> BoardColors(PopItPaint paint, Color main, Color accent, const BoardLayout& layout) {
    const float h = layout.HalfDepth();
    switch (paint) {
        case PopItPaint::Rainbow:
            return [layout](Vector3 p) { return RainbowAt(p.z, layout); };
        case PopItPaint::Golden:
            // Brighter towards the middle, like polished metal catching the light.
            return [main, layout](Vector3 p) {
                const float t = std::clamp(std::sqrt(p.x * p.x + p.z * p.z) / (layout.HalfWidth() * 1.4f), 0.0f, 1.0f);
                return Mix(Color::White(), Relative({0.85f, 0.55f, 0.1f}, main), t * 0.7f);
            };
        case PopItPaint::Avocado:
            // Pale flesh inside, dark skin round the edge.
            return [main, layout](Vector3 p) {
                const bool skin = std::fabs(p.x) > layout.HalfWidth() + 0.2f * layout.margin ||
                                  std::fabs(p.z) > layout.HalfDepth() + 0.2f * layout.margin;
                return skin ? Relative({0.2f, 0.4f, 0.15f}, main) : Color::White();
            };
        case PopItPaint::Unicorn:
            // The horn (over the forehead, left of the ear) golden; the mane (behind the bubbles,
            // down the back of the neck) in locks of the accent colour and a soft yellow.
            // The board's material is white: these are the colours themselves.
            return [main, accent, h, layout](Vector3 p) {
                if (p.z > h + layout.pitch * 0.7f && p.x < layout.pitch * 0.4f) return Color{1.0f, 0.85f, 0.35f, 1};
                if (p.x > layout.HalfWidth() + layout.margin * 1.4f) {
                    const int lock = static_cast<int>(std::floor((p.z + h) / (layout.pitch * 1.1f)));
                    return lock % 2 == 0 ? accent : Color{1.0f, 0.9f, 0.6f, 1};
                }
                return main;
            };
        case PopItPaint::Dino:
            // Back spikes in the accent colour.
            return [main, accent, h, layout](Vector3 p) {
                return p.z > h + layout.margin * 1.2f && p.x < layout.HalfWidth() * 0.9f ? Relative(accent, main)
                                                                                         : Color::White();
            };
        case PopItPaint::CandyStripes:
            return [main, layout](Vector3 p) {
                const float t = (p.x + p.z) / (layout.pitch * 0.5f);
                return static_cast<int>(std::floor(t)) % 2 == 0 ? main : Color::White();
            };
        case PopItPaint::Galaxy:
            // Deep violet fading to night blue across the board.
            return [main, layout](Vector3 p) {
                const float t = std::clamp((p.x + layout.HalfWidth()) / (2 * layout.HalfWidth()), 0.0f, 1.0f);
                return Mix(Color::White(), Relative({0.1f, 0.15f, 0.45f}, main), t);
            };
        case PopItPaint::Plain:
        default:
            return [](Vector3) { return Color::White(); };
    }
}

Color BubbleColor(PopItPaint paint, Color main, Color accent, const BoardLayout& layout, int row, int column) {
    switch (paint) {
        case PopItPaint::Rainbow:
            return RainbowAt(layout.BubbleAt(row, column).y, layout);
        case PopItPaint::Avocado: {
            // The stone: the bubbles in the middle.
            const Vector2 at = layout.BubbleAt(row, column);
            return std::fabs(at.x) < layout.pitch && std::fabs(at.y) < layout.pitch * 1.1f ? accent : main;
        }
        case PopItPaint::CandyStripes:
            return (row + column) % 2 == 0 ? main : Color{1.0f, 0.93f, 0.96f};
        default:
            return (row + column) % 2 == 0 ? accent : main;
    }
}

}  // namespace Content::Models
