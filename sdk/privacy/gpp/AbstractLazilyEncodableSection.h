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
    // Splits the text into its parts, dropping the segments of the last text. `encodedString`
    // is this section's own copy, so segments may keep views into it until the next Decode.
    virtual void DecodeSection(std::string_view encodedString) = 0;
    // Every segment, in the order they answer for a field.
    virtual std::span<IEncodableSegment* const> GetSegments() = 0;
    // The first segment that has the field, or null. A section may build only that one.
    virtual IEncodableSegment* FindSegment(std::string_view fieldName);

private:
    std::string _encodedString;
    bool _decoded = true;
};

}  // namespace Gpp::Encoder
