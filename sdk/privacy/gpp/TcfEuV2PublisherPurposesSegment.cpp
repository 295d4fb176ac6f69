/*
 * Registers the publisher purposes fields under their names when the segment is built, before any
 * text is decoded.
 */
#include "sdk/privacy/gpp/TcfEuV2PublisherPurposesSegment.h"

namespace Gpp::Encoder {

TcfEuV2PublisherPurposesSegment::TcfEuV2PublisherPurposesSegment() { InitializeFields(); }

void TcfEuV2PublisherPurposesSegment::InitializeFields() {
    // Paired with kFieldNames by index, so both lists must change together; the assertion catches
    // a missing entry but not a wrong order.
    AbstractEncodableBitStringDataType* fields[] = {&_segmentType,       &_publisherConsents,
                                                    &_publisherLegitimateInterests, &_numCustomPurposes,
                                                    &_publisherCustomConsents,      &_publisherCustomLegitimateInterests};
    static_assert(std::size(fields) == kFieldNames.size());
    _fields.PutAll(kFieldNames, fields);
}

}  // namespace Gpp::Encoder
