/*
 * Splits a consent text at its dots, sorts the parts by kind, and builds a kind's segment only
 * when one of its fields is asked for. DecodeSection only records views of the parts; FindSegment
 * turns a field name into a kind, and Segment builds, decodes and caches the object for it.
 * Segments answer only after a split that ran to its end, which _split records. The Try methods
 * wrap these reads and turn exceptions into false and a text.
 */
#include "sdk/privacy/gpp/TcfEuV2.h"

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {
namespace {

bool Names(std::span<const std::string_view> names, std::string_view name) {
    // Callers mostly pass the field-name constants themselves: the address matches first.
    for (std::string_view n : names)
        if (n.data() == name.data() && n.size() == name.size()) return true;
    // The second pass compares characters, so a name built at run time is found too.
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

void TcfEuV2::DecodeSection(std::string_view encodedString) {
    // Cleared first and set again as the last step, so a throw halfway leaves a section in which
    // no segment answers. The cached pointers go together with the objects they point to.
    _split = false;
    _core.reset();
    _publisherPurposes.reset();
    _vendorsAllowed.reset();
    _vendorsDisclosed.reset();
    _segments = {};
    _parts = {};

    size_t start = 0;
    // The last part sets start to size + 1, which ends the loop: in "CA.IA" start goes 0, 3, 6. An
    // empty text skips the loop but still counts as split, so its segments answer with their
    // defaults.
    while (start <= encodedString.size() && !encodedString.empty()) {
        size_t end = encodedString.find('.', start);
        if (end == std::string_view::npos) end = encodedString.size();
        const std::string_view part = encodedString.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // The first character carries the top bits: the version for the core part (0..7),
        // the 3-bit segment type for the others. A later part of a kind replaces an earlier.
        const char first = part.front();
        // In base64url "H" is 7 (000111) and "I" is 8 (001000), so each run of eight letters
        // shares its top three bits.
        if (first >= 'A' && first <= 'H') {
            _parts[kCore] = part;
        } else if (first >= 'I' && first <= 'P') {
            _parts[kVendorsDisclosed] = part;
        } else if (first >= 'Q' && first <= 'X') {
            _parts[kVendorsAllowed] = part;
        } else if (first == 'Y' || first == 'Z' || (first >= 'a' && first <= 'f')) {
            _parts[kPublisherPurposes] = part;
        } else {
            throw DecodingException("Invalid segment '" + std::string(part) + "'");
        }
    }
    _split = true;
}

IEncodableSegment* TcfEuV2::Segment(Kind kind) {
    if (_segments[kind]) return _segments[kind];
    AbstractLazilyEncodableSegment* segment = nullptr;
    switch (kind) {
        case kCore: segment = &_core.emplace(); break;
        case kPublisherPurposes: segment = &_publisherPurposes.emplace(); break;
        case kVendorsAllowed: segment = &_vendorsAllowed.emplace(); break;
        case kVendorsDisclosed: segment = &_vendorsDisclosed.emplace(); break;
        case kKinds: return nullptr;
    }
    // A kind without a part keeps the values its constructor gave it.
    if (!_parts[kind].empty()) segment->DecodeBorrowed(_parts[kind]);
    // Cached only after decoding succeeded: if that throws, the entry stays null and the next call
    // builds the segment afresh.
    _segments[kind] = segment;
    return segment;
}

IEncodableSegment* TcfEuV2::FindSegment(std::string_view fieldName) {
    if (!_split) return nullptr;
    if (Names(TcfEuV2CoreSegment::kFieldNames, fieldName)) return Segment(kCore);
    if (Names(TcfEuV2PublisherPurposesSegment::kFieldNames, fieldName)) return Segment(kPublisherPurposes);
    if (Names(TcfEuV2VendorsAllowedSegment::kFieldNames, fieldName)) return Segment(kVendorsAllowed);
    if (Names(TcfEuV2VendorsDisclosedSegment::kFieldNames, fieldName)) return Segment(kVendorsDisclosed);
    return nullptr;
}

std::span<IEncodableSegment* const> TcfEuV2::GetSegments() {
    if (!_split) return {};
    // Unlike FindSegment this builds every kind, so a bad part of any kind can make it throw.
    for (size_t kind = 0; kind < kKinds; ++kind) Segment(static_cast<Kind>(kind));
    return _segments;
}
const std::vector<bool>& TcfEuV2::GetPurposeConsents() {
    return std::get<std::vector<bool>>(GetFieldValue(TcfEuV2Field::PURPOSE_CONSENTS));
}

bool TcfEuV2::TryGetFieldValue(std::string_view fieldName, FieldValue& value, std::string* why) noexcept {
    try {
        value = GetFieldValue(fieldName);
        return true;
    } catch (const std::exception& error) {
        if (why) {
            // Building the message can itself throw, and an exception leaving a noexcept method
            // would end the program; the caller then gets an empty text.
            try {
                *why = FullMessage(error);
            } catch (...) {
                why->clear();
            }
        }
        return false;
    }
}

bool TcfEuV2::TryGetPurposeConsents(std::string_view encodedString, std::vector<bool>& consents,
                                    std::string* why) noexcept {
    try {
        // Constructed inside the try, so a text that does not split is reported the same way as a
        // field that does not decode.
        TcfEuV2 section(encodedString);
        consents = section.GetPurposeConsents();
        return true;
    } catch (const std::exception& error) {
        if (why) {
            try {
                *why = FullMessage(error);
            } catch (...) {
                why->clear();
            }
        }
        return false;
    }
}

}  // namespace Gpp::Encoder
