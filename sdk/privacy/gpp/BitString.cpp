#include "sdk/privacy/gpp/BitString.h"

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

void BitString::Append(uint64_t value, unsigned count) {
    if (count == 0) return;
    if (count < 64) value &= (uint64_t{1} << count) - 1;
    const unsigned used = static_cast<unsigned>(_size & 63);
    if (used == 0) {
        _words.push_back(value << (64 - count));
    } else {
        const unsigned room = 64 - used;
        if (count <= room) {
            _words.back() |= value << (room - count);
        } else {
            _words.back() |= value >> (count - room);
            _words.push_back(value << (64 - (count - room)));
        }
    }
    _size += count;
}

}  // namespace Gpp::Encoder
