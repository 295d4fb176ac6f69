/*
 * Keeps a section's text and splits it only when a field is read, then passes the read to the
 * segment that has the field.
 */
#include "sdk/privacy/gpp/AbstractLazilyEncodableSection.h"

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {

void AbstractLazilyEncodableSection::Decode(std::string_view encodedString) {
    _encodedString.assign(encodedString);
    _decoded = false;
}

const FieldValue& AbstractLazilyEncodableSection::GetFieldValue(std::string_view fieldName) {
    if (!_decoded) {
        DecodeSection(_encodedString);
        // Set only after DecodeSection returns, so a split that throws is tried again on the next
        // read.
        _decoded = true;
    }
    if (IEncodableSegment* segment = FindSegment(fieldName)) return segment->GetFieldValue(fieldName);
    throw InvalidFieldException("Invalid field: '" + std::string(fieldName) + "'");
}

IEncodableSegment* AbstractLazilyEncodableSection::FindSegment(std::string_view fieldName) {
    for (IEncodableSegment* segment : GetSegments())
        if (segment->HasField(fieldName)) return segment;
    return nullptr;
}

}  // namespace Gpp::Encoder
