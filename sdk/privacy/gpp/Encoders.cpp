/*
 * Measures and decodes the bit layouts of the field types. The Length functions look into a longer
 * bit string from a position and throw SubstringException when the layout runs past its end; the
 * Decode functions then take exactly the measured part and throw DecodingException. Text overloads
 * turn their characters into bits through FromText and share the bit version. Lists of id ranges
 * go through CountRange and ReadRange, which hold the number of ids to a budget before storage is
 * allocated for them.
 */
#include "sdk/privacy/gpp/Encoders.h"

#include <bit>

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {
namespace {

[[noreturn]] void Undecodable(std::string_view what, BitView bits) {
    throw DecodingException("Undecodable " + std::string(what) + " '" + bits.ToString() + "'");
}

[[noreturn]] void Undecodable(std::string_view what, std::string_view bits) {
    throw DecodingException("Undecodable " + std::string(what) + " '" + std::string(bits) + "'");
}

[[noreturn]] void TooShort(size_t from, size_t needed, size_t size) {
    throw SubstringException("Bit string of length " + std::to_string(size) + " has no " + std::to_string(needed) +
                             " bits from index " + std::to_string(from));
}

// The text overloads: "^[0-1]*$" or the encoder's error.
BitString FromText(std::string_view what, std::string_view text) {
    auto bits = BitString::FromBinaryText(text);
    if (!bits) Undecodable(what, text);
    return std::move(*bits);
}

constexpr std::string_view kRange = "FixedIntegerRange";

// The number of ids of the range at bits[pos...] into `total`; false when the bits end first
// or the ids would pass the budget.
bool CountRange(BitView bits, size_t pos, size_t budget, size_t& total) {
    if (!bits.Has(pos, 12)) return false;
    const size_t count = bits.Read(pos, 12);
    total = 0;
    size_t at = pos + 12;
    for (size_t i = 0; i < count; ++i) {
        // 17 bits, a flag and one id, is the shortest entry; the flag must be read before the 33
        // bits of a range can be asked for.
        if (!bits.Has(at, 17)) return false;
        const bool isRange = bits.Bit(at);
        if (isRange && !bits.Has(at, 33)) return false;
        const auto start = bits.Read(at + 1, 16);
        const auto end = isRange ? bits.Read(at + 17, 16) : start;
        // Both ends count: 5 to 7 is 3 ids. A range whose end lies below its start adds none, and
        // the test keeps the unsigned subtraction from wrapping.
        if (end >= start) total += end - start + 1;
        // Tested after each entry, so an oversized list stops the count early.
        if (total > budget) return false;
        at += isRange ? 33 : 17;
    }
    return true;
}

// Decodes the range at bits[pos...], moving pos past it and appending to ids; false when the
// bits end first or the ids would pass the budget (which is lowered by what was appended).
bool ReadRange(BitView bits, size_t& pos, size_t& budget, std::vector<int>& ids) {
    // First the entries fit and their ids stay within the budget; then one allocation.
    size_t total = 0;
    // Nothing is changed on failure: ids, pos and budget are written only after the whole range
    // has passed. The loop below can therefore read without asking Has again.
    if (!CountRange(bits, pos, budget, total)) return false;
    const size_t count = bits.Read(pos, 12);
    const size_t first = pos + 12;
    size_t at = first;
    size_t out = ids.size();
    ids.resize(out + total);
    for (size_t i = 0; i < count; ++i) {
        const bool isRange = bits.Bit(at);
        const auto start = bits.Read(at + 1, 16);
        const auto end = isRange ? bits.Read(at + 17, 16) : start;
        // Fills exactly the slots CountRange counted, as a reversed range runs zero times here
        // too. The two loops must agree, or this would write past the resized list.
        for (auto id = start; id <= end; ++id) ids[out++] = static_cast<int>(id);
        at += isRange ? 33 : 17;
    }
    // What is left carries over to the next range when a caller passes the same budget again.
    budget -= total;
    pos = at;
    return true;
}

}  // namespace

std::string FixedIntegerEncoder::Encode(int64_t value, int bitStringLength) {
    // Shifting out the allowed digits leaves nothing if the value fits: with 3 bits, 5 >> 3 is 0
    // and passes, 8 >> 3 is 1 and throws. From 63 bits on, each non-negative int64_t fits, and
    // skipping the shift avoids an undefined one of 64 or more.
    if (value < 0 || bitStringLength < 0 || (bitStringLength < 63 && (value >> bitStringLength) != 0))
        throw EncodingException("Numeric value '" + std::to_string(value) + "' is too large for a bit string length of '" +
                                std::to_string(bitStringLength) + "'");
    std::string bits(static_cast<size_t>(bitStringLength), '0');
    // Bit i lands i places from the right end, so 5 in 6 bits gives "000101". Places beyond the 63
    // value bits keep their '0'.
    for (int i = 0; i < bitStringLength && i < 63; ++i)
        if ((value >> i) & 1) bits[bits.size() - 1 - static_cast<size_t>(i)] = '1';
    return bits;
}

int FixedIntegerEncoder::Decode(BitView bits) {
    // 31 bits is the most a non-negative int can hold.
    if (bits.Size() > 31) Undecodable("FixedInteger", bits);
    return static_cast<int>(bits.Read(0, static_cast<unsigned>(bits.Size())));
}
int FixedIntegerEncoder::Decode(std::string_view bits) {
    // Tested before FromText, so an overlong text is refused without being converted.
    if (bits.size() > 31) Undecodable("FixedInteger", bits);
    // The temporary BitString lives until the end of the full expression, so its view is usable
    // throughout the inner Decode.
    return Decode(FromText("FixedInteger", bits).View());
}

bool BooleanEncoder::Decode(BitView bits) {
    if (bits.Size() != 1) Undecodable("Boolean", bits);
    return bits.Bit(0);
}
bool BooleanEncoder::Decode(std::string_view bits) { return Decode(FromText("Boolean", bits).View()); }

Datetime DatetimeEncoder::Decode(BitView bits) {
    if (bits.Size() != 36) Undecodable("Datetime", bits);
    const auto deciseconds = static_cast<int64_t>(bits.Read(0, 36));
    // A decisecond is 100 ms, so 15 becomes 1500 ms; the largest 36-bit count times 100 still fits
    // in int64_t.
    return Datetime{} + std::chrono::milliseconds(deciseconds * 100);
}
Datetime DatetimeEncoder::Decode(std::string_view bits) { return Decode(FromText("Datetime", bits).View()); }

std::string FixedStringEncoder::Decode(BitView bits) {
    if (bits.Size() % 6 != 0) Undecodable("FixedString", bits);
    std::string text;
    text.reserve(bits.Size() / 6);
    for (size_t i = 0; i < bits.Size(); i += 6) {
        const auto v = bits.Read(i, 6);
        text += v == 63 ? ' ' : static_cast<char>('A' + v);
    }
    const auto first = text.find_first_not_of(' ');
    // A text of blanks only, or no bits at all, comes out empty; this return also keeps npos out
    // of the substr below.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
std::string FixedStringEncoder::Decode(std::string_view bits) {
    return Decode(FromText("FixedString", bits).View());
}

std::vector<bool> FixedBitfieldEncoder::Decode(BitView bits) {
    std::vector<bool> flags;
    Decode(bits, flags);
    return flags;
}
void FixedBitfieldEncoder::Decode(BitView bits, std::vector<bool>& flags) {
    // All false, then only the set bits, a word at a time.
    flags.assign(bits.Size(), false);
    for (size_t i = 0; i < bits.Size(); i += 64) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(64, bits.Size() - i));
        // Moves the chunk's first bit to the top of the word, so that leading zeros count
        // positions from i. The loop condition makes n at least 1, which keeps the shift below 64.
        // For the bits 101, the set flags are i and i + 2.
        uint64_t word = bits.Read(i, n) << (64 - n);
        while (word) {
            const int lead = std::countl_zero(word);
            flags[i + static_cast<size_t>(lead)] = true;
            // Clears the bit just handled; without this the loop would never end.
            word &= ~(uint64_t{1} << (63 - lead));
        }
    }
}
std::vector<bool> FixedBitfieldEncoder::Decode(std::string_view bits) {
    return Decode(FromText("FixedBitfield", bits).View());
}

