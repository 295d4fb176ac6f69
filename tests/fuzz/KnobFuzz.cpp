// A simulation knob from the command line or a script: "name=value".

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/engine/Statics.h"
#include "platform/sim/Knobs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzSupport::AsText(data, size);
    // The knob table lives as long as the world; start each input with an empty one.
    Engine::Statics::ResetAll();
    if (Platform::Knobs::SetFromText(text)) {
        const std::string_view name = text.substr(0, text.find('='));
        FuzzSupport::Require(Platform::Knobs::Get(name).has_value(), "an accepted knob is not set", text);
    }
    return 0;
}
