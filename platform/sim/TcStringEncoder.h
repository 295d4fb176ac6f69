#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// The core segment of an IAB TCF version 2 consent string, as the simulated consent platform
// writes it. Purposes, special features and vendors are numbered from 1.
struct TcCoreSegment {
    int64_t CreatedDeciseconds = 0;  // since 1970-01-01 UTC
    int64_t LastUpdatedDeciseconds = 0;
    int CmpId = 0;
    int CmpVersion = 0;
    int ConsentScreen = 0;
    std::string ConsentLanguage = "EN";  // two letters A-Z
    int VendorListVersion = 0;
    int PolicyVersion = 4;
    bool IsServiceSpecific = true;
    bool UseNonStandardTexts = false;
    std::vector<int> SpecialFeatureOptIns;        // 1..12
    std::vector<int> PurposeConsents;             // 1..24
    std::vector<int> PurposeLegitimateInterests;  // 1..24
    bool PurposeOneTreatment = false;
    std::string PublisherCountryCode = "AA";
    std::vector<int> VendorConsents;  // 1..65535
    std::vector<int> VendorLegitimateInterests;
};

// Writes the core segment's bits in the standard field order (vendor sections as bit fields,
// no publisher restrictions), pads them to whole bytes and encodes them as base64url without
// padding. Numbers outside a field's range are clamped to it; letters outside A-Z become A.
std::string EncodeTcString(const TcCoreSegment& core);

}  // namespace Platform