size_t FixedIntegerRangeEncoder::Length(BitView bits, size_t from) {
    size_t ids = 0;
    return Length(bits, from, ids);
}

size_t FixedIntegerRangeEncoder::Length(BitView bits, size_t from, size_t& ids) {
    if (!bits.Has(from, 12)) TooShort(from, 12, bits.Size());
    const size_t count = bits.Read(from, 12);
    ids = 0;
    size_t at = from + 12;
    for (size_t i = 0; i < count; ++i) {
        // A missing flag is treated as a single id, so the check below reports the shortfall
        // instead of Bit reading past the end.
        const bool isRange = bits.Has(at, 1) && bits.Bit(at);
        const size_t entry = isRange ? 33 : 17;
        if (!bits.Has(at, entry)) TooShort(at, entry, bits.Size());
        const auto start = bits.Read(at + 1, 16);
        const auto end = isRange ? bits.Read(at + 17, 16) : start;
        // Only counted, not limited here: OptimizedFixedRangeEncoder::Check compares the sum with
        // kMaxRangeIds later.
        if (end >= start) ids += end - start + 1;
        at += entry;
    }
    return at - from;
}

std::vector<int> FixedIntegerRangeEncoder::Decode(BitView bits) {
    std::vector<int> ids;
    size_t pos = 0;
    size_t budget = kMaxRangeIds;
    if (!ReadRange(bits, pos, budget, ids)) Undecodable(kRange, bits);
    return ids;
}
std::vector<int> FixedIntegerRangeEncoder::Decode(std::string_view bits) { return Decode(FromText(kRange, bits).View()); }

