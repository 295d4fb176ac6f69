#pragma once

#include <array>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"
#include "sdk/privacy/gpp/DataTypes.h"
#include "sdk/privacy/gpp/TcfEuV2Field.h"

namespace Gpp::Encoder {

// The core string: who made it, when, the purposes and the vendors. Its text starts with a
// letter from "A" to "H" (the 6-bit version; 2 is "C").
class TcfEuV2CoreSegment final : public AbstractLazilyEncodableSegment {
public:
    static constexpr std::array<std::string_view, 19> kFieldNames{
        TcfEuV2Field::VERSION, TcfEuV2Field::CREATED, TcfEuV2Field::LAST_UPDATED, TcfEuV2Field::CMP_ID,
        TcfEuV2Field::CMP_VERSION, TcfEuV2Field::CONSENT_SCREEN, TcfEuV2Field::CONSENT_LANGUAGE,
        TcfEuV2Field::VENDOR_LIST_VERSION, TcfEuV2Field::POLICY_VERSION, TcfEuV2Field::IS_SERVICE_SPECIFIC,
        TcfEuV2Field::USE_NON_STANDARD_STACKS, TcfEuV2Field::SPECIAL_FEATURE_OPTINS, TcfEuV2Field::PURPOSE_CONSENTS,
        TcfEuV2Field::PURPOSE_LEGITIMATE_INTERESTS, TcfEuV2Field::PURPOSE_ONE_TREATMENT,
        TcfEuV2Field::PUBLISHER_COUNTRY_CODE, TcfEuV2Field::VENDOR_CONSENTS,
        TcfEuV2Field::VENDOR_LEGITIMATE_INTERESTS, TcfEuV2Field::PUBLISHER_RESTRICTIONS};

    TcfEuV2CoreSegment();
    explicit TcfEuV2CoreSegment(std::string_view encodedString) : TcfEuV2CoreSegment() { Decode(encodedString); }

    std::span<const std::string_view> GetFieldNames() const override { return kFieldNames; }

private:
    std::string_view GetClassName() const override { return "TcfEuV2CoreSegment"; }
    void InitializeFields();

    // Only version 2 strings have this layout: another version's bits would read as wrong
    // consents, so such a string is refused.
    EncodableFixedInteger _version{6, 2, [](const int& v) { return v == 2; }};
    EncodableDatetime _created;
    EncodableDatetime _lastUpdated;
    EncodableFixedInteger _cmpId{12, 0};
    EncodableFixedInteger _cmpVersion{12, 0};
    EncodableFixedInteger _consentScreen{6, 0};
    EncodableFixedString _consentLanguage{2, "EN"};
    EncodableFixedInteger _vendorListVersion{12, 0};
    EncodableFixedInteger _policyVersion{6, 2};
    EncodableBoolean _isServiceSpecific{false};
    EncodableBoolean _useNonStandardStacks{false};
    EncodableFixedBitfield _specialFeatureOptins{12};
    EncodableFixedBitfield _purposeConsents{24};
    EncodableFixedBitfield _purposeLegitimateInterests{24};
    EncodableBoolean _purposeOneTreatment{false};
    EncodableFixedString _publisherCountryCode{2, "AA"};
    EncodableOptimizedFixedRange _vendorConsents;
    EncodableOptimizedFixedRange _vendorLegitimateInterests;
    EncodableArrayOfFixedIntegerRanges _publisherRestrictions{6, 2, false};
};

}  // namespace Gpp::Encoder
