#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

// Where a sprite lies in the atlas texture (texture coordinates, v = 0 at the top row) and how
// much of each side is a corner that keeps its shape when the sprite is stretched (a fraction
// of the sprite's size; 0 stretches the whole sprite).
struct SpriteFrame {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float border = 0;
};

// The interface's pictures, drawn in code into one RGBA atlas: a plain white cell (no sprite),
// rounded rectangles ("button", unknown names), a coin, a star, a smiling face, a video (a play
// triangle on a screen, "video"), and toy icons
// ("icon_..."), whose shape follows the kind of toy in the name and whose colour follows the name.
// Icons are drawn on first use; once every name of a run has been seen, lookups allocate nothing.
class SpriteAtlas {
public:
    static constexpr int kCell = 128;  // pixels per sprite cell
    static constexpr int kCellsPerRow = 8;
    static constexpr int kSize = kCell * kCellsPerRow;

    // Edges: 16 samples per pixel where an edge runs through it, one elsewhere (the renderer's);
    // EveryPixel: 16 everywhere (a reference for tests).
    enum class Sampling { Edges, EveryPixel };
    explicit SpriteAtlas(Sampling sampling = Sampling::Edges);

    // The frame for a sprite name; the white cell for an empty name. Draws a new icon on first use
    // (the atlas then reports itself changed). When the atlas is full, new names share one cell.
    const SpriteFrame& Find(std::string_view name);
    const SpriteFrame& White() const { return _white; }

    // RGBA, kSize x kSize, top row first.
    const std::vector<uint32_t>& Pixels() const { return _pixels; }
    // The rows [first, second) changed since the last call, empty when none did (the renderer
    // uploads those rows then).
    std::pair<int, int> TakeChangedRows() {
        const std::pair<int, int> rows{_changedFrom, _changedTo};
        _changedFrom = kSize, _changedTo = 0;
        return rows;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    SpriteFrame Allocate(float border);
    SpriteFrame Draw(std::string_view name);

    Sampling _sampling;
    std::vector<uint32_t> _pixels;
    std::vector<uint32_t> _centres;  // scratch of Draw: the colour at each pixel's centre
    std::unordered_map<std::string, SpriteFrame, Hash, std::equal_to<>> _frames;
    SpriteFrame _white;
    SpriteFrame _fallback;
    int _nextCell = 0;
    int _changedFrom = 0, _changedTo = kSize;
};

}  // namespace Platform
