// The field encoders at the bit level: widths, id lists in both encodings, the bounds on what a
// hostile string can make the decoder build, and the encoders' own error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/privacy/gpp/Encoders.h"
#include "sdk/privacy/gpp/Exceptions.h"
#include "tests/sdk/privacy/gpp/TcStringWriter.h"

namespace Gpp::Encoder {
namespace {

using TcfTest::TcStringWriter;

// Runs the callable and returns the text of the error it throws. A call that throws nothing yields
// "(no error)", so a missing throw shows up as a text mismatch instead of passing.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return FullMessage(e);
    }
    return "(no error)";
}

TEST(GppEncoders, FixedIntegerEncodesLeftFilledAndDecodesBack) {
    struct Case {
        int64_t value;
        int bits;
        const char* text;
    };
    // 300 is 256 + 32 + 8 + 4, nine significant bits, so three zeros on the left fill it to 12.
    // 63, 65535 and 5 fill their widths exactly and gain none.
    for (const Case& c : {Case{0, 6, "000000"}, Case{2, 6, "000010"}, Case{63, 6, "111111"}, Case{300, 12, "000100101100"},
                          Case{65535, 16, "1111111111111111"}, Case{5, 3, "101"}}) {
        EXPECT_EQ(FixedIntegerEncoder::Encode(c.value, c.bits), c.text) << c.value;
        EXPECT_EQ(FixedIntegerEncoder::Decode(std::string_view(c.text)), c.value) << c.text;
    }
    // 63 is the largest value six bits hold, so 64 must be refused rather than cut to 000000, and
    // -1 rather than wrapped to 111111.
    EXPECT_THROW(FixedIntegerEncoder::Encode(64, 6), EncodingException);
    EXPECT_THROW(FixedIntegerEncoder::Encode(-1, 6), EncodingException);
}

