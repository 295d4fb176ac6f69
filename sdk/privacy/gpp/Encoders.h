#pragma once

// The bit-level encoders of the consent-string fields. Each Decode reads exactly the bits it is
// given (a field's part, see the Length functions) and throws DecodingException with the
// encoder's own text on bits it cannot read. The text overloads take "0"s and "1"s and refuse
// any other character with the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/privacy/gpp/BitString.h"
#include "sdk/privacy/gpp/FieldValue.h"

namespace Gpp::Encoder {

// No list of ids holds more than the 16-bit id space: more can only be repeats, and a string of
// a few kilobytes must not make the decoder build a list of a billion ids.
inline constexpr size_t kMaxRangeIds = 65536;
// All entries of a list of ranges together (publisher restrictions).
inline constexpr size_t kMaxRangeEntryIds = 16 * kMaxRangeIds;

// Encoders and decoders of each field kind between values and bits.

// Unsigned integers of a fixed number of bits.
struct FixedIntegerEncoder {
    // The base-2 digits of value, filled on the left with "0" up to bitStringLength. Throws
    // EncodingException for a negative value or one that needs more bits.
    static std::string Encode(int64_t value, int bitStringLength);
    // At most 31 bits (the widest field has 16).
    static int Decode(BitView bits);
    static int Decode(std::string_view bits);
};

// Single-bit flags.
struct BooleanEncoder {
    static bool Decode(BitView bits);  // exactly one bit
    static bool Decode(std::string_view bits);
};

// Times as deciseconds since 1970.
struct DatetimeEncoder {
    // Exactly 36 bits: deciseconds since 1970-01-01 00:00:00 UTC.
    static Datetime Decode(BitView bits);
    static Datetime Decode(std::string_view bits);
};

// Texts of 6-bit letters.
struct FixedStringEncoder {
    // 6 bits a character: 63 is a blank, v is the letter 'A' + v; trimmed.
    static std::string Decode(BitView bits);
    static std::string Decode(std::string_view bits);
};

// Fixed runs of flags.
struct FixedBitfieldEncoder {
    static std::vector<bool> Decode(BitView bits);
    static std::vector<bool> Decode(std::string_view bits);
    // Into `flags`, reusing its storage.
    static void Decode(BitView bits, std::vector<bool>& flags);
};

// 12 bits of count, then per entry a range flag, a 16-bit start and, for a range, a 16-bit end.
struct FixedIntegerRangeEncoder {
    // The number of bits the range starting at `from` takes; SubstringException when the
    // string ends first.
    static size_t Length(BitView bits, size_t from);
    // Also the number of ids the entries name, repeats counted.
    static size_t Length(BitView bits, size_t from, size_t& ids);
    static std::vector<int> Decode(BitView bits);
    static std::vector<int> Decode(std::string_view bits);
};

// 16 bits of maximum id, 1 bit of encoding type, then a bitfield of the maximum id's length
// (bit i is id i + 1) or, for type 1, a fixed integer range.
struct OptimizedFixedRangeEncoder {
    static size_t Length(BitView bits, size_t from);
    // Also the number of ids of a range encoding (0 for a bitfield).
    static size_t Length(BitView bits, size_t from, size_t& rangeIds);
    // Throws what Decode would for the bits Length measured, without building the list.
    static void Check(BitView bits, size_t rangeIds);
    static std::vector<int> Decode(BitView bits);
    static std::vector<int> Decode(std::string_view bits);
};

// 12 bits of count, then per entry a key, a type and a fixed integer range.
struct ArrayOfRangesEncoder {
    static size_t Length(BitView bits, size_t from, unsigned keyBits, unsigned typeBits);
    static std::vector<RangeEntry> Decode(BitView bits, unsigned keyBits, unsigned typeBits);
};

}  // namespace Gpp::Encoder
