// TCF version 2 strings written field by field (TcStringWriter) and read back through the
// section: every core field, vendor lists in both encodings, restrictions, the optional
// segments, lazy decoding and the error texts of malformed strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "sdk/privacy/gpp/Exceptions.h"
#include "sdk/privacy/gpp/TcfEuV2.h"
#include "tests/sdk/privacy/gpp/TcStringWriter.h"

namespace Gpp::Encoder {
namespace {

using TcfTest::CoreHeader;
using TcfTest::TcStringWriter;
using F = TcfEuV2Field;

// Reads a field as type T. std::get throws std::bad_variant_access when the field holds another
// type, so each use also checks the type stored under that name.
template <class T>
const T& Get(TcfEuV2& tcf, std::string_view name) {
    return std::get<T>(tcf.GetFieldValue(name));
}

// Builds the expected flags from numbers that start at 1: purpose 24 is index 23. Each number must
// lie in 1 to count, since the index is not checked.
std::vector<bool> Flags(int count, const std::vector<int>& set) {
    std::vector<bool> flags(static_cast<size_t>(count));
    for (int n : set) flags[static_cast<size_t>(n - 1)] = true;
    return flags;
}

// Turns a time back into the unit the string stores, so that it compares directly with the
// header's numbers. 100 ms make one decisecond, and the division drops any smaller remainder.
int64_t Deciseconds(const Datetime& t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() / 100;
}

// The whole error with its causes, or "(no error)".
template <class F>
std::string ErrorOf(F&& f) {
    // Inside this template F is the callable's type and hides the field-name alias F declared
    // above.
    try {
        f();
    } catch (const std::exception& e) {
        return FullMessage(e);
    }
    return "(no error)";
}

TEST(TcfEuV2, ReadsEveryCoreField) {
    const CoreHeader h;
    // The two vendor lists use different encodings, so one core covers both. After them comes one
    // restriction: a 12-bit count of 1, key 2 in six bits, type 0 in two bits, then the ids 5 to
    // 7.
    const std::string core = h.Write()
                                 .VendorBitfield(12, {2, 5, 12})
                                 .VendorRanges(700, {{1, 3}, {700, 700}})
                                 .Int(1, 12)
                                 .Int(2, 6)
                                 .Int(0, 2)
                                 .Range({{5, 7}})
                                 .Encoded();
    ASSERT_EQ(core.front(), 'C');  // version 2 in the first six bits
    TcfEuV2 tcf(core);
    // The expected values from here to the country code repeat CoreHeader's defaults, so a default
    // changed there must change here too. Neighbouring fields differ, for example 300 and 7 or two
    // dates 123 deciseconds apart, so that swapped or shifted fields show.
    EXPECT_EQ(Get<int>(tcf, F::VERSION), 2);
    EXPECT_EQ(Deciseconds(Get<Datetime>(tcf, F::CREATED)), 16'500'000'000);
    EXPECT_EQ(Deciseconds(Get<Datetime>(tcf, F::LAST_UPDATED)), 16'500'000'123);
    EXPECT_EQ(Get<int>(tcf, F::CMP_ID), 300);
    EXPECT_EQ(Get<int>(tcf, F::CMP_VERSION), 7);
    EXPECT_EQ(Get<int>(tcf, F::CONSENT_SCREEN), 3);
    EXPECT_EQ(Get<std::string>(tcf, F::CONSENT_LANGUAGE), "FR");
    EXPECT_EQ(Get<int>(tcf, F::VENDOR_LIST_VERSION), 142);
    EXPECT_EQ(Get<int>(tcf, F::POLICY_VERSION), 4);
    EXPECT_EQ(Get<bool>(tcf, F::IS_SERVICE_SPECIFIC), true);
    EXPECT_EQ(Get<bool>(tcf, F::USE_NON_STANDARD_STACKS), false);
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::SPECIAL_FEATURE_OPTINS), Flags(12, {1}));
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PURPOSE_CONSENTS), Flags(24, {1, 3}));
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PURPOSE_LEGITIMATE_INTERESTS), Flags(24, {2, 7, 24}));
    EXPECT_EQ(Get<bool>(tcf, F::PURPOSE_ONE_TREATMENT), true);
    EXPECT_EQ(Get<std::string>(tcf, F::PUBLISHER_COUNTRY_CODE), "DE");
    EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDOR_CONSENTS), (std::vector<int>{2, 5, 12}));
    // The entry {700, 700} is written as a single id, without an end, and has to follow the
    // expanded range 1 to 3.
    EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDOR_LEGITIMATE_INTERESTS), (std::vector<int>{1, 2, 3, 700}));
    EXPECT_EQ(Get<std::vector<RangeEntry>>(tcf, F::PUBLISHER_RESTRICTIONS),
              (std::vector<RangeEntry>{{2, 0, {5, 6, 7}}}));
}

