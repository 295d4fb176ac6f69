/*
 * Measures how many bits a field takes from a position, throwing SubstringException when they do
 * not fit.
 */
#include "sdk/privacy/gpp/DataTypes.h"

namespace Gpp::Encoder {

size_t AbstractEncodableBitStringDataType::FixedLength(BitView bits, size_t fromIndex, size_t width) {
    if (!bits.Has(fromIndex, width))
        throw SubstringException("Bit string of length " + std::to_string(bits.Size()) + " has no " +
                                 std::to_string(width) + " bits from index " + std::to_string(fromIndex));
    return width;
}

size_t EncodableOptimizedFixedRange::Length(BitView bits, size_t from) const {
    // Also leaves the id count in _rangeIds for DecodeInto's Check, so measure a field before
    // decoding it.
    return OptimizedFixedRangeEncoder::Length(bits, from, _rangeIds);
}

size_t EncodableArrayOfFixedIntegerRanges::Length(BitView bits, size_t from) const {
    return ArrayOfRangesEncoder::Length(bits, from, _keyBits, _typeBits);
}

}  // namespace Gpp::Encoder
