#pragma once

// Bits of a decoded segment, packed most significant first into 64-bit words. BitString owns
// them; BitView is a window on a BitString (a field's part of it) and reads within it only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Gpp::Encoder {

// A read-only window on a run of bits, without copying them.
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

// A run of bits that owns its storage.
class BitString {
public:
    // The bits of a text of "0"s and "1"s; nullopt for any other character.
    static std::optional<BitString> FromBinaryText(std::string_view text);

    void Clear() {
        _heap.clear();
        _wordCount = 0;
        _size = 0;
    }
    void Reserve(size_t bits) {
        const size_t words = (bits + 63) / 64;
        if (words > kInlineWords || _onHeap) MoveToHeap(words);
    }
    // Appends the low `count` (0..64) bits of value, most significant first.
    void Append(uint64_t value, unsigned count) {
        if (count == 0) return;
        if (count < 64) value &= (uint64_t{1} << count) - 1;
        const unsigned used = static_cast<unsigned>(_size & 63);
        if (used == 0) {
            PushWord(value << (64 - count));
        } else {
            const unsigned room = 64 - used;
            if (count <= room) {
                Words()[_wordCount - 1] |= value << (room - count);
            } else {
                Words()[_wordCount - 1] |= value >> (count - room);
                PushWord(value << (64 - (count - room)));
            }
        }
        _size += count;
    }

    // Appends whole words; only while Size() is a multiple of 64.
    void AppendWords(const uint64_t* words, size_t count) {
        for (size_t i = 0; i < count; ++i) PushWord(words[i]);
        _size += 64 * count;
    }

    size_t Size() const { return _size; }
    BitView View() const { return {Words(), 0, _size}; }
    std::string ToString() const { return View().ToString(); }

private:
    // A consent string's part is a few hundred characters: its bits fit in the object itself,
    // so decoding one allocates nothing. Longer ones move to the heap.
    static constexpr size_t kInlineWords = 48;

    const uint64_t* Words() const { return _onHeap ? _heap.data() : _inline.data(); }
    uint64_t* Words() { return _onHeap ? _heap.data() : _inline.data(); }
    void PushWord(uint64_t word) {
        if (!_onHeap && _wordCount == kInlineWords) MoveToHeap(2 * kInlineWords);
        if (_onHeap) {
            _heap.push_back(word);
        } else {
            _inline[_wordCount] = word;
        }
        ++_wordCount;
    }
    void MoveToHeap(size_t words);

    std::array<uint64_t, kInlineWords> _inline;  // only the first _wordCount are ever read
    std::vector<uint64_t> _heap;  // all the words once _onHeap
    size_t _wordCount = 0;
    size_t _size = 0;
    bool _onHeap = false;
};

}  // namespace Gpp::Encoder