TEST(TcfEuV2, PurposeConsentsOfPurposesOneAndThreeOnly) {
    CoreHeader h;
    // Set here although it equals the default, so that this test does not depend on CoreHeader
    // keeping it.
    h.PurposeConsents = {1, 3};
    TcfEuV2 tcf(h.Write().VendorBitfield(0, {}).VendorBitfield(0, {}).Int(0, 12).Encoded());
    const std::vector<bool>& consents = tcf.GetPurposeConsents();
    ASSERT_EQ(consents.size(), 24u);
    EXPECT_EQ(consents, Flags(24, {1, 3}));
    std::vector<bool> again;
    // The static read decodes the string the section gives back, so both routes must agree on the
    // same flags.
    EXPECT_TRUE(TcfEuV2::TryGetPurposeConsents(tcf.GetEncodedString(), again));
    EXPECT_EQ(again, consents);
}

// Vendor lists as consent platforms write them, with what each must read as.
TEST(TcfEuV2, VendorListsInEitherEncoding) {
    // Ids 1, 4, 7 and so on up to 898, 300 in all.
    std::vector<int> many;  // a few hundred vendors, every third up to 900
    for (int id = 1; id <= 900; id += 3) many.push_back(id);
    struct Case {
        const char* name;
        TcStringWriter consents;
        TcStringWriter interests;
        std::vector<int> consentIds;
        std::vector<int> interestIds;
    };
    // The interests start at the bit where the consents end, so a wrong length for the first list
    // would also spoil the second. That is why the encodings and sizes are mixed within a case.
    const std::vector<Case> cases{
        {"empty bitfields", TcStringWriter().VendorBitfield(0, {}), TcStringWriter().VendorBitfield(0, {}), {}, {}},
        {"a few hundred in a bitfield", TcStringWriter().VendorBitfield(900, many),
         TcStringWriter().VendorRanges(900, {{10, 20}}), many,
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"largest vendor id", TcStringWriter().VendorRanges(65535, {{65535, 65535}}),
         TcStringWriter().VendorBitfield(65535, {1, 65535}), {65535}, {1, 65535}},
        {"empty range list", TcStringWriter().VendorRanges(0, {}), TcStringWriter().VendorRanges(3, {{3, 3}}), {}, {3}},
    };
    for (const Case& c : cases) {
        TcStringWriter w = CoreHeader().Write();
        // Raw joins the lists as bits, with no filling between them; only the end of the whole
        // core is filled up to a six-bit character. The last 12 bits are an empty restriction
        // list.
        w.Raw(c.consents.Bits()).Raw(c.interests.Bits()).Int(0, 12);
        TcfEuV2 tcf(w.Encoded());
        EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDOR_CONSENTS), c.consentIds) << c.name;
        EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDOR_LEGITIMATE_INTERESTS), c.interestIds) << c.name;
    }
}

