#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sdk/privacy/gpp/BitString.h"
#include "sdk/privacy/gpp/EncodableBitStringFields.h"
#include "sdk/privacy/gpp/FieldValue.h"

namespace Gpp::Encoder {

// One segment of a consent string: decoded from its text, then read field by field.
class IEncodableSegment {
public:
    virtual ~IEncodableSegment() = default;
    virtual void Decode(std::string_view encodedString) = 0;
    virtual const FieldValue& GetFieldValue(std::string_view fieldName) = 0;
    virtual bool HasField(std::string_view fieldName) const = 0;
};

// A segment decoded on its first read: Decode only keeps the text. The fields are members of
// the subclass, which puts them into the field set in its constructor (InitializeFields).
// Values returned by reference stay valid until the next Decode of this segment.
class AbstractLazilyEncodableSegment : public IEncodableSegment {
public:
    AbstractLazilyEncodableSegment(const AbstractLazilyEncodableSegment&) = delete;
    AbstractLazilyEncodableSegment& operator=(const AbstractLazilyEncodableSegment&) = delete;

    void Decode(std::string_view encodedString) override;
    // As Decode, without a copy: the caller keeps `encodedString` alive and unchanged until
    // this segment's next Decode (a section hands its segments views of its own text).
    void DecodeBorrowed(std::string_view encodedString) {
        _encodedString.clear();
        _text = encodedString;
        _decoded = false;
    }
    // InvalidFieldException "Invalid field: '<name>'" for a name this segment does not have;
    // DecodingException when the kept text does not decode (and again on every later read).
    const FieldValue& GetFieldValue(std::string_view fieldName) override;
    bool HasField(std::string_view fieldName) const override { return _fields.ContainsKey(fieldName); }
    virtual std::span<const std::string_view> GetFieldNames() const = 0;

protected:
    AbstractLazilyEncodableSegment() = default;
    ~AbstractLazilyEncodableSegment() override = default;
    // The class name, for error texts ("Unable to decode TcfEuV2CoreSegment '...'").
    virtual std::string_view GetClassName() const = 0;
    // Base64url to bits, then the fields in order.
    virtual void DecodeSegment(std::string_view encodedString, EncodableBitStringFields& fields);

    EncodableBitStringFields _fields;

private:
    std::string _encodedString;
    std::string_view _text;  // _encodedString, or the borrowed text
    bool _decoded = true;
    BitString _bits;  // kept so that decoding again reuses its storage
};

}  // namespace Gpp::Encoder
