// Decoding a stored TCF version 2 string and reading its purpose consents, as the analytics
// adapters do: a fresh TcfEuV2 per string. The strings mix what consent platforms write: a
// few hundred vendor consents in a bitfield or in ranges, legitimate interests, a restriction,
// and the disclosed-vendors part (not decoded by a purpose read).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/alloc/AllocationCounter.h"
#include "sdk/privacy/gpp/TcfEuV2.h"
#include "tests/sdk/privacy/gpp/TcStringWriter.h"

namespace {

std::vector<std::string> MakeStrings() {
    using TcfTest::CoreHeader;
    using TcfTest::TcStringWriter;
    std::vector<int> dense;  // 300 of the first 800 vendors
    for (int id = 1; id <= 800 && dense.size() < 300; id += (id % 5 == 0) ? 3 : 2) dense.push_back(id);
    std::vector<std::pair<int, int>> ranges;  // 300 vendors in 30 runs of 10
    for (int r = 0; r < 30; ++r) ranges.push_back({1 + 25 * r, 10 + 25 * r});
    const std::string disclosed = TcStringWriter().Int(1, 3).VendorBitfield(800, dense).Encoded();

    std::vector<std::string> strings;
    CoreHeader h;
    h.PurposeConsents = {1, 2, 3, 4, 7, 9, 10};
    strings.push_back(h.Write().VendorBitfield(800, dense).VendorBitfield(800, {8, 80, 400}).Int(0, 12).Encoded() + "." +
                      disclosed);
    strings.push_back(h.Write().VendorRanges(760, ranges).VendorRanges(760, {{2, 40}}).Int(1, 12).Int(2, 6).Int(1, 2)
                          .Range({{5, 9}}).Encoded());
    h.PurposeConsents = {1};
    strings.push_back(h.Write().VendorBitfield(800, dense).VendorRanges(760, ranges).Int(0, 12).Encoded() + "." + disclosed);
    return strings;
}

void BM_TcfDecodePurposeConsents(benchmark::State& state) {
    const std::vector<std::string> strings = MakeStrings();
    size_t next = 0;
    size_t consented = 0;
    const uint64_t allocations = AllocationCounter::Count();
    for (auto _ : state) {
        Gpp::Encoder::TcfEuV2 tcf(strings[next]);
        const std::vector<bool>& consents = tcf.GetPurposeConsents();
        consented += consents[0];
        benchmark::DoNotOptimize(consented);
        next = (next + 1) % strings.size();
    }
    state.counters["allocs_per_string"] =
        static_cast<double>(AllocationCounter::Count() - allocations) / static_cast<double>(state.iterations());
    size_t bytes = 0;
    for (const auto& s : strings) bytes += s.size();
    state.counters["mean_chars"] = static_cast<double>(bytes) / static_cast<double>(strings.size());
}
BENCHMARK(BM_TcfDecodePurposeConsents);

}  // namespace