TEST(TcfEuV2, RestrictionsAreOptionalAtTheEnd) {
    // These fields take 213 + 21 + 17 = 251 bits. With no tail, Encoded fills them to 252, which
    // leaves a single bit where the 12-bit restriction count would start.
    const TcStringWriter vendors = CoreHeader().Write().VendorBitfield(4, {4}).VendorBitfield(0, {});
    struct Case {
        const char* name;
        std::string tail;
    };
    // Absent, and cut short inside its list: both keep the earlier fields and an empty list.
    for (const Case& c : {Case{"absent", ""}, Case{"count only partly there", "0000001"},
                          Case{"entries claimed, missing", TcStringWriter().Int(3, 12).Int(1, 6).Int(1, 2).Bits()}}) {
        // Raw appends to the writer it is called on, so each case needs its own copy or the tails
        // would pile up.
        TcStringWriter w = vendors;
        TcfEuV2 tcf(w.Raw(c.tail).Encoded());
        EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDOR_CONSENTS), (std::vector<int>{4})) << c.name;
        EXPECT_TRUE(Get<std::vector<RangeEntry>>(tcf, F::PUBLISHER_RESTRICTIONS).empty()) << c.name;
    }
}

TEST(TcfEuV2, OptionalSegmentsInAnyOrderAndTheirDefaultsWhenMissing) {
    const std::string core = CoreHeader().Write().VendorBitfield(3, {1}).VendorBitfield(0, {}).Int(0, 12).Encoded();
    // The first three bits of an optional segment are its type. Type 1 followed by the zero top
    // bits of the largest id gives 001000, which is 8 or 'I'; type 2 gives 010000, which is 16 or
    // 'Q'.
    const std::string disclosed = TcStringWriter().Int(1, 3).VendorBitfield(6, {2, 6}).Encoded();
    const std::string allowed = TcStringWriter().Int(2, 3).VendorRanges(50, {{40, 42}}).Encoded();
    // Type, 24 consents, 24 legitimate interests, then a six-bit number of custom purposes. That
    // number, 3 here, sets the length of both flag lists after it.
    const std::string publisher = TcStringWriter()
                                      .Int(3, 3)
                                      .Flags(24, {1, 2})
                                      .Flags(24, {24})
                                      .Int(3, 6)
                                      .Flags(3, {2})
                                      .Flags(3, {1, 3})
                                      .Encoded();
    ASSERT_EQ(disclosed.front(), 'I');
    ASSERT_EQ(allowed.front(), 'Q');
    ASSERT_EQ(publisher.front(), 'e');  // type 3, then purposes 1 and 2: 011 110

    // The segments come in the reverse of their type order, so their position cannot tell which is
    // which.
    TcfEuV2 tcf(core + "." + publisher + "." + allowed + "." + disclosed);
    EXPECT_EQ(Get<int>(tcf, F::VENDORS_DISCLOSED_SEGMENT_TYPE), 1);
    EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDORS_DISCLOSED), (std::vector<int>{2, 6}));
    EXPECT_EQ(Get<int>(tcf, F::VENDORS_ALLOWED_SEGMENT_TYPE), 2);
    EXPECT_EQ(Get<std::vector<int>>(tcf, F::VENDORS_ALLOWED), (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(Get<int>(tcf, F::PUBLISHER_PURPOSES_SEGMENT_TYPE), 3);
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PUBLISHER_CONSENTS), Flags(24, {1, 2}));
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PUBLISHER_LEGITIMATE_INTERESTS), Flags(24, {24}));
    EXPECT_EQ(Get<int>(tcf, F::NUM_CUSTOM_PURPOSES), 3);
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PUBLISHER_CUSTOM_CONSENTS), Flags(3, {2}));
    EXPECT_EQ(Get<std::vector<bool>>(tcf, F::PUBLISHER_CUSTOM_LEGITIMATE_INTERESTS), Flags(3, {1, 3}));

    // Core only: the other segments keep their initial values.
    TcfEuV2 coreOnly(core);
    EXPECT_EQ(Get<std::vector<int>>(coreOnly, F::VENDOR_CONSENTS), (std::vector<int>{1}));
    // The type fields read 1, 2 and 3 even without their segments, so they do not tell whether a
    // segment was present.
    EXPECT_EQ(Get<int>(coreOnly, F::VENDORS_DISCLOSED_SEGMENT_TYPE), 1);
    EXPECT_TRUE(Get<std::vector<int>>(coreOnly, F::VENDORS_DISCLOSED).empty());
    EXPECT_EQ(Get<int>(coreOnly, F::VENDORS_ALLOWED_SEGMENT_TYPE), 2);
    EXPECT_EQ(Get<int>(coreOnly, F::PUBLISHER_PURPOSES_SEGMENT_TYPE), 3);
    EXPECT_EQ(Get<std::vector<bool>>(coreOnly, F::PUBLISHER_CONSENTS), std::vector<bool>(24));
    EXPECT_TRUE(Get<std::vector<bool>>(coreOnly, F::PUBLISHER_CUSTOM_CONSENTS).empty());
}

