/*
 * Rasterises glyphs on demand into a CPU-side pixel buffer and remembers where each one landed.
 * Open must succeed first; text is then decoded with NextCodepoint, a size is picked with
 * SizeIndexFor, and Find returns the cached cell or has Render draw it. Render packs cells left to
 * right in rows using the shared pen position, and marks the rows it touched for the next
 * TakeChangedRows.
 */
#include "platform/backends/desktop/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace Platform {

// Fonts have to be closed before TTF_Quit, which may shut the library down under them.
GlyphAtlas::~GlyphAtlas() {
    for (TTF_Font*& font : _fonts) {
        if (font) TTF_CloseFont(font);
        font = nullptr;
    }
    if (_ttfStarted) TTF_Quit();  // SDL_ttf counts its users
}

bool GlyphAtlas::Open(const std::string& fontPath, std::string* error) {
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            if (error) *error = TTF_GetError();
            return false;
        }
        _ttfStarted = true;
    }
    for (TTF_Font*& font : _fonts) {
        if (font) TTF_CloseFont(font);
        font = nullptr;
    }
    for (size_t i = 0; i < kPixelSizes.size(); ++i) {
        _fonts[i] = TTF_OpenFont(fontPath.c_str(), kPixelSizes[i]);
        if (!_fonts[i]) {
            if (error) *error = "cannot open the font '" + fontPath + "': " + TTF_GetError();
            return false;
        }
        TTF_SetFontHinting(_fonts[i], TTF_HINTING_LIGHT);
        _lineSkip[i] = TTF_FontLineSkip(_fonts[i]);
        _height[i] = TTF_FontHeight(_fonts[i]);
        int minY = 0, maxY = 0;
        if (TTF_GlyphMetrics32(_fonts[i], 'H', nullptr, nullptr, &minY, &maxY, nullptr) == 0)
            _capMiddle[i] =
                static_cast<float>(TTF_FontAscent(_fonts[i])) - static_cast<float>(maxY + minY) * 0.5f;
        else
            _capMiddle[i] = static_cast<float>(_height[i]) * 0.5f;
    }
    // Transparent white rather than transparent black, so filtered reads at a glyph's border do
    // not pull in a dark fringe.
    _pixels.assign(static_cast<size_t>(kSize) * kSize, 0x00ffffffu);
    _glyphs.reserve(512);
    MarkChanged(0, kSize);
    return true;
}

// The 1.1 lets text be enlarged by up to a tenth before the next size is used: 26 takes the 24
// font, 27 takes 48, and 200 falls through to 96.
int GlyphAtlas::SizeIndexFor(float pixelSize) {
    for (size_t i = 0; i < kPixelSizes.size(); ++i)
        if (pixelSize <= static_cast<float>(kPixelSizes[i]) * 1.1f) return static_cast<int>(i);
    return static_cast<int>(kPixelSizes.size()) - 1;
}

void GlyphAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), 0x00ffffffu);
    _glyphs.clear();
    _penX = _penY = _rowHeight = 0;
    MarkChanged(0, kSize);
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(int sizeIndex, uint32_t codepoint) {
    if (!IsOpen() || sizeIndex < 0 || sizeIndex >= static_cast<int>(kPixelSizes.size())) return nullptr;
    const uint64_t key = static_cast<uint64_t>(sizeIndex) << 32 | codepoint;
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second.advance > 0 ? &it->second : nullptr;
    Glyph glyph;
    // A failure is stored as an empty glyph, so its zero advance answers later lookups without
    // asking the font again.
    if (!Render(sizeIndex, codepoint, glyph)) glyph = {};
    // Inserted only after Render, which may clear the map. The returned pointer survives later
    // insertions but not a Clear.
    auto [it, inserted] = _glyphs.emplace(key, glyph);
    (void)inserted;
    return it->second.advance > 0 ? &it->second : nullptr;
}

bool GlyphAtlas::Render(int sizeIndex, uint32_t codepoint, Glyph& out) {
    TTF_Font* font = _fonts[static_cast<size_t>(sizeIndex)];
    if (!TTF_GlyphIsProvided32(font, codepoint)) return false;
    int advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return false;
    out.advance = advance;
    if (codepoint == ' ') return true;  // nothing to draw, only the advance
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return advance > 0;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return advance > 0;
    const int w = surface->w, h = surface->h;
    if (w + 2 > kSize || h + 2 > kSize) {
        SDL_FreeSurface(surface);
        return false;
    }
    // The extra pixel keeps neighbouring cells apart under filtering. With the pen at 1000, a cell
    // 30 wide gives 1031 > 1024 and starts a new row.
    if (_penX + w + 1 > kSize) {
        _penX = 0;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    if (_penY + h + 1 > kSize) {
        // Full: start again with an empty atlas. Glyphs found before are gone, so lookups of this
        // frame may miss a few; the next frame renders them again.
        SDL_FreeSurface(surface);
        Clear();
        // Recurses once at most: the pen is back at 0, 0 and the size check above has shown that
        // the cell fits an empty atlas.
        return Render(sizeIndex, codepoint, out);
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        // Keep the coverage, make the colour white: the text colour tints it when drawn.
        for (int x = 0; x < w; ++x)
            _pixels[static_cast<size_t>(_penY + y) * kSize + static_cast<size_t>(_penX + x)] =
                (row[x] & 0xff000000u) | 0x00ffffffu;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    out.width = w;
    out.height = h;
    out.u0 = static_cast<float>(_penX) / kSize;
    out.v0 = static_cast<float>(_penY) / kSize;
    out.u1 = static_cast<float>(_penX + w) / kSize;
    out.v1 = static_cast<float>(_penY + h) / kSize;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    MarkChanged(_penY, _penY + h);
    return true;
}

// Needs i < text.size(). For the bytes C3 A9 the lead byte leaves 3, and 3 << 6 | 0x29 gives
// U+00E9, with i moved by 2.
uint32_t GlyphAtlas::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xe0) == 0xc0) {
        extra = 1;
        cp = b0 & 0x1f;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2;
        cp = b0 & 0x0f;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xfffd;
    }
    // A sequence cut off by the end of the text uses up the rest as a single U+FFFD.
    if (i + static_cast<size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xfffd;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xc0) != 0x80) {
            // Stops on the offending byte, not past it, because it may begin a valid character. As
            // k is at least 1, i still advances.
            i += static_cast<size_t>(k);
            return 0xfffd;
        }
        cp = cp << 6 | (b & 0x3f);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace Platform
