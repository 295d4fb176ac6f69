// Applying a set of remote values: the refresh that follows a fetch or a real-time update (read
// the provider's values, run the appliers, refill the non-permanent records and rebuild the
// event filters). Runs off the per-frame path, once per fetch.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "support/alloc/AllocationCounter.h"
#include "content/GameSession.h"
#include "platform/engine/Engine.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimRemoteConfigBackend.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/RemoteData.h"

namespace {

using namespace OrvixSDK;
using namespace OrvixSDK::Module::RemoteConfig;

// A non-permanent record of eight fields of the usual types.
template <int N>
class BenchRecord final : public AbstractRemoteData<BenchRecord<N>> {
public:
    // Not permanent, so these records take part in the refill that the benchmark measures.
    static constexpr RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = false};
    bool Flag = false;
    int32_t Count = 0;
    // Big needs 64 bits: the value supplied below, 123456789012, does not fit in an int32_t.
    int64_t Big = 0;
    float Ratio = 0;
    double Precise = 0;
    std::string Text, Other, Third;
    static constexpr auto RemoteFields() {
        using R = BenchRecord<N>;
        // Each key is paired with the member it fills, and the keys match entries of the values
        // map below. N changes only the type, so all the instances read the same eight keys.
        return std::tuple{RemoteField("Flag", &R::Flag), RemoteField("Count", &R::Count),
                          RemoteField("Big", &R::Big), RemoteField("Ratio", &R::Ratio),
                          RemoteField("Precise", &R::Precise), RemoteField("Text", &R::Text),
                          RemoteField("Other", &R::Other), RemoteField("Third", &R::Third)};
    }
};

template <int... Ns>
void RegisterRecords(std::integer_sequence<int, Ns...>) {
    (BenchRecord<Ns>::RegisterInstance(Orvix::ServiceLocator()), ...);
}

void BM_RemoteConfigApplyValues(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    Engine::World world;
    SettingsAssets::SetRootDirectory((Content::ContentDirectory() / "assets" / "sdk").string());
    // Ten named entries: eight for the record fields and two more. Ratio is written with a decimal
    // comma and Precise with a point, so both spellings are present.
    std::map<std::string, std::string> values = {
        {"Flag", "true"}, {"Count", "12"}, {"Big", "123456789012"}, {"Ratio", "0,75"}, {"Precise", "3.25"},
        {"Text", "hello"}, {"Other", "world"}, {"Third", "!"}, {"RvIntSwap", "true"},
        {"AMEventsFilter", R"({"BlockedEvents":["level_start","screen_show"]})"}};
    // Pads the set up to the requested size. With 300 keys it starts at i = 10 and adds key10 to
    // key299, 290 fillers.
    for (int i = static_cast<int>(values.size()); i < keys; ++i) values["key" + std::to_string(i)] = std::to_string(i);
    // The values, modules and records are all in place before Initialize, so start-up already sees
    // the complete set.
    Platform::Knobs::Set("remote.values", values);
    ConfigureModules();
    RegisterRecords(std::make_integer_sequence<int, 9>{});  // with the three shipped ones: a dozen
    Orvix::Logger().SetLogLevel(LogLevel::Warning);
    Orvix::Initialize();
    // Waits at most 120 steps, two simulated seconds, and stops early once initialization is done.
    // Ten more steps follow, leaving time for values that arrive after it.
    for (int i = 0; i < 120 && !Orvix::IsInitialized(); ++i) world.Step(1.0f / 60.0f);
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
    auto remote = Orvix::ServiceLocator().ResolveInterface<IRemoteConfig>();
    // Without this check a late or failed delivery would be timed as a cheap refresh of a partly
    // filled cache.
    if (!remote || remote->Cache().GetKeyValues().size() < static_cast<size_t>(keys)) {
        state.SkipWithError("the remote values did not arrive");
        return;
    }
    const uint64_t allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        // Called directly, with no world step in the loop, so frame work stays out of the result.
        remote->UpdateCache();
        benchmark::DoNotOptimize(remote->Status());
    }
    state.counters["allocs/apply"] = benchmark::Counter(static_cast<double>(AllocationCounter::Count() - allocationsBefore) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RemoteConfigApplyValues)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
