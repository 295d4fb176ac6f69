/*
 * Turns base64url text into packed bits through a lookup table, in blocks of 32 characters, then
 * 10, then singly. For 75 characters that is two blocks of 32, one of 10 and one single, 450 bits
 * in all. A throw leaves the bits of the earlier blocks in the output.
 */
#include "sdk/privacy/gpp/Base64UrlEncoder.h"

#include <array>
#include <cstdint>

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {
namespace {

// Valid values are 0 to 63, so the top two bits are set only here; OR-ing a block's values and
// testing 0xC0 finds a bad character with one branch.
constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 26; ++i) table['A' + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 26; ++i) table['a' + i] = static_cast<uint8_t>(26 + i);
    for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<uint8_t>(52 + i);
    table['-'] = 62;
    table['_'] = 63;
    return table;
}
constexpr std::array<uint8_t, 256> kValues = MakeTable();

}  // namespace

void Base64UrlEncoder::Decode(std::string_view text, BitString& out) {
    out.Clear();
    out.Reserve(text.size() * 6);
    // 32 characters are exactly three words: four runs of 8 characters (48 bits) each.
    const unsigned char* chars = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    for (; i + 32 <= text.size(); i += 32) {
        uint64_t run[4];
        uint8_t bad = 0;
        for (size_t r = 0; r < 4; ++r) {
            uint64_t bits = 0;
            for (size_t k = 0; k < 8; ++k) {
                const uint8_t v = kValues[chars[i + 8 * r + k]];
                bad |= v;
                bits = (bits << 6) | (v & 0x3F);
            }
            run[r] = bits;
        }
        if (bad & 0xC0) throw DecodingException("Undecodable Base64URL string");
        // Repacks 4 x 48 bits as 3 x 64: 48 + 16, 32 + 32, then 16 + 48. The left shifts drop the
        // bits already placed in the word before.
        const uint64_t words[3] = {(run[0] << 16) | (run[1] >> 32), (run[1] << 32) | (run[2] >> 16), (run[2] << 48) | run[3]};
        // AppendWords needs a size that is a multiple of 64; the output starts empty and each
        // block adds 192, so this loop must run first.
        out.AppendWords(words, 3);
    }
    // Then ten characters fill 60 bits of one append; the rest go one by one.
    for (; i + 10 <= text.size(); i += 10) {
        uint64_t chunk = 0;
        uint8_t bad = 0;
        for (size_t k = 0; k < 10; ++k) {
            const uint8_t v = kValues[static_cast<unsigned char>(text[i + k])];
            bad |= v & 0xC0;
            chunk = (chunk << 6) | (v & 0x3F);
        }
        if (bad) throw DecodingException("Undecodable Base64URL string");
        out.Append(chunk, 60);
    }
    for (; i < text.size(); ++i) {
        const uint8_t v = kValues[static_cast<unsigned char>(text[i])];
        if (v == kInvalid) throw DecodingException("Undecodable Base64URL string");
        out.Append(v, 6);
    }
}

}  // namespace Gpp::Encoder
