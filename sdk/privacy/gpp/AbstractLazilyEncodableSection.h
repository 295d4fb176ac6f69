#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSegment.h"
#include "sdk/privacy/gpp/FieldValue.h"

namespace Gpp::Encoder {

// A section made of segments, decoded on its first read: Decode only keeps the text; the first
// GetFieldValue splits it into segments (DecodeSection), and each segment decodes its own part
// on its first read.
class AbstractLazilyEncodableSection {
public:
    AbstractLazilyEncodableSection(const AbstractLazilyEncodableSection&) = delete;
    AbstractLazilyEncodableSection& operator=(const AbstractLazilyEncodableSection&) = delete;
    virtual ~AbstractLazilyEncodableSection() = default;

    virtual int GetId() const = 0;
    virtual int GetVersion() const = 0;
    virtual std::string_view GetName() const = 0;

    void Decode(std::string_view encodedString);
    const std::string& GetEncodedString() const { return _encodedString; }
    // The value of the first segment that has the field. InvalidFieldException "Invalid field:
    // '<name>'" when none has it; DecodingException when the text does not decode. The
    // reference stays valid until the next Decode.
    const FieldValue& GetFieldValue(std::string_view fieldName);

protected:
    AbstractLazilyEncodableSection() = default;
    // Builds the segments afresh and hands each its part of the text.
    virtual void DecodeSection(std::string_view encodedString) = 0;
    virtual std::span<IEncodableSegment* const> GetSegments() = 0;

private:
    std::string _encodedString;
    bool _decoded = true;
};

}  // namespace Gpp::Encoder
