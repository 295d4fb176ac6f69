/*
 * Turns remote values into analytics behaviour. RemoteEventControl parses the JSON texts held by
 * FilterData into EventFilter objects and hands them to the analytics filter, while AbTestControl
 * passes the groups held by AbTestData to analytics. Both wait for IRemoteConfig to be fully
 * initialized and then subscribe to their record's updates. AbTestInstallerBase works on the
 * supply side: it answers status changes by calling UpdateABTestData, where a subclass refreshes
 * the experiment data.
 */
#include "sdk/remoteconfig/RemoteEventControl.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonLimits.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/Logger.h"
#include "sdk/remoteconfig/AbTestData.h"
#include "sdk/remoteconfig/OrvixRemoteConfig.h"
#include "sdk/remoteconfig/RemoteConfigAssets.h"

namespace OrvixSDK::Module::RemoteConfig {

// A null config leaves the blocked set empty, so the filter lets every event through.
EventFilter::EventFilter(std::shared_ptr<const EventConfig> config) : _config(std::move(config)) {
    if (!_config) {
        SdkLog().LogError("Events config is null. You should not create empty filter");
        return;
    }
    _blocked.insert(_config->BlockedEvents.begin(), _config->BlockedEvents.end());
}

bool EventFilter::CanSendEvent(std::string_view eventName) const {
    return !_config || _blocked.find(eventName) == _blocked.end();
}

// Returns the list as received, in its order and with duplicates, unlike the set used for lookups.
std::vector<std::string> EventFilter::GetBlockedEvents() const {
    return _config ? _config->BlockedEvents : std::vector<std::string>{};
}

// For example, {"BlockedEvents": ["a", 5, "b"]} blocks a and b. An empty array still yields a
// filter, one that blocks nothing, whereas a missing or non-array field yields null.
std::shared_ptr<EventFilter> RemoteEventControl::BuildFilter(std::string_view service, const std::string& json) {
    std::string why;
    nlohmann::json parsed = Engine::ParseBoundedJson(json, &why);
    if (parsed.is_discarded()) {
        SdkLog().LogError("Error during " + json + " parsing. Please check filter's json format.\n" +
                          (why.empty() ? std::string("malformed JSON") : why));
        return nullptr;
    }
    auto blocked = parsed.is_object() ? parsed.find("BlockedEvents") : parsed.end();
    if (!parsed.is_object() || blocked == parsed.end() || !blocked->is_array()) return nullptr;
    auto config = std::make_shared<EventConfig>();
    std::string list;
    for (const auto& e : *blocked) {
        if (!e.is_string()) continue;  // a name that is not a text blocks nothing
        config->BlockedEvents.push_back(e.get<std::string>());
        list += " " + config->BlockedEvents.back() + ";";
    }
    SdkLog().LogInfo("Set filter for " + std::string(service) + " from " + json + " with events " + list);
    return std::make_shared<EventFilter>(std::move(config));
}

RemoteEventControl::RemoteEventControl(IServiceLocator& locator) : _locator(locator) {
    _filter = _locator.ResolveInterface<Analytics::IAnalyticsFilter>();
    // Filters from the values held now apply right away, without waiting for full initialization.
    // The callback below installs them again with the values held by then, and only after that
    // follows updates.
    if (auto data = _locator.Resolve<FilterData>()) Install(*data);
    auto remoteConfig = _locator.ResolveInterface<IRemoteConfig>();
    if (!remoteConfig) return;
    remoteConfig->InvokeOnFullyInitialized([this] {
        auto data = _locator.Resolve<FilterData>();
        if (!data) return;
        Install(*data);
        _updated = data->Updated().Subscribe([this](FilterData& d) { Install(d); });
    });
}

// A value that cannot be parsed passes null to its slot's setter instead of skipping the call, and
// the other slots are still set from their own values.
void RemoteEventControl::Install(const FilterData& data) {
    if (!_filter) return;
    _filter->SetWispAnalyticsFilter(BuildFilter("Wisp", data.WispAnalyticsFilter));
    _filter->SetAppMetricaAnalyticsFilter(BuildFilter("AM", data.AppMetricaAnalyticsFilter));
    _filter->SetFirebaseAnalyticsFilter(BuildFilter("FBS", data.FirebaseAnalyticsFilter));
    _filter->SetAppsFlyerAnalyticsFilter(BuildFilter("AF", data.AppsFlyerAnalyticsFilter));
}

// ---------------------------------------------------------------- A/B tests

AbTestControl::AbTestControl(IServiceLocator& locator) : _locator(locator) {
    auto remoteConfig = _locator.ResolveInterface<IRemoteConfig>();
    if (!remoteConfig) return;
    remoteConfig->InvokeOnFullyInitialized([this] {
        auto data = _locator.Resolve<AbTestData>();
        if (!data) return;
        Report(*data);
        _updated = data->Updated().Subscribe([this](AbTestData& d) { Report(d); });
    });
}

void AbTestControl::Report(const AbTestData& data) {
    if (!data.ActiveABTestsExist()) return;  // properties reported earlier stay
    std::map<std::string, std::string> groups;
    // A test name that occurs twice keeps the group listed last.
    for (const auto& t : data.ABTests()) groups[t.Name] = t.Group;
    const auto settings = SettingsAssets::Get<RemoteConfigSettings>();
    // Stays in use only if the setting holds a number that matches no enumerator.
    const char* abbreviation = "Unknown";
    switch (settings->PreferredRemoteConfigService()) {
        case RemoteConfigServiceType::Firebase: abbreviation = "FBS"; break;
        case RemoteConfigServiceType::GameAnalytics: abbreviation = "GMA"; break;
    }
    TraceRemote("ab_groups", {{"source", abbreviation}, {"groups", groups}});
    if (auto analytics = _locator.Resolve<Analytics::IAbTestsAnalyticsService>())
        analytics->SetAbProperties(abbreviation, groups);
}

void AbTestInstallerBase::Install() {
    auto remoteConfig = ServiceLocator()->ResolveInterface<IRemoteConfig>();
    if (!remoteConfig) return;
    // The subscription is kept in a member so that it lasts beyond this call. NotInitialized is
    // passed over, so a change to that state leaves the experiment data as it was.
    _statusChanged = remoteConfig->StatusChanged().Subscribe([this](RemoteConfigStatus status) {
        if (status != RemoteConfigStatus::NotInitialized) UpdateABTestData();
    });
}

}  // namespace OrvixSDK::Module::RemoteConfig