TEST(TcfEuV2, EmptyStringReadsInitialValues) {
    // The creation time of an empty string comes from the engine clock, so the clock is set to a
    // known moment before the section is built.
    Engine::Clock::Set(Engine::Clock::FromUtc(2024, 3, 14, 17));
    TcfEuV2 tcf("");
    EXPECT_EQ(Get<int>(tcf, F::VERSION), 2);
    // The initial policy version is 2, not the 4 that CoreHeader writes: these values come from
    // the section itself.
    EXPECT_EQ(Get<int>(tcf, F::POLICY_VERSION), 2);
    EXPECT_EQ(Get<std::string>(tcf, F::CONSENT_LANGUAGE), "EN");
    EXPECT_EQ(Get<std::string>(tcf, F::PUBLISHER_COUNTRY_CODE), "AA");
    EXPECT_EQ(tcf.GetPurposeConsents(), std::vector<bool>(24));
    EXPECT_LE(std::chrono::abs(Get<Datetime>(tcf, F::CREATED) - Engine::Clock::FromUtc(2024, 3, 14, 17)),
              std::chrono::seconds(5));
    // The clock is shared with other tests, so the set time must not outlive this one. A failed
    // EXPECT does not leave the test and still gets here.
    Engine::Clock::Reset();
}

TEST(TcfEuV2, DecodesOnlyWhatIsReadAndAgainAfterANewString) {
    const std::string core = CoreHeader().Write().VendorBitfield(1, {1}).VendorBitfield(0, {}).Int(0, 12).Encoded();
    // Constructing never throws; a broken disclosed part does not stop reading the core.
    TcfEuV2 tcf(core + ".I+/");
    // The leading 'I' marks the extra part as type 1, so its bad '+' matters only once a field of
    // that segment is read.
    EXPECT_EQ(tcf.GetPurposeConsents(), Flags(24, {1, 3}));
    EXPECT_EQ(ErrorOf([&] { tcf.GetFieldValue(F::VENDORS_DISCLOSED); }),
              "Unable to decode TcfEuV2VendorsDisclosedSegment 'I+/': Undecodable Base64URL string");

    CoreHeader other;
    // Purpose 24 alone shares nothing with the earlier 1 and 3, so flags left over from the first
    // string would show.
    other.PurposeConsents = {24};
    tcf.Decode(other.Write().VendorBitfield(0, {}).VendorBitfield(0, {}).Encoded());
    EXPECT_EQ(tcf.GetPurposeConsents(), Flags(24, {24}));
    // The new string has no disclosed part, so the field that failed above now reads its initial
    // empty list. The old broken text must be gone.
    EXPECT_TRUE(Get<std::vector<int>>(tcf, F::VENDORS_DISCLOSED).empty());
}

