#include "platform/backends/desktop/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace Platform {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba kClear{};

uint32_t Pack(Rgba c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Rgba Hsv(float h, float s, float v) {
    h = h - std::floor(h);
    const float i = std::floor(h * 6), f = h * 6 - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Rgba Shade(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Shapes in a cell whose coordinates run from -1 to 1 (y up).
bool InDisc(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InRoundedRect(float x, float y, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x) - (halfW - radius), qy = std::fabs(y) - (halfH - radius);
    if (qx <= 0 || qy <= 0) return std::fabs(x) <= halfW && std::fabs(y) <= halfH;
    return qx * qx + qy * qy <= radius * radius;
}

bool InStar(float x, float y, float outer, float inner) {
    // A point is inside when it lies inside the triangle fan of the ten star vertices.
    constexpr int kPoints = 10;
    struct Directions {
        float cos[kPoints], sin[kPoints];
    };
    static const Directions kDirections = [] {
        Directions d{};
        for (int i = 0; i < kPoints; ++i) {
            const float angle = 3.14159265f / 2 + static_cast<float>(i) * 3.14159265f * 2 / kPoints;
            d.cos[i] = std::cos(angle);
            d.sin[i] = std::sin(angle);
        }
        return d;
    }();
    auto vertex = [&](int i) {
        const float r = i % 2 == 0 ? outer : inner;
        return std::pair{kDirections.cos[i] * r, kDirections.sin[i] * r};
    };
    bool inside = false;
    for (int i = 0, j = kPoints - 1; i < kPoints; j = i++) {
        auto [xi, yi] = vertex(i);
        auto [xj, yj] = vertex(j);
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

float NameHue(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<float>(h % 1000) / 1000.0f;
}

using Shape = std::function<Rgba(float x, float y)>;

Shape Coin() {
    return [](float x, float y) {
        if (!InDisc(x, y, 0, 0, 0.94f)) return kClear;
        if (!InDisc(x, y, 0, 0, 0.72f)) return Rgba{0.86f, 0.58f, 0.08f, 1};
        if (InDisc(x, y, -0.25f, 0.25f, 0.22f)) return Rgba{1.0f, 0.95f, 0.6f, 1};
        return Rgba{1.0f, 0.80f, 0.18f, 1};
    };
}

Shape Star() {
    return [](float x, float y) {
        if (!InStar(x, y - 0.06f, 0.95f, 0.42f)) return kClear;
        return InStar(x, y - 0.06f, 0.62f, 0.27f) ? Rgba{1, 0.92f, 0.35f, 1} : Rgba{1, 0.76f, 0.1f, 1};
    };
}

// A pointer aimed downwards (the multiplier's and the profit gauge's arrow): white, tinted by
// the image colour.
Shape Arrow() {
    return [](float x, float y) {
        // The triangle's tip at the bottom centre, its base across the top.
        const float halfWidth = 0.9f * (y + 0.9f) / 1.8f;
        if (y < -0.9f || y > 0.9f || std::fabs(x) > halfWidth) return kClear;
        return Rgba{1, 1, 1, 1};
    };
}

// A video: a white play triangle on a dark screen with a light bezel, on a short stand.
Shape Video() {
    return [](float x, float y) {
        const Rgba bezel{0.92f, 0.94f, 0.98f, 1}, screen{0.16f, 0.18f, 0.26f, 1};
        if (std::fabs(x) < 0.2f && y < -0.62f && y > -0.9f) return bezel;  // the stand
        if (!InRoundedRect(x, y + 0.05f, 0.96f, 0.66f, 0.2f)) return kClear;
        if (!InRoundedRect(x, y + 0.05f, 0.82f, 0.52f, 0.12f)) return bezel;
        // The triangle points right, its centre of area a little right of the screen's middle.
        const float tx = x + 0.12f, ty = y + 0.05f;
        if (tx > -0.22f && tx < 0.42f && std::fabs(ty) < 0.36f * (0.42f - tx) / 0.64f) return Rgba{1, 1, 1, 1};
        return screen;
    };
}

Shape Face() {
    return [](float x, float y) {
        if (!InDisc(x, y, 0, 0, 0.94f)) return kClear;
        const Rgba dark{0.35f, 0.2f, 0.05f, 1};
        if (InDisc(x, y, -0.32f, 0.25f, 0.13f) || InDisc(x, y, 0.32f, 0.25f, 0.13f)) return dark;
        const float r = std::sqrt(x * x + (y - 0.05f) * (y - 0.05f));
        if (y < -0.15f && r > 0.42f && r < 0.58f) return dark;
        return InDisc(x, y, 0, 0, 0.86f) ? Rgba{1, 0.86f, 0.25f, 1} : Rgba{0.95f, 0.65f, 0.1f, 1};
    };
}

// A rounded ring: the outline a selected slot wears over its content.
Shape Outline() {
    return [](float x, float y) {
        if (!InRoundedRect(x, y, 0.97f, 0.97f, 0.4f) || InRoundedRect(x, y, 0.8f, 0.8f, 0.28f)) return kClear;
        return Rgba{1, 1, 1, 1};
    };
}

Shape Rounded(float radius, bool gradient) {
    return [radius, gradient](float x, float y) {
        if (!InRoundedRect(x, y, 0.97f, 0.97f, radius)) return kClear;
        const float k = gradient ? 0.86f + 0.14f * (y + 1) / 2 : 1.0f;
        // A thin darker rim under the face gives buttons an edge.
        if (gradient && !InRoundedRect(x, y + 0.06f, 0.97f, 0.91f, radius))
            return Rgba{0.72f, 0.72f, 0.72f, 1};
        return Rgba{k, k, k, 1};
    };
}

// A toy icon: the silhouette follows the kind in the name, the colour follows the name.
Shape Icon(std::string_view name) {
    const auto has = [&](std::string_view word) { return name.find(word) != std::string_view::npos; };
    Rgba base = Hsv(NameHue(name), 0.55f, 0.95f);
    if (has("golden")) base = {1.0f, 0.78f, 0.2f, 1};
    const bool rainbow = has("rainbow");
    const Rgba light = Shade(base, 1.2f), dark = Shade(base, 0.7f);
    auto tint = [=](float x, Rgba c) {
        return rainbow ? Shade(Hsv((x + 1) / 2.2f, 0.6f, 1), c.r / base.r) : c;
    };
    if (has("pop_it")) {
        return [=](float x, float y) {
            if (!InRoundedRect(x, y, 0.9f, 0.9f, 0.3f)) return kClear;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    if (InDisc(x, y, i * 0.55f, j * 0.55f, 0.21f)) return tint(x, light);
            return tint(x, base);
        };
    }
    if (has("dimple")) {
        return [=](float x, float y) {
            if (!InRoundedRect(x, y, 0.9f, 0.62f, 0.5f)) return kClear;
            if (InDisc(x, y, -0.4f, 0, 0.25f) || InDisc(x, y, 0.4f, 0, 0.25f)) return light;
            return base;
        };
    }
    if (has("spinner")) {
        struct Lobe {
            float x, y;
        };
        std::array<Lobe, 3> lobes{};
        for (int i = 0; i < 3; ++i) {
            const float a = 1.5708f + static_cast<float>(i) * 2.0944f;
            lobes[i] = {std::cos(a) * 0.55f, std::sin(a) * 0.55f};
        }
        return [=](float x, float y) {
            if (InDisc(x, y, 0, 0, 0.2f)) return dark;
            for (const Lobe& lobe : lobes)
                if (InDisc(x, y, lobe.x, lobe.y, 0.36f)) return base;
            return InDisc(x, y, 0, 0, 0.34f) ? light : kClear;
        };
    }
    if (has("cube")) {
        return [=](float x, float y) {
            if (!InRoundedRect(x, y, 0.82f, 0.82f, 0.12f)) return kClear;
            const bool line = std::fabs(x) < 0.05f || std::fabs(y) < 0.05f;
            return line ? dark : base;
        };
    }
    if (has("ring") || has("chain")) {
        return [=](float x, float y) {
            const float a = std::hypot(x + 0.3f, y), b = std::hypot(x - 0.3f, y);
            if (a > 0.36f && a < 0.6f) return base;
            if (b > 0.36f && b < 0.6f) return light;
            return kClear;
        };
    }
    // Squishes and anything else: a soft round body with two eyes.
    return [=](float x, float y) {
        if (!InDisc(x, y * 1.1f, 0, -0.05f, 0.9f)) return kClear;
        if (InDisc(x, y, -0.28f, 0.12f, 0.1f) || InDisc(x, y, 0.28f, 0.12f, 0.1f))
            return Rgba{0.2f, 0.15f, 0.2f, 1};
        return InDisc(x, y, -0.35f, 0.45f, 0.18f) ? light : base;
    };
}

}  // namespace

SpriteAtlas::SpriteAtlas(Sampling sampling)
    : _sampling(sampling),
      _pixels(static_cast<size_t>(kSize) * kSize, 0),
      _centres(static_cast<size_t>(kCell + 2) * (kCell + 2), 0) {
    _frames.reserve(64);
    // Cell 0: white. Its frame samples the middle, away from the neighbours.
    SpriteFrame white = Allocate(0);
    const int x0 = 0, y0 = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) _pixels[static_cast<size_t>(y0 + y) * kSize + x0 + x] = 0xffffffffu;
    const float inset = 32.0f / kSize;
    _white = {white.u0 + inset, white.v0 + inset, white.u1 - inset, white.v1 - inset, 0};
    _fallback = Draw("rounded");
    _frames.emplace("", _white);
    _frames.emplace("panel_background", _white);
    for (const char* name : {"button", "coin", "star", "emoji"}) _frames.emplace(name, Draw(name));
}

SpriteFrame SpriteAtlas::Allocate(float border) {
    const int cell = _nextCell++;
    const int cx = cell % kCellsPerRow, cy = cell / kCellsPerRow;
    // Half a texel inside the cell, so that filtering never reads the neighbour.
    const float half = 0.5f / kSize;
    return {static_cast<float>(cx * kCell) / kSize + half, static_cast<float>(cy * kCell) / kSize + half,
            static_cast<float>((cx + 1) * kCell) / kSize - half,
            static_cast<float>((cy + 1) * kCell) / kSize - half, border};
}

SpriteFrame SpriteAtlas::Draw(std::string_view name) {
    if (_nextCell >= kCellsPerRow * kCellsPerRow) return _fallback;
    Shape shape;
    float border = 0;
    if (name == "button") {
        shape = Rounded(0.55f, true);
        border = 0.32f;
    } else if (name == "coin") {
        shape = Coin();
    } else if (name == "star") {
        shape = Star();
    } else if (name == "arrow") {
        shape = Arrow();
    } else if (name == "video") {
        shape = Video();
    } else if (name.starts_with("emoji")) {
        shape = Face();
    } else if (name.starts_with("icon_")) {
        shape = Icon(name);
    } else if (name.ends_with("_frame")) {
        shape = Outline();
        border = 0.25f;
    } else {
        shape = Rounded(0.4f, false);
        border = 0.25f;
    }
    const int cell = _nextCell;
    const SpriteFrame frame = Allocate(border);
    const int ox = (cell % kCellsPerRow) * kCell, oy = (cell / kCellsPerRow) * kCell;
    // The shape at a point of the cell given in pixels (x right, y down).
    auto at = [&](float px, float py) { return shape(px / kCell * 2 - 1, 1 - py / kCell * 2); };
    constexpr int kSamples = 4;  // per axis: 16 samples smooth the edges
    auto smoothed = [&](int px, int py) {
        Rgba sum;
        for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx) {
                const Rgba c = at(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples);
                sum.r += c.r * c.a;
                sum.g += c.g * c.a;
                sum.b += c.b * c.a;
                sum.a += c.a;
            }
        }
        Rgba out{};
        if (sum.a > 0) out = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)};
        return Pack(out);
    };
    // Each pixel takes the colour at its centre unless a neighbour's centre differs from it by
    // more than 3 % in a channel: an edge runs there, and those pixels take the mean of the 16
    // samples. The shapes are flat colours and gentle gradients (whose mean over a pixel is the
    // centre's colour), so the cell comes out as if every pixel were sampled 16 times, for a
    // fraction of the work.
    constexpr int kRing = kCell + 2;  // the centres of the cell's pixels and of a ring around it
    for (int py = -1; py <= kCell; ++py)
        for (int px = -1; px <= kCell; ++px)
            _centres[static_cast<size_t>(py + 1) * kRing + px + 1] = Pack(at(px + 0.5f, py + 0.5f));
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
            if (d > 8 || d < -8) return false;
        }
        return true;
    };
    for (int py = 0; py < kCell; ++py) {
        for (int px = 0; px < kCell; ++px) {
            const uint32_t* row = &_centres[static_cast<size_t>(py + 1) * kRing + px + 1];
            const uint32_t centre = *row;
            bool flat = _sampling == Sampling::Edges;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx) flat = near(row[dy * kRing + dx], centre);
            _pixels[static_cast<size_t>(oy + py) * kSize + ox + px] = flat ? centre : smoothed(px, py);
        }
    }
    _changedFrom = std::min(_changedFrom, std::clamp(oy, 0, kSize));
    _changedTo = std::max(_changedTo, std::clamp(oy + kCell, 0, kSize));
    return frame;
}

const SpriteFrame& SpriteAtlas::Find(std::string_view name) {
    if (auto it = _frames.find(name); it != _frames.end()) return it->second;
    return _frames.emplace(std::string(name), Draw(name)).first->second;
}

}  // namespace Platform
