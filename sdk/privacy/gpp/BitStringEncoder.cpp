/*
 * Walks a segment's field names in order, letting each field measure its part and then decode it.
 * The position moves on only after a decode succeeds, and fields read before a stop or an error
 * keep their new values.
 */
#include "sdk/privacy/gpp/BitStringEncoder.h"

#include <string>

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {

const BitStringEncoder& BitStringEncoder::GetInstance() {
    static const BitStringEncoder instance;
    return instance;
}

void BitStringEncoder::Decode(BitView bits, std::span<const std::string_view> fieldNames,
                              const EncodableBitStringFields& fields) const {
    size_t index = 0;
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        const std::string_view name = fieldNames[i];
        AbstractEncodableBitStringDataType* field = fields.Get(name, i);
        if (!field) throw DecodingException("Field not found: '" + std::string(name) + "'");
        try {
            // Measured only now, because a field's length may depend on a value decoded just
            // before it.
            const BitView part = field->Substring(bits, index);
            field->Decode(part);
            index += part.Size();
        } catch (const SubstringException&) {
            if (!field->GetHardFailIfMissing()) return;
            std::throw_with_nested(DecodingException("Unable to decode " + std::string(name)));
        } catch (const std::bad_alloc&) {
            // Running out of memory says nothing about the string, so it passes unwrapped.
            throw;
        } catch (const std::exception&) {
            std::throw_with_nested(DecodingException("Unable to decode " + std::string(name)));
        }
    }
}

}  // namespace Gpp::Encoder
