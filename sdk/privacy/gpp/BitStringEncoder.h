#pragma once

#include <span>
#include <string_view>

#include "sdk/privacy/gpp/BitString.h"
#include "sdk/privacy/gpp/EncodableBitStringFields.h"

namespace Gpp::Encoder {

// Reads a segment's fields in order from its bits, each taking its part from where the last
// one ended.
class BitStringEncoder {
public:
    static const BitStringEncoder& GetInstance();

    // Throws DecodingException "Field not found: '<name>'" for a name without a field and
    // "Unable to decode <name>" (the cause nested) for a field that fails; a field that is
    // not hard-fail and does not fit ends decoding there, later fields keeping their values.
    void Decode(BitView bits, std::span<const std::string_view> fieldNames, const EncodableBitStringFields& fields) const;
};

}  // namespace Gpp::Encoder
