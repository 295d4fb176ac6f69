#pragma once

#include <string_view>

#include "sdk/privacy/gpp/BitString.h"

namespace Gpp::Encoder {

// Base64url as consent strings use it: each character of [A-Za-z0-9-_] is 6 bits, most
// significant first, with no padding character and nothing added or dropped at the end.
class Base64UrlEncoder {
public:
    // Replaces `out` with the bits of `text`. Throws DecodingException "Undecodable Base64URL
    // string" for any other character.
    static void Decode(std::string_view text, BitString& out);
};

}  // namespace Gpp::Encoder