size_t OptimizedFixedRangeEncoder::Length(BitView bits, size_t from) {
    size_t ids = 0;
    return Length(bits, from, ids);
}

size_t OptimizedFixedRangeEncoder::Length(BitView bits, size_t from, size_t& rangeIds) {
    rangeIds = 0;
    if (!bits.Has(from, 17)) TooShort(from, 17, bits.Size());
    // Bit 16 selects the encoding. For a range the maximum id is not used, since the entries give
    // the length.
    if (bits.Bit(from + 16)) return 17 + FixedIntegerRangeEncoder::Length(bits, from + 17, rangeIds);
    const size_t maxId = bits.Read(from, 16);
    if (!bits.Has(from + 17, maxId)) TooShort(from + 17, maxId, bits.Size());
    // A maximum id of 10 takes 27 bits; 0 takes just the 17 of the header.
    return 17 + maxId;
}

void OptimizedFixedRangeEncoder::Check(BitView bits, size_t rangeIds) {
    // Length has already shown that the entries fit, so the id budget is the one way left for a
    // measured range to fail. A bitfield comes with 0 ids and passes.
    if (bits.Size() < 17 || rangeIds > kMaxRangeIds) Undecodable(kRange, bits);
}

std::vector<int> OptimizedFixedRangeEncoder::Decode(BitView bits) {
    if (bits.Size() < 17) Undecodable(kRange, bits);
    if (bits.Bit(16)) {
        std::vector<int> ids;
        size_t pos = 17;
        size_t budget = kMaxRangeIds;
        if (!ReadRange(bits, pos, budget, ids)) Undecodable(kRange, bits);
        return ids;
    }
    // The bitfield, a word at a time: only the set bits cost anything.
    const BitView field = bits.From(17);
    // The maximum id is not read again: the field is whatever follows the header, so extra bits
    // after the measured part would be taken as ids. Counting the set bits first allows a single
    // allocation of the exact size.
    size_t count = 0;
    for (size_t i = 0; i < field.Size(); i += 64) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(64, field.Size() - i));
        count += static_cast<size_t>(std::popcount(field.Read(i, n)));
    }
    std::vector<int> ids(count);
    int* out = ids.data();
    for (size_t i = 0; i < field.Size(); i += 64) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(64, field.Size() - i));
        uint64_t word = field.Read(i, n) << (64 - n);
        // Lowest id first: the highest set bit of the word.
        while (word) {
            // Ids start at 1, hence the + 1: the first bit of the second word, i = 64 and lead =
            // 0, is id 65.
            const int lead = std::countl_zero(word);
            *out++ = static_cast<int>(i) + lead + 1;
            word &= ~(uint64_t{1} << (63 - lead));
        }
    }
    return ids;
}
std::vector<int> OptimizedFixedRangeEncoder::Decode(std::string_view bits) {
    return Decode(FromText(kRange, bits).View());
}

size_t ArrayOfRangesEncoder::Length(BitView bits, size_t from, unsigned keyBits, unsigned typeBits) {
    if (!bits.Has(from, 12)) TooShort(from, 12, bits.Size());
    const size_t count = bits.Read(from, 12);
    size_t at = from + 12;
    for (size_t i = 0; i < count; ++i) {
        if (!bits.Has(at, keyBits + typeBits)) TooShort(at, keyBits + typeBits, bits.Size());
        at += keyBits + typeBits;
        // Each entry's range has its own length, so the next entry can be found only by walking
        // this one.
        at += FixedIntegerRangeEncoder::Length(bits, at);
    }
    return at - from;
}

std::vector<RangeEntry> ArrayOfRangesEncoder::Decode(BitView bits, unsigned keyBits, unsigned typeBits) {
    if (!bits.Has(0, 12)) Undecodable("FixedInteger", bits);
    const size_t count = bits.Read(0, 12);
    std::vector<RangeEntry> entries;
    size_t pos = 12;
    // One budget for the whole list, lowered by each ReadRange. A single entry may thus hold more
    // than kMaxRangeIds ids as long as the total stays within the limit.
    size_t budget = kMaxRangeEntryIds;
    for (size_t i = 0; i < count; ++i) {
        // Each entry needs at least its key, type and count: a claimed count past the bits
        // fails here, before the list grows.
        if (!bits.Has(pos, keyBits + typeBits + 12)) Undecodable("FixedInteger", bits.From(pos));
        RangeEntry entry;
        entry.Key = static_cast<int>(bits.Read(pos, keyBits));
        entry.Type = static_cast<int>(bits.Read(pos + keyBits, typeBits));
        pos += keyBits + typeBits;
        // The error text starts at the range's 12-bit count, leaving out the key and type already
        // read.
        const size_t rangeStart = pos;
        if (!ReadRange(bits, pos, budget, entry.Ids)) Undecodable(kRange, bits.From(rangeStart));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Gpp::Encoder
