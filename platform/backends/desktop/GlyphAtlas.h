#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace Platform {

// Glyphs of one TrueType font rendered with SDL2_ttf into one RGBA atlas (white, coverage in
// alpha), at a few fixed pixel sizes; text of any size is drawn from the nearest size up,
// scaled. A glyph is rendered the first time it is asked for; afterwards lookups allocate
// nothing. When the atlas is full it is cleared and filled again with what is asked next.
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr std::array<int, 3> kPixelSizes{24, 48, 96};

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // the rendered cell: the advance by the line height
        int advance = 0;
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the font at every size; false (with the reason) when it cannot.
    bool Open(const std::string& fontPath, std::string* error);
    bool IsOpen() const { return _fonts[0] != nullptr; }

    // The font size to render text of the given pixel size from.
    static int SizeIndexFor(float pixelSize);
    // Null when the font has no such glyph (drawn as nothing).
    const Glyph* Find(int sizeIndex, uint32_t codepoint);
    int LineSkip(int sizeIndex) const { return _lineSkip[static_cast<size_t>(sizeIndex)]; }
    int Height(int sizeIndex) const { return _height[static_cast<size_t>(sizeIndex)]; }
    // Where the middle of a line of capitals lies, from the top of the line.
    float CapMiddle(int sizeIndex) const { return _capMiddle[static_cast<size_t>(sizeIndex)]; }

    const std::vector<uint32_t>& Pixels() const { return _pixels; }
    // The rows [first, second) changed since the last call (empty when none did), so that only
    // those are uploaded: a new glyph touches a few rows of the atlas, not all of it.
    std::pair<int, int> TakeChangedRows() {
        const std::pair<int, int> rows{_changedFrom, _changedTo};
        _changedFrom = kSize, _changedTo = 0;
        return rows;
    }
    // Clears the pixels and forgets every glyph (also done when the atlas is full).
    void Clear();

    // Reads the next code point of UTF-8 text at i and moves i past it (U+FFFD for bad bytes).
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    bool Render(int sizeIndex, uint32_t codepoint, Glyph& out);

    std::array<_TTF_Font*, kPixelSizes.size()> _fonts{};
    std::array<int, kPixelSizes.size()> _lineSkip{};
    std::array<int, kPixelSizes.size()> _height{};
    std::array<float, kPixelSizes.size()> _capMiddle{};
    std::unordered_map<uint64_t, Glyph> _glyphs;  // key: size index << 32 | code point
    std::vector<uint32_t> _pixels;
    int _penX = 0, _penY = 0, _rowHeight = 0;
    int _changedFrom = 0, _changedTo = kSize;
    void MarkChanged(int from, int to) {
        _changedFrom = std::min(_changedFrom, std::max(from, 0));
        _changedTo = std::max(_changedTo, std::min(to, kSize));
    }
    bool _ttfStarted = false;
};

}  // namespace Platform
