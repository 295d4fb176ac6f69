/*
 * Keeps a segment's text and, on the first read, turns it into bits and the bits into the fields
 * that reads then look up.
 */
#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"

#include "sdk/privacy/gpp/Base64UrlEncoder.h"
#include "sdk/privacy/gpp/BitStringEncoder.h"
#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {

void AbstractLazilyEncodableSegment::Decode(std::string_view encodedString) {
    _encodedString.assign(encodedString);
    _text = _encodedString;
    _decoded = false;
}

const FieldValue& AbstractLazilyEncodableSegment::GetFieldValue(std::string_view fieldName) {
    if (!_decoded) {
        DecodeSegment(_text, _fields);
        _decoded = true;
    }
    // Looked up after decoding, so undecodable text raises DecodingException even when the name is
    // unknown too.
    const AbstractEncodableBitStringDataType* field = _fields.Get(fieldName);
    if (!field) throw InvalidFieldException("Invalid field: '" + std::string(fieldName) + "'");
    return field->GetValue();
}

void AbstractLazilyEncodableSegment::DecodeSegment(std::string_view encodedString, EncodableBitStringFields& fields) {
    try {
        Base64UrlEncoder::Decode(encodedString, _bits);
        BitStringEncoder::GetInstance().Decode(_bits.View(), GetFieldNames(), fields);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the text, so it passes through unwrapped; any
        // other standard exception stays nested inside the DecodingException.
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(DecodingException("Unable to decode " + std::string(GetClassName()) + " '" +
                                                 std::string(encodedString) + "'"));
    }
}

}  // namespace Gpp::Encoder
