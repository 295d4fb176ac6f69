#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/privacy/gpp/AbstractLazilyEncodableSection.h"
#include "sdk/privacy/gpp/TcfEuV2CoreSegment.h"
#include "sdk/privacy/gpp/TcfEuV2Field.h"
#include "sdk/privacy/gpp/TcfEuV2PublisherPurposesSegment.h"
#include "sdk/privacy/gpp/TcfEuV2VendorsAllowedSegment.h"
#include "sdk/privacy/gpp/TcfEuV2VendorsDisclosedSegment.h"

namespace Gpp::Encoder {

// An IAB TCF version 2 consent string (the stored "IABTCF_TCString"): a core part and
// optional disclosed-vendors, allowed-vendors and publisher-purposes parts, joined with ".".
// Built per use: construct it from the text, read, drop it. Nothing is decoded before the first
// read, and reading a core field decodes the core part only.
class TcfEuV2 final : public AbstractLazilyEncodableSection {
public:
    static constexpr int ID = 2;
    static constexpr int VERSION = 2;
    static constexpr std::string_view NAME = "tcfeuv2";

    TcfEuV2() { Decode(""); }
    explicit TcfEuV2(std::string_view encodedString) { Decode(encodedString); }

    int GetId() const override { return ID; }
    int GetVersion() const override { return VERSION; }
    std::string_view GetName() const override { return NAME; }

    // "PurposeConsents": purpose 1 first. Throws as GetFieldValue does.
    const std::vector<bool>& GetPurposeConsents();

    // The same reads without exceptions: false, with the error and its causes in `why`.
    bool TryGetFieldValue(std::string_view fieldName, FieldValue& value, std::string* why = nullptr) noexcept;
    static bool TryGetPurposeConsents(std::string_view encodedString, std::vector<bool>& consents,
                                      std::string* why = nullptr) noexcept;

private:
    // In the order they answer for a field.
    enum Kind : size_t { kCore, kPublisherPurposes, kVendorsAllowed, kVendorsDisclosed, kKinds };

    void DecodeSection(std::string_view encodedString) override;
    std::span<IEncodableSegment* const> GetSegments() override;
    // Builds only the segment that has the field: a purpose read never builds the others.
    IEncodableSegment* FindSegment(std::string_view fieldName) override;
    // The segment of that kind, built and handed its part on first use.
    IEncodableSegment* Segment(Kind kind);

    std::optional<TcfEuV2CoreSegment> _core;
    std::optional<TcfEuV2PublisherPurposesSegment> _publisherPurposes;
    std::optional<TcfEuV2VendorsAllowedSegment> _vendorsAllowed;
    std::optional<TcfEuV2VendorsDisclosedSegment> _vendorsDisclosed;
    // Each kind's part of the text (views into the section's own copy); empty when missing.
    std::array<std::string_view, kKinds> _parts{};
    std::array<IEncodableSegment*, kKinds> _segments{};
    bool _split = false;  // false after a text that does not split: no segment answers
};

}  // namespace Gpp::Encoder
