/*
 * Describes the part of a consent string that holds the publisher's purposes, where the last two
 * fields have no fixed length but take it from a count read earlier in the same part. TcfEuV2
 * builds it on the first read of one of its fields.
 */
#pragma once

#include <array>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"
#include "sdk/privacy/gpp/DataTypes.h"
#include "sdk/privacy/gpp/TcfEuV2Field.h"

namespace Gpp::Encoder {

// The publisher's own purposes and custom purposes (segment type 3: "Y", "Z", "a" to "f").
class TcfEuV2PublisherPurposesSegment final : public AbstractLazilyEncodableSegment {
public:
    // Same order as the member list in InitializeFields, which pairs the two by index.
    static constexpr std::array<std::string_view, 6> kFieldNames{
        TcfEuV2Field::PUBLISHER_PURPOSES_SEGMENT_TYPE, TcfEuV2Field::PUBLISHER_CONSENTS,
        TcfEuV2Field::PUBLISHER_LEGITIMATE_INTERESTS, TcfEuV2Field::NUM_CUSTOM_PURPOSES,
        TcfEuV2Field::PUBLISHER_CUSTOM_CONSENTS, TcfEuV2Field::PUBLISHER_CUSTOM_LEGITIMATE_INTERESTS};

    TcfEuV2PublisherPurposesSegment();
    // Delegates first, so the fields are registered before the text is decoded.
    explicit TcfEuV2PublisherPurposesSegment(std::string_view encodedString) : TcfEuV2PublisherPurposesSegment() {
        Decode(encodedString);
    }

    std::span<const std::string_view> GetFieldNames() const override { return kFieldNames; }

private:
    std::string_view GetClassName() const override { return "TcfEuV2PublisherPurposesSegment"; }
    void InitializeFields();

    EncodableFixedInteger _segmentType{3, 3};
    EncodableFixedBitfield _publisherConsents{24};
    EncodableFixedBitfield _publisherLegitimateInterests{24};
    // Six bits, so at most 63 custom purposes. It has to come before the two bitfields that ask
    // for it.
    EncodableFixedInteger _numCustomPurposes{6, 0};
    // Both as long as NumCustomPurposes is when they are read.
    EncodableFlexibleBitfield _publisherCustomConsents{[this] { return _numCustomPurposes.Value(); }};
    // The callback holds this object's address, so the segment must stay where it was built;
    // TcfEuV2 creates it in place with emplace.
    EncodableFlexibleBitfield _publisherCustomLegitimateInterests{[this] { return _numCustomPurposes.Value(); }};
};

}  // namespace Gpp::Encoder
