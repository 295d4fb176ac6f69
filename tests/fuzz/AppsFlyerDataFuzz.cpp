// AppsFlyer's callbacks as the SDK receives them: conversion data text and deep-link parameters,
// both untrusted JSON from outside. Parsed with the bounded reader, flattened, cleaned of the
// device ids, sorted and hashed; nothing may crash, and a cleaned map holds no device id.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/json/JsonLimits.h"
#include "sdk/adapters/appsflyer/AppsFlyerAnalyticsService.h"

namespace {
using namespace OrvixSDK::Module::AppsFlyer;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(FuzzSupport::AsText(data, size));
    AppsFlyerEvents::OnConversionDataText(text);
    nlohmann::json json = Engine::ParseBoundedJson(text);
    if (json.is_discarded()) return 0;
    const auto flat = AppsFlyerDeepLinkService::Flatten(json);
    const auto cleaned = AppsFlyerConversionSource::Sorted(flat, {"idfa", "advertising_id"});
    for (const auto& [key, value] : cleaned) {
        const std::string k = Lower(key);
        FuzzSupport::Require(k != "idfa" && k != "advertising_id", "a device id was kept", key);
        (void)value;
    }
    (void)AppsFlyerConversionSource::Hash(cleaned);
    return 0;
}
