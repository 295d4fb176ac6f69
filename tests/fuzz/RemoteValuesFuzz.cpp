// Remote values as a provider or the simulated server hands them over: a JSON object of keys and
// texts, parsed with the bounded reader, read through every typed getter and filled into the
// remote data records (the event filters included).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/json/JsonLimits.h"
#include "platform/sim/SimRemoteConfigBackend.h"
#include "sdk/analytics/PerformanceAnalyticsRemotes.h"
#include "sdk/remoteconfig/FilterData.h"
#include "sdk/remoteconfig/OrvixRemoteConfig.h"
#include "sdk/remoteconfig/RemoteEventControl.h"

namespace {
using namespace OrvixSDK::Module::RemoteConfig;

// Missing keys answer the zero values, as the provider does for keys it does not know.
struct ZeroGetter final : IValuesGetter {
    bool GetBool(std::string_view) override { return false; }
    std::string GetString(std::string_view) override { return {}; }
    int32_t GetInt(std::string_view) override { return 0; }
    int64_t GetLong(std::string_view) override { return 0; }
    float GetFloat(std::string_view) override { return 0; }
    double GetDouble(std::string_view) override { return 0; }
    std::vector<uint8_t> GetBytes(std::string_view) override { return {}; }
};

void RequireJson(const std::string& text, std::string_view field) {
    std::string why;
    FuzzSupport::Require(!Engine::ParseBoundedJson(text, &why).is_discarded(), "a filter field holds no JSON", field);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzSupport::AsText(data, size);
    nlohmann::json json = Engine::ParseBoundedJson(text);
    if (json.is_discarded() || !json.is_object()) return 0;
    KeyValues values;
    for (auto& [k, v] : Platform::SimRemoteConfigBackend::StringMembers(json, "fuzz")) values.emplace(k, ConfigValue(v));
    for (auto& [k, v] : values) {
        (void)v.BoolValue();
        (void)v.IntValue();
        (void)v.LongValue();
        (void)v.FloatValue();
        (void)v.DoubleValue();
        (void)v.BytesValue();
    }
    ZeroGetter zero;
    for (bool runtime : {false, true}) {
        FilterData filters;
        OrvixSDK::Module::Analytics::PerformanceAnalyticsRemotes performance;
        const RemoteFillSource source{&values, runtime ? &zero : nullptr, runtime};
        filters.Fill(source);
        performance.Fill(source);
        for (const std::string* f : {&filters.AppMetricaAnalyticsFilter, &filters.AppsFlyerAnalyticsFilter,
                                     &filters.FirebaseAnalyticsFilter, &filters.WispAnalyticsFilter}) {
            if (runtime && f->empty()) continue;  // a key the provider does not know reads as empty text
            RequireJson(*f, "filter");
            FuzzSupport::Require(f->size() <= kMaxRemoteValueBytes, "a refused value was stored");
            (void)RemoteEventControl::BuildFilter("fuzz", *f);
        }
    }
    return 0;
}
