/*
 * Rebuilds the list of experiments in AbTestData from paired Firebase keys. UpdateABTestData first
 * checks the configuration's status, then collects names and groups under the id that ends each
 * key, and finally joins the two maps. Once the record and the configuration are resolved, each
 * return path replaces the stored list, so old experiments do not linger when nothing usable is
 * found.
 */
#include "sdk/remoteconfig/firebase/FirebaseAbTestInstaller.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "sdk/core/Logger.h"
#include "sdk/remoteconfig/AbTestData.h"
#include "sdk/remoteconfig/firebase/FirebaseRemoteConfigService.h"

namespace OrvixSDK::Module::RemoteConfig {

void FirebaseAbTestInstaller::UpdateABTestData() {
    IServiceLocator& l = *ServiceLocator();
    auto data = l.Resolve<AbTestData>();
    auto remoteConfig = l.ResolveInterface<IRemoteConfig>();
    if (!data || !remoteConfig) return;
    const RemoteConfigStatus status = remoteConfig->Status();
    // Shipped defaults do not count as experiment assignments, so the list is emptied in these
    // states.
    if (status == RemoteConfigStatus::NotInitialized || status == RemoteConfigStatus::Defaults) {
        data->SetAbTestData({});
        return;
    }
    constexpr const char* label = "[RemoteConfig] [Firebase]";
    SdkLog().LogInfo("[RemoteConfig] [Firebase] Ab test check");
    auto firebase = l.ResolveInterface<IRemoteConfigService>();
    if (!firebase) {
        SdkLog().LogInfo(fmt::format("{0} No AB test name/group detected : {1}", label, "no Firebase remote config"));
        data->SetAbTestData({});
        return;
    }
    std::map<std::string, std::string> names, groups;
    std::set<std::string> ids;
    try {
        for (const auto& [key, value] : firebase->GetAllKeyValues()) {
            // rfind with position 0 is a prefix test, and 10 and 11 are the prefix lengths:
            // AbTestName7 and AbTestGroup7 both give the id 7.
            if (key.rfind("AbTestName", 0) == 0) {
                names[key.substr(10)] = remoteConfig->GetString(key);
                ids.insert(key.substr(10));
            } else if (key.rfind("AbTestGroup", 0) == 0) {
                groups[key.substr(11)] = remoteConfig->GetString(key);
                ids.insert(key.substr(11));
            }
        }
    } catch (const std::exception& e) {
        SdkLog().LogError(fmt::format("{0} Error occurs during name/group request {1}", label, e.what()));
        data->SetAbTestData({});
        return;
    }
    std::vector<ABTest> tests;
    // The ids are strings, so their order is textual, with 10 before 2. An id lacking either key
    // is dropped silently, while one with an empty value is dropped with a warning.
    for (const std::string& id : ids) {
        auto n = names.find(id);
        auto g = groups.find(id);
        if (n == names.end() || g == groups.end()) continue;
        if (n->second.empty())
            SdkLog().LogWarning("[RemoteConfig] [Firebase] Test name for id " + id + " is null or empty");
        else if (g->second.empty())
            SdkLog().LogWarning("[RemoteConfig] [Firebase] Test group for id " + id + " is null or empty");
        else
            tests.push_back({n->second, g->second});
    }
    data->SetAbTestData(std::move(tests));
}

}  // namespace OrvixSDK::Module::RemoteConfig
