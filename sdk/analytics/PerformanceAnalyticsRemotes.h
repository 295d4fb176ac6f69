#pragma once

#include <tuple>

#include "sdk/core/RemoteData.h"

namespace OrvixSDK::Module::Analytics {

// The remote switches of the performance analytics; the analytics module hands them to the
// performance service whenever the record is refilled (first provider values only: permanent).
class PerformanceAnalyticsRemotes final : public RemoteConfig::AbstractRemoteData<PerformanceAnalyticsRemotes> {
public:
    static constexpr RemoteConfig::RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = true};

    bool FPSAnalyticsOn = true;
    bool RAMAnalyticsOn = true;

    static constexpr auto RemoteFields() {
        return std::tuple{RemoteConfig::RemoteField("FPSAnalyticsOn", &PerformanceAnalyticsRemotes::FPSAnalyticsOn),
                          RemoteConfig::RemoteField("RAMAnalyticsOn", &PerformanceAnalyticsRemotes::RAMAnalyticsOn)};
    }
};

}  // namespace OrvixSDK::Module::Analytics
