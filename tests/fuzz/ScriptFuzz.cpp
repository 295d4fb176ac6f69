// A scripted session's text (--script): a list of step objects, or a clear refusal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/backends/ScriptPlayer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

// Checks both outcomes of one parse: an accepted text may hold nothing but objects, and a refused
// one must leave its reason in error. An accepted empty list passes too, since the loop then has
// no step to test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(FuzzSupport::AsText(data, size));
    std::vector<nlohmann::json> steps;
    std::string error;
    if (Platform::ScriptPlayer::Parse(text, steps, &error)) {
        for (const auto& step : steps) FuzzSupport::Require(step.is_object(), "a step that is not an object", text);
    } else {
        FuzzSupport::Require(!error.empty(), "a script refused without a reason", text);
    }
    return 0;
}
