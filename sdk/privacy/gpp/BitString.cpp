/*
 * Holds the text conversions of bit runs and the move of a BitString from inline to heap storage.
 */
#include "sdk/privacy/gpp/BitString.h"

#include <algorithm>

namespace Gpp::Encoder {

std::string BitView::ToString() const {
    std::string text(_size, '0');
    for (size_t i = 0; i < _size; ++i)
        if (Bit(i)) text[i] = '1';
    return text;
}

std::optional<BitString> BitString::FromBinaryText(std::string_view text) {
    BitString bits;
    bits.Reserve(text.size());
    for (char c : text) {
        if (c != '0' && c != '1') return std::nullopt;
        bits.Append(c == '1' ? 1u : 0u, 1);
    }
    return bits;
}

void BitString::MoveToHeap(size_t words) {
    if (!_onHeap) {
        _heap.reserve(std::max(words, _wordCount));
        // Copies just the words in use, as the rest of the inline array is uninitialized. Clear
        // leaves _onHeap set, so the heap capacity is reused.
        _heap.assign(_inline.begin(), _inline.begin() + static_cast<std::ptrdiff_t>(_wordCount));
        _onHeap = true;
    } else {
        _heap.reserve(words);
    }
}

}  // namespace Gpp::Encoder