TEST(GppEncoders, TextThatIsNotBitsOrHasTheWrongWidthIsRefusedWithTheEncodersText) {
    struct Case {
        std::string error;
        std::string expected;
    };
    // Each lambda runs while this list is built, so the loop below only compares texts. The
    // all-zero inputs fail on width alone: 35 is one short of a 36-bit date, 5 is not a whole
    // six-bit letter, and 10 cannot hold a 12-bit entry count. The optimized decoder is expected
    // to report under the plain range's name.
    const std::vector<Case> cases{
        {ErrorOf([] { FixedIntegerEncoder::Decode(std::string_view("01a")); }), "Undecodable FixedInteger '01a'"},
        {ErrorOf([] { BooleanEncoder::Decode(std::string_view("2")); }), "Undecodable Boolean '2'"},
        {ErrorOf([] { BooleanEncoder::Decode(std::string_view("10")); }), "Undecodable Boolean '10'"},
        {ErrorOf([] { DatetimeEncoder::Decode(std::string(35, '0')); }),
         "Undecodable Datetime '" + std::string(35, '0') + "'"},
        {ErrorOf([] { FixedStringEncoder::Decode(std::string_view("00000")); }), "Undecodable FixedString '00000'"},
        {ErrorOf([] { FixedBitfieldEncoder::Decode(std::string_view("01x")); }), "Undecodable FixedBitfield '01x'"},
        {ErrorOf([] { FixedIntegerRangeEncoder::Decode(std::string(10, '0')); }),
         "Undecodable FixedIntegerRange '0000000000'"},
        {ErrorOf([] { OptimizedFixedRangeEncoder::Decode(std::string(10, '0')); }),
         "Undecodable FixedIntegerRange '0000000000'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
}

TEST(GppEncoders, DatetimeIsDecisecondsSinceTheEpoch) {
    // The value needs 34 bits, so a 32-bit read would lose its top. One decisecond is 100 ms,
    // which turns 16'500'000'123 into 1'650'000'012'300.
    const std::string bits = TcStringWriter().Int(16'500'000'123, 36).Bits();
    const Datetime t = DatetimeEncoder::Decode(std::string_view(bits));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count(), 1'650'000'012'300);
}

TEST(GppEncoders, FixedStringReadsLettersAndTrimsBlanks) {
    EXPECT_EQ(FixedStringEncoder::Decode(std::string_view(TcStringWriter().Letters("EN").Bits())), "EN");
    // 63 is a blank: " Z " reads "Z".
    EXPECT_EQ(FixedStringEncoder::Decode(std::string_view(TcStringWriter().Int(63, 6).Letters("Z").Int(63, 6).Bits())),
              "Z");
}

TEST(GppEncoders, RangesListEveryIdOfEachEntry) {
    struct Case {
        std::vector<std::pair<int, int>> entries;
        std::vector<int> ids;
    };
    const std::vector<Case> cases{
        {{{5, 7}}, {5, 6, 7}},
        {{{3, 3}, {10, 12}, {1, 1}}, {3, 10, 11, 12, 1}},
        {{}, {}},
        {{{65535, 65535}}, {65535}},
        {{{9, 4}}, {}},  // an end before its start lists nothing
    };
    // After a 12-bit count a single id takes 17 bits and a range 33, so the second case is 12 + 17
    // + 33 + 17 = 79 bits. Ids come out in entry order, not sorted. The four bits appended for
    // Length show that it stops after the last entry.
    for (const Case& c : cases) {
        const std::string bits = TcStringWriter().Range(c.entries).Bits();
        EXPECT_EQ(FixedIntegerRangeEncoder::Decode(std::string_view(bits)), c.ids) << bits;
        EXPECT_EQ(FixedIntegerRangeEncoder::Length(BitString::FromBinaryText(bits + "0101")->View(), 0), bits.size());
    }
}

TEST(GppEncoders, OptimizedRangeReadsBitfieldOrRangesUpToTheLargestVendorId) {
    struct Case {
        std::string bits;
        std::vector<int> ids;
    };
    // Vendor ids start at 1, so index i holds id i + 1 and the list ends at 65535.
    std::vector<int> every(65535);
    for (int i = 0; i < 65535; ++i) every[static_cast<size_t>(i)] = i + 1;
    // A 16-bit largest id and one encoding bit come first, so the flag of id n sits at bit 16 + n.
    // For the same largest id of 65535 the bitfield takes 65552 bits and the single range 17 + 12
    // + 33 = 62.
    const std::vector<Case> cases{
        {TcStringWriter().VendorBitfield(10, {1, 4, 10}).Bits(), {1, 4, 10}},
        {TcStringWriter().VendorBitfield(0, {}).Bits(), {}},
        {TcStringWriter().VendorBitfield(130, {64, 65, 128, 130}).Bits(), {64, 65, 128, 130}},  // across words
        {TcStringWriter().VendorBitfield(65535, {2, 65535}).Bits(), {2, 65535}},
        {TcStringWriter().VendorRanges(65535, {{1, 65535}}).Bits(), every},
        {TcStringWriter().VendorRanges(40, {{2, 4}, {40, 40}}).Bits(), {2, 3, 4, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OptimizedFixedRangeEncoder::Decode(std::string_view(c.bits)), c.ids) << c.bits.size();
        // The part it takes is exactly what was written, whatever follows.
        EXPECT_EQ(OptimizedFixedRangeEncoder::Length(BitString::FromBinaryText(c.bits + "111")->View(), 0),
                  c.bits.size());
    }
}

TEST(GppEncoders, ClaimsBeyondTheBitsAreTooShortNotAllocations) {
    // 4095 entries claimed, none present.
    const BitString claimed = *BitString::FromBinaryText(TcStringWriter().Int(4095, 12).Bits());
    // The same shortage surfaces as SubstringException from Length and as DecodingException from
    // Decode.
    EXPECT_THROW(FixedIntegerRangeEncoder::Length(claimed.View(), 0), SubstringException);
    EXPECT_THROW(FixedIntegerRangeEncoder::Decode(claimed.View()), DecodingException);
    // A bitfield of 65535 vendors in 100 bits.
    const BitString field = *BitString::FromBinaryText(TcStringWriter().Int(65535, 16).Bool(false).Raw(std::string(100, '1')).Bits());
    // The header asks for 17 + 65535 bits and only 117 are there.
    EXPECT_THROW(OptimizedFixedRangeEncoder::Length(field.View(), 0), SubstringException);
}

TEST(GppEncoders, IdListsStayWithinTheIdSpace) {
    // Two whole-space ranges in 78 bits would list 131072 ids: refused.
    const std::string twice = TcStringWriter().Range({{0, 65535}, {0, 65535}}).Bits();
    EXPECT_EQ(ErrorOf([&] { FixedIntegerRangeEncoder::Decode(std::string_view(twice)); }),
              "Undecodable FixedIntegerRange '" + twice + "'");
    // Restrictions share a budget of 16 id spaces: 17 whole-space entries are refused.
    TcStringWriter w;
    w.Int(17, 12);
    // One such list names 65536 ids, so 17 of them name 1114112, past 16 * 65536 = 1048576, in
    // only 12 + 17 * 53 = 913 bits.
    for (int i = 0; i < 17; ++i) w.Int(static_cast<uint64_t>(i + 1), 6).Int(1, 2).Range({{0, 65535}});
    const BitString bits = *BitString::FromBinaryText(w.Bits());
    EXPECT_THROW(ArrayOfRangesEncoder::Decode(bits.View(), 6, 2), DecodingException);
}

TEST(GppEncoders, RestrictionEntriesCarryKeyTypeAndIds) {
    // The entries take 53 and 70 bits after the 12-bit count, 135 in all, which Length must match.
    // The 6 and 2 passed to both calls are the widths of key and type and have to agree with what
    // is written here.
    const std::string bits =
        TcStringWriter().Int(2, 12).Int(7, 6).Int(1, 2).Range({{5, 7}}).Int(63, 6).Int(2, 2).Range({{9, 9}, {1, 2}}).Bits();
    const BitString packed = *BitString::FromBinaryText(bits);
    EXPECT_EQ(ArrayOfRangesEncoder::Length(packed.View(), 0, 6, 2), bits.size());
    const std::vector<RangeEntry> expected{{7, 1, {5, 6, 7}}, {63, 2, {9, 1, 2}}};
    EXPECT_EQ(ArrayOfRangesEncoder::Decode(packed.View(), 6, 2), expected);
}

TEST(GppEncoders, BitViewReadsAcrossWordBoundaries) {
    // 60 zero bits then a 16-bit value straddling the first word's end.
    const BitString bits = *BitString::FromBinaryText(std::string(60, '0') + TcStringWriter().Int(0xBEEF, 16).Bits());
    // Four bits, 0xB, lie before bit 64 and the other twelve, 0xEEF, after it, so the read has to
    // join two words.
    EXPECT_EQ(bits.View().Read(60, 16), 0xBEEFu);
    EXPECT_EQ(bits.View().Sub(60, 16).ToString(), TcStringWriter().Int(0xBEEF, 16).Bits());
}

}  // namespace
}  // namespace Gpp::Encoder
