/*
 * Holds one JSON text per analytics service naming the events that service must not send, each
 * with a built-in default. The remote configuration overwrites the texts by key through the table
 * in RemoteFields.
 */
#pragma once

#include <string>
#include <tuple>

#include "sdk/core/RemoteData.h"

namespace OrvixSDK::Module::RemoteConfig {

// Per analytics service, the JSON list of events it must not send ({"BlockedEvents": [...]}).
class FilterData final : public AbstractRemoteData<FilterData> {
public:
    // Not permanent, so OrvixRemoteConfig refills the record on every cache update, not just the
    // first.
    static constexpr RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = false};
    static constexpr const char* DefaultValue = "{\"BlockedEvents\":[\"\"]}";
    // Wisp starts with a real block list, while the other services share DefaultValue. A remote
    // value replaces the whole text, so a remote Wisp list must repeat the names here that should
    // stay blocked.
    static constexpr const char* WispDefaultFilter =
        "{\"BlockedEvents\":[\"ad_banner_request\",\"ad_inter_request\",\"ad_inter_response\","
        "\"ad_inter_try_show\",\"ad_inter_needed\",\"ad_reward_request\",\"ad_reward_response\","
        "\"ad_reward_try_show\",\"custom_ad_banner_request\",\"custom_ad_banner_response\","
        "\"custom_ad_reward_request\",\"custom_ad_reward_response\",\"custom_ad_inter_request\","
        "\"custom_ad_inter_response\",\"screen_show\",\"screen_action\",\"cmp_choice\",\"anr_detected\","
        "\"anr_false_positive_detected\",\"remote_config_request\",\"remote_config_response\","
        "\"remote_config_response_error\",\"remote_config_update\"]}";

    std::string AppMetricaAnalyticsFilter = DefaultValue;
    std::string AppsFlyerAnalyticsFilter = DefaultValue;
    std::string FirebaseAnalyticsFilter = DefaultValue;
    std::string WispAnalyticsFilter = WispDefaultFilter;

    // The remote keys differ from the member names: a value sent as AMEventsFilter lands in
    // AppMetricaAnalyticsFilter. Renaming a member leaves its remote key intact as long as the
    // override stays.
    static constexpr auto RemoteFields() {
        return std::tuple{
            RemoteField("AppMetricaAnalyticsFilter", &FilterData::AppMetricaAnalyticsFilter,
                        RemoteKeyOverride{"AMEventsFilter"}, RemoteJson{}),
            RemoteField("AppsFlyerAnalyticsFilter", &FilterData::AppsFlyerAnalyticsFilter,
                        RemoteKeyOverride{"AFEventsFilter"}, RemoteJson{}),
            RemoteField("FirebaseAnalyticsFilter", &FilterData::FirebaseAnalyticsFilter,
                        RemoteKeyOverride{"FBSEventsFilter"}, RemoteJson{}),
            RemoteField("WispAnalyticsFilter", &FilterData::WispAnalyticsFilter,
                        RemoteKeyOverride{"WispEventsFilter"}, RemoteJson{}),
        };
    }
};

}  // namespace OrvixSDK::Module::RemoteConfig
