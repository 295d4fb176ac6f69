// Base64url decoding against a character-by-character reference: every length across the
// word-sized runs, a bad character at every position, and a part longer than the bits kept inline.
#include <gtest/gtest.h>

#include <string>

#include "sdk/privacy/gpp/Base64UrlEncoder.h"
#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Six "0"/"1" characters per input character, most significant first.
std::string ReferenceBits(std::string_view text) {
    std::string bits;
    for (char c : text) {
        const size_t v = kAlphabet.find(c);
        for (int b = 5; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
    }
    return bits;
}

// Every character of the alphabet, in a scrambled order so that no run repeats.
std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += kAlphabet[(i * 37 + i / 64) % 64];
    return text;
}

TEST(GppBase64UrlEncoder, DecodesEveryLengthLikeTheReference) {
    BitString bits;
    for (size_t length : {0, 1, 9, 10, 11, 31, 32, 33, 63, 64, 65, 96, 100, 511, 512, 513, 700}) {
        const std::string text = Text(length);
        Base64UrlEncoder::Decode(text, bits);
        EXPECT_EQ(bits.Size(), 6 * length);
        EXPECT_EQ(bits.ToString(), ReferenceBits(text)) << length;
    }
    // Reused after a long text: a short one replaces it whole.
    Base64UrlEncoder::Decode("C_", bits);
    EXPECT_EQ(bits.ToString(), ReferenceBits("C_"));
}

TEST(GppBase64UrlEncoder, RefusesAnOutsideCharacterAnywhere) {
    const std::string valid = Text(70);
    BitString bits;
    for (char bad : {'+', '/', '=', '.', '\0', '\xC3'}) {
        for (size_t at = 0; at < valid.size(); ++at) {
            std::string text = valid;
            text[at] = bad;
            try {
                Base64UrlEncoder::Decode(text, bits);
                ADD_FAILURE() << "decoded with a bad character at " << at;
            } catch (const DecodingException& e) {
                EXPECT_STREQ(e.what(), "Undecodable Base64URL string");
            }
        }
    }
}

}  // namespace
}  // namespace Gpp::Encoder
