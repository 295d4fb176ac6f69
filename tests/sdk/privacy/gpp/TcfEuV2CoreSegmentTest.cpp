// Vendor lists are checked while the core decodes but built on their first read: the checks
// still refuse what building would refuse, and a segment decoded again reads its new lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/privacy/gpp/Exceptions.h"
#include "sdk/privacy/gpp/TcfEuV2.h"
#include "sdk/privacy/gpp/TcfEuV2CoreSegment.h"
#include "tests/sdk/privacy/gpp/TcStringWriter.h"

namespace Gpp::Encoder {
namespace {

using TcfTest::CoreHeader;
using F = TcfEuV2Field;

const std::vector<int>& Ids(AbstractLazilyEncodableSegment& segment, std::string_view name) {
    return std::get<std::vector<int>>(segment.GetFieldValue(name));
}

TEST(TcfEuV2CoreSegment, VendorListsOfTheLastDecodedText) {
    const std::string first = CoreHeader().Write().VendorBitfield(6, {2, 6}).VendorRanges(40, {{3, 5}}).Encoded();
    const std::string second = CoreHeader().Write().VendorRanges(90, {{7, 9}, {90, 90}}).VendorBitfield(3, {1}).Encoded();
    TcfEuV2CoreSegment segment(first);
    EXPECT_EQ(Ids(segment, F::VENDOR_CONSENTS), (std::vector<int>{2, 6}));
    segment.Decode(second);
    // The first list was built, the second not yet: both come from the second text's bits.
    EXPECT_EQ(Ids(segment, F::VENDOR_CONSENTS), (std::vector<int>{7, 8, 9, 90}));
    EXPECT_EQ(Ids(segment, F::VENDOR_LEGITIMATE_INTERESTS), (std::vector<int>{1}));
    segment.Decode(first);
    EXPECT_EQ(Ids(segment, F::VENDOR_LEGITIMATE_INTERESTS), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Ids(segment, F::VENDOR_CONSENTS), (std::vector<int>{2, 6}));
}

TEST(TcfEuV2CoreSegment, ListsPastTheIdBudgetFailThePurposeRead) {
    // Two full ranges name 131070 ids: more than the 16-bit id space, though the bits are few.
    const std::vector<std::pair<int, int>> huge{{1, 65535}, {1, 65535}};
    struct Case {
        std::string input;
        std::string field;
    };
    const std::vector<Case> cases{
        {CoreHeader().Write().VendorRanges(65535, huge).VendorBitfield(0, {}).Encoded(), "VendorConsents"},
        {CoreHeader().Write().VendorBitfield(0, {}).VendorRanges(65535, huge).Encoded(), "VendorLegitimateInterests"},
    };
    for (const Case& c : cases) {
        TcfEuV2 tcf(c.input);
        std::string why;
        std::vector<bool> consents;
        EXPECT_FALSE(TcfEuV2::TryGetPurposeConsents(c.input, consents, &why));
        const std::string prefix =
            "Unable to decode TcfEuV2CoreSegment '" + c.input + "': Unable to decode " + c.field +
            ": Undecodable FixedIntegerRange '";
        EXPECT_EQ(why.substr(0, prefix.size()), prefix);
        EXPECT_THROW(tcf.GetPurposeConsents(), DecodingException);
    }
    // Within the budget the same shape reads.
    const std::string fits = CoreHeader().Write().VendorRanges(65535, {{1, 65535}}).VendorBitfield(0, {}).Encoded();
    TcfEuV2CoreSegment segment(fits);
    EXPECT_EQ(Ids(segment, F::VENDOR_CONSENTS).size(), 65535u);
}

}  // namespace
}  // namespace Gpp::Encoder
