// libFuzzer target: the TCF version 2 consent-string decoder over any text. Every field of every
// segment is read; the only outcomes allowed are values or the decoder's own exceptions, and
// no id list may pass the id space.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "FuzzSupport.h"
#include "sdk/privacy/gpp/Encoders.h"
#include "sdk/privacy/gpp/Exceptions.h"
#include "sdk/privacy/gpp/TcfEuV2.h"

namespace {
using namespace Gpp::Encoder;

void ReadAll(TcfEuV2& tcf, std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        try {
            const FieldValue& value = tcf.GetFieldValue(name);
            if (const auto* ids = std::get_if<std::vector<int>>(&value))
                FuzzSupport::Require(ids->size() <= kMaxRangeIds, "id list past the id space");
        } catch (const DecodingException& e) {
            (void)FullMessage(e);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzSupport::AsText(data, size);
    TcfEuV2 tcf(text);
    try {
        ReadAll(tcf, TcfEuV2CoreSegment::kFieldNames);
        ReadAll(tcf, TcfEuV2PublisherPurposesSegment::kFieldNames);
        ReadAll(tcf, TcfEuV2VendorsAllowedSegment::kFieldNames);
        ReadAll(tcf, TcfEuV2VendorsDisclosedSegment::kFieldNames);
    } catch (const DecodingException&) {
        // "Invalid segment": the section itself did not split.
    }
    std::vector<bool> consents;
    std::string why;
    if (TcfEuV2::TryGetPurposeConsents(text, consents, &why))
        FuzzSupport::Require(consents.size() == 24, "purpose consents are not 24");
    else
        FuzzSupport::Require(!why.empty(), "a failure without a reason");
    return 0;
}
