#include "sdk/privacy/gpp/TcfEuV2.h"

#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {

void TcfEuV2::DecodeSection(std::string_view encodedString) {
    _segmentCount = 0;
    _core.emplace();
    _publisherPurposes.emplace();
    _vendorsAllowed.emplace();
    _vendorsDisclosed.emplace();
    _segments = {&*_core, &*_publisherPurposes, &*_vendorsAllowed, &*_vendorsDisclosed};
    _segmentCount = _segments.size();

    size_t start = 0;
    while (start <= encodedString.size() && !encodedString.empty()) {
        size_t end = encodedString.find('.', start);
        if (end == std::string_view::npos) end = encodedString.size();
        const std::string_view part = encodedString.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // The first character carries the top bits: the version for the core part (0..7),
        // the 3-bit segment type for the others.
        const char first = part.front();
        if (first >= 'A' && first <= 'H') {
            _core->Decode(part);
        } else if (first >= 'I' && first <= 'P') {
            _vendorsDisclosed->Decode(part);
        } else if (first >= 'Q' && first <= 'X') {
            _vendorsAllowed->Decode(part);
        } else if (first == 'Y' || first == 'Z' || (first >= 'a' && first <= 'f')) {
            _publisherPurposes->Decode(part);
        } else {
            _segmentCount = 0;
            throw DecodingException("Invalid segment '" + std::string(part) + "'");
        }
    }
}

std::span<IEncodableSegment* const> TcfEuV2::GetSegments() { return {_segments.data(), _segmentCount}; }

const std::vector<bool>& TcfEuV2::GetPurposeConsents() {
    return std::get<std::vector<bool>>(GetFieldValue(TcfEuV2Field::PURPOSE_CONSENTS));
}

bool TcfEuV2::TryGetFieldValue(std::string_view fieldName, FieldValue& value, std::string* why) noexcept {
    try {
        value = GetFieldValue(fieldName);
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

bool TcfEuV2::TryGetPurposeConsents(std::string_view encodedString, std::vector<bool>& consents,
                                    std::string* why) noexcept {
    try {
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
