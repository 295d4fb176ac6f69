// libFuzzer target: the ANR report parser and the stack-trace text built from what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/health/AnrCheckerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto report = OrvixSDK::Module::Anr::AnrCheckerData::Parse(text, &why)) {
        (void)report->GetTitle();
        (void)report->GetDevice();
        (void)report->GetStackTrace();
    }
    return 0;
}