TEST(TcfEuV2, MalformedStringsFailWithTheirErrorTexts) {
    const std::string core = CoreHeader().Write().VendorBitfield(1, {1}).VendorBitfield(0, {}).Int(0, 12).Encoded();
    // Version 1 puts 000001 in the first six bits, hence the 'B'. The layout after it is still
    // that of version 2, so the version value is the only thing to refuse.
    CoreHeader version1;
    version1.Version = 1;
    const std::string v1 = version1.Write().VendorBitfield(1, {1}).VendorBitfield(0, {}).Encoded();
    ASSERT_EQ(v1.front(), 'B');
    // The vendor consents claim 4095 range entries that are not there.
    const std::string claimed = CoreHeader().Write().Int(100, 16).Bool(true).Int(4095, 12).Encoded();
    struct Case {
        std::string input;
        std::string outer;  // what() of the thrown error
        std::string cause;  // the start of its causes, after the outer text and ": "
    };
    // Three characters hold 18 bits: the version and 12 of the 36 bits of Created. 36 characters
    // hold 216, three bits past the 213-bit header, so the vendor consents fail. 'g' is 100000,
    // which starts with type 4, and '!' is outside the alphabet, so neither names a segment. 'Y'
    // is 011000, type 3, whose bad '+' does not stop a core read.
    const std::vector<Case> cases{
        {"CPc+/A", "Unable to decode TcfEuV2CoreSegment 'CPc+/A'", "Undecodable Base64URL string"},
        {core.substr(0, 3), "Unable to decode TcfEuV2CoreSegment '" + core.substr(0, 3) + "'", "Unable to decode Created: "},
        {core.substr(0, 36), "Unable to decode TcfEuV2CoreSegment '" + core.substr(0, 36) + "'",
         "Unable to decode VendorConsents: "},
        {claimed, "Unable to decode TcfEuV2CoreSegment '" + claimed + "'", "Unable to decode VendorConsents: "},
        {v1, "Unable to decode TcfEuV2CoreSegment '" + v1 + "'", "Unable to decode Version: Invalid value '1'"},
        {core + ".g", "Invalid segment 'g'", ""},
        {"!" + core, "Invalid segment '!" + core + "'", ""},
        {core + ".Y+", "(reads the core)", ""},
    };
    for (const Case& c : cases) {
        TcfEuV2 tcf(c.input);
        if (c.outer == "(reads the core)") {
            EXPECT_EQ(tcf.GetPurposeConsents(), Flags(24, {1, 3}));
            continue;
        }
        // Stays empty if nothing is thrown, so the comparison after the catch fails for a string
        // that decodes by mistake.
        std::string what;
        try {
            tcf.GetPurposeConsents();
        } catch (const DecodingException& e) {
            what = e.what();
            // The 2 stands for the ": " between the texts. With an empty cause the substring still
            // asks for two characters more than the outer text, so the check also fails if any
            // cause follows.
            EXPECT_EQ(FullMessage(e).substr(0, c.outer.size() + 2 + c.cause.size()),
                      c.outer + (c.cause.empty() ? "" : ": " + c.cause))
                << c.input;
        }
        EXPECT_EQ(what, c.outer) << c.input;
        // Every read of a string that failed fails again, the same way.
        EXPECT_THROW(tcf.GetPurposeConsents(), DecodingException);
        std::string why;
        std::vector<bool> consents;
        // The static read must not throw: it returns false and gives the same outer text at the
        // start of why.
        EXPECT_FALSE(TcfEuV2::TryGetPurposeConsents(c.input, consents, &why));
        EXPECT_EQ(why.substr(0, c.outer.size()), c.outer);
    }
}

TEST(TcfEuV2, UnknownFieldNamesAreInvalid) {
    TcfEuV2 tcf("");
    // The name lacks the final "s" of the real field, so a near match must be refused too.
    EXPECT_EQ(ErrorOf([&] { tcf.GetFieldValue("PurposeConsent"); }), "Invalid field: 'PurposeConsent'");
    EXPECT_THROW(tcf.GetFieldValue("PurposeConsent"), InvalidFieldException);
    FieldValue value;
    std::string why;
    EXPECT_FALSE(tcf.TryGetFieldValue("Nope", value, &why));
    EXPECT_EQ(why, "Invalid field: 'Nope'");
    EXPECT_TRUE(tcf.TryGetFieldValue(F::CMP_ID, value, &why));
    // The string is empty, so the successful read gives the initial id, 0.
    EXPECT_EQ(std::get<int>(value), 0);
}

}  // namespace
}  // namespace Gpp::Encoder
