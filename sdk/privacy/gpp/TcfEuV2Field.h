/*
 * Holds the names that tie a field lookup to a segment: each segment lists its own names in
 * kFieldNames, and TcfEuV2::FindSegment searches those lists to choose which one to build.
 * Matching is exact and case-sensitive, so "version" does not find "Version". Names must differ
 * between segments, because the first list that has a name answers for it.
 */
#pragma once

#include <string_view>

namespace Gpp::Encoder {

// The field names of the TCF EU version 2 section, as GetFieldValue takes them.
struct TcfEuV2Field {
    // The core segment's fields, from here to PUBLISHER_RESTRICTIONS, in the order its kFieldNames
    // registers them.
    static constexpr std::string_view VERSION = "Version";
    static constexpr std::string_view CREATED = "Created";
    static constexpr std::string_view LAST_UPDATED = "LastUpdated";
    static constexpr std::string_view CMP_ID = "CmpId";
    static constexpr std::string_view CMP_VERSION = "CmpVersion";
    static constexpr std::string_view CONSENT_SCREEN = "ConsentScreen";
    static constexpr std::string_view CONSENT_LANGUAGE = "ConsentLanguage";
    static constexpr std::string_view VENDOR_LIST_VERSION = "VendorListVersion";
    static constexpr std::string_view POLICY_VERSION = "PolicyVersion";
    static constexpr std::string_view IS_SERVICE_SPECIFIC = "IsServiceSpecific";
    static constexpr std::string_view USE_NON_STANDARD_STACKS = "UseNonStandardStacks";
    static constexpr std::string_view SPECIAL_FEATURE_OPTINS = "SpecialFeatureOptins";
    // Read by TcfEuV2::GetPurposeConsents as a vector of bools, so the field under this name must
    // stay a bitfield.
    static constexpr std::string_view PURPOSE_CONSENTS = "PurposeConsents";
    static constexpr std::string_view PURPOSE_LEGITIMATE_INTERESTS = "PurposeLegitimateInterests";
    static constexpr std::string_view PURPOSE_ONE_TREATMENT = "PurposeOneTreatment";
    static constexpr std::string_view PUBLISHER_COUNTRY_CODE = "PublisherCountryCode";
    static constexpr std::string_view VENDOR_CONSENTS = "VendorConsents";
    static constexpr std::string_view VENDOR_LEGITIMATE_INTERESTS = "VendorLegitimateInterests";
    static constexpr std::string_view PUBLISHER_RESTRICTIONS = "PublisherRestrictions";

    // The publisher purposes segment's fields. Each optional segment has its own name for its
    // type, so a lookup can tell the three types apart.
    static constexpr std::string_view PUBLISHER_PURPOSES_SEGMENT_TYPE = "PublisherPurposesSegmentType";
    static constexpr std::string_view PUBLISHER_CONSENTS = "PublisherConsents";
    static constexpr std::string_view PUBLISHER_LEGITIMATE_INTERESTS = "PublisherLegitimateInterests";
    // Sets the length of the two custom bitfields below.
    static constexpr std::string_view NUM_CUSTOM_PURPOSES = "NumCustomPurposes";
    static constexpr std::string_view PUBLISHER_CUSTOM_CONSENTS = "PublisherCustomConsents";
    static constexpr std::string_view PUBLISHER_CUSTOM_LEGITIMATE_INTERESTS = "PublisherCustomLegitimateInterests";

    // The allowed vendors segment's fields: its type, then the vendor ids.
    static constexpr std::string_view VENDORS_ALLOWED_SEGMENT_TYPE = "VendorsAllowedSegmentType";
    static constexpr std::string_view VENDORS_ALLOWED = "VendorsAllowed";

    // The disclosed vendors segment's fields, laid out like the allowed ones.
    static constexpr std::string_view VENDORS_DISCLOSED_SEGMENT_TYPE = "VendorsDisclosedSegmentType";
    static constexpr std::string_view VENDORS_DISCLOSED = "VendorsDisclosed";
};

}  // namespace Gpp::Encoder
