#pragma once

// Bits of a decoded segment, packed most significant first into 64-bit words. BitString owns
// them; BitView is a window on a BitString (a field's part of it) and reads within it only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Gpp::Encoder {

class BitView {
public:
    BitView() = default;
    BitView(const uint64_t* words, size_t offset, size_t size) : _words(words), _offset(offset), _size(size) {}

    size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    // Callers keep index < Size() (and index + count <= Size() for Read).
    bool Bit(size_t index) const {
        const size_t at = _offset + index;
        return (_words[at >> 6] >> (63 - (at & 63))) & 1u;
    }
    // `count` bits (0..64) from `index` as an unsigned integer, most significant first.
    uint64_t Read(size_t index, unsigned count) const {
        if (count == 0) return 0;
        const size_t at = _offset + index;
        const size_t word = at >> 6;
        const unsigned shift = static_cast<unsigned>(at & 63);
        uint64_t high = _words[word] << shift;
        if (shift != 0 && shift + count > 64) high |= _words[word + 1] >> (64 - shift);
        return high >> (64 - count);
    }
    // True when `count` bits fit from `index` on.
    bool Has(size_t index, size_t count) const { return index <= _size && count <= _size - index; }
    // Callers keep start + length <= Size().
    BitView Sub(size_t start, size_t length) const { return {_words, _offset + start, length}; }
    BitView From(size_t start) const { return Sub(start, _size - start); }

    // "0"s and "1"s, for error texts.
    std::string ToString() const;

private:
    const uint64_t* _words = nullptr;
    size_t _offset = 0;
    size_t _size = 0;
};

class BitString {
public:
    // The bits of a text of "0"s and "1"s; nullopt for any other character.
    static std::optional<BitString> FromBinaryText(std::string_view text);

    void Clear() {
        _words.clear();
        _size = 0;
    }
    void Reserve(size_t bits) { _words.reserve((bits + 63) / 64); }
    // Appends the low `count` (0..64) bits of value, most significant first.
    void Append(uint64_t value, unsigned count);

    size_t Size() const { return _size; }
    BitView View() const { return {_words.data(), 0, _size}; }
    std::string ToString() const { return View().ToString(); }

private:
    std::vector<uint64_t> _words;
    size_t _size = 0;
};

}  // namespace Gpp::Encoder
