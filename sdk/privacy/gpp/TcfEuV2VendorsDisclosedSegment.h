/*
 * Describes the part of a consent string that lists disclosed vendors, built like the allowed
 * vendors part and told apart from it by the type and the field names. TcfEuV2 decodes it only
 * when one of its fields, or the whole list of segments, is asked for.
 */
#pragma once

#include <array>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"
#include "sdk/privacy/gpp/DataTypes.h"
#include "sdk/privacy/gpp/TcfEuV2Field.h"

namespace Gpp::Encoder {

// The vendors the CMP disclosed to the user (segment type 1: "I" to "P").
class TcfEuV2VendorsDisclosedSegment final : public AbstractLazilyEncodableSegment {
public:
    static constexpr std::array<std::string_view, 2> kFieldNames{TcfEuV2Field::VENDORS_DISCLOSED_SEGMENT_TYPE,
                                                                 TcfEuV2Field::VENDORS_DISCLOSED};

    // Each name is registered with its member here, so a new field needs an entry in both places.
    TcfEuV2VendorsDisclosedSegment() {
        _fields.Put(kFieldNames[0], _segmentType);
        _fields.Put(kFieldNames[1], _vendors);
    }
    explicit TcfEuV2VendorsDisclosedSegment(std::string_view encodedString) : TcfEuV2VendorsDisclosedSegment() {
        Decode(encodedString);
    }

    std::span<const std::string_view> GetFieldNames() const override { return kFieldNames; }

private:
    std::string_view GetClassName() const override { return "TcfEuV2VendorsDisclosedSegment"; }

    // Type 1 is 001 in three bits, so the first base64url character lies between 8 (001000, "I")
    // and 15 (001111, "P").
    EncodableFixedInteger _segmentType{3, 1};
    EncodableOptimizedFixedRange _vendors;
};

}  // namespace Gpp::Encoder
