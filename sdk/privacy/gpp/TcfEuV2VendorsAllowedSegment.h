/*
 * Describes the part of a consent string that lists allowed vendors: a short type followed by a
 * range of vendor ids. TcfEuV2 picks the part by its first letter and decodes it on the first read
 * of either field.
 */
#pragma once

#include <array>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"
#include "sdk/privacy/gpp/DataTypes.h"
#include "sdk/privacy/gpp/TcfEuV2Field.h"

namespace Gpp::Encoder {

// The vendors the publisher allows (segment type 2: "Q" to "X").
class TcfEuV2VendorsAllowedSegment final : public AbstractLazilyEncodableSegment {
public:
    static constexpr std::array<std::string_view, 2> kFieldNames{TcfEuV2Field::VENDORS_ALLOWED_SEGMENT_TYPE,
                                                                 TcfEuV2Field::VENDORS_ALLOWED};

    // Registers the type before the vendors, the order in which the names stand in kFieldNames.
    TcfEuV2VendorsAllowedSegment() {
        _fields.Put(kFieldNames[0], _segmentType);
        _fields.Put(kFieldNames[1], _vendors);
    }
    explicit TcfEuV2VendorsAllowedSegment(std::string_view encodedString) : TcfEuV2VendorsAllowedSegment() {
        Decode(encodedString);
    }

    std::span<const std::string_view> GetFieldNames() const override { return kFieldNames; }

private:
    std::string_view GetClassName() const override { return "TcfEuV2VendorsAllowedSegment"; }

    // Type 2 is 010 in three bits, so the first base64url character lies between 16 (010000, "Q")
    // and 23 (010111, "X").
    EncodableFixedInteger _segmentType{3, 2};
    EncodableOptimizedFixedRange _vendors;
};

}  // namespace Gpp::Encoder
