#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "sdk/core/RemoteData.h"

namespace OrvixSDK::Module::RemoteConfig {

// One A/B test the player is in: the test's name and the player's group.
struct ABTest {
    std::string Name;
    std::string Group;
};

// The user's experiment groups, as the provider assigned them. Only SetAbTestData changes them.
class AbTestData final : public AbstractRemoteData<AbTestData> {
public:
    static constexpr RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = false};

    const std::vector<ABTest>& ABTests() const { return _abTests; }
    int ActiveABTestsCount() const { return static_cast<int>(_abTests.size()); }
    bool ActiveABTestsExist() const { return !_abTests.empty(); }
    // Ignored as a whole when an entry lacks its name or group; else stores and notifies.
    void SetAbTestData(std::vector<ABTest> tests) {
        for (const auto& t : tests)
            if (t.Name.empty() || t.Group.empty()) return;
        _abTests = std::move(tests);
        UpdateNotify();
    }

    // The array is listed for completeness; the filler leaves arrays alone.
    static constexpr auto RemoteFields() { return std::tuple{RemoteField("ABTests", &AbTestData::_abTests)}; }

private:
    std::vector<ABTest> _abTests;
};

}  // namespace OrvixSDK::Module::RemoteConfig
