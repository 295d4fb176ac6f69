#pragma once

#include <string>
#include <string_view>

#include "platform/services/IAnalyticsSdks.h"
#include "sdk/analytics/AnalyticsModule.h"
#include "sdk/analytics/AnalyticsSettings.h"

namespace OrvixSDK::Module::GameAnalytics {

using namespace OrvixSDK::Module::Analytics;

// GameAnalytics reads its keys from its own packaged object; these are configuration only, and
// the secret key is never written to a log.
struct GAAnalyticsSettings {
    static constexpr std::string_view SettingsFolderName = "GameAnalytics";
    static constexpr std::string_view AssetName = "GAAnalyticsSettings";
    std::string AndroidGameKey, IosGameKey, WebGlGameKey;
    std::string AndroidSecretKey, IosSecretKey, WebGlSecretKey;
    int WebGlAnalyticsTypesMask = 3;
    // True when the kind has no bit outside the WebGL mask.
    bool IsEventEnabled(int kind) const { return (kind & ~WebGlAnalyticsTypesMask) == 0; }
    void Read(SettingsReader& reader);
};

// Starts GameAnalytics, which collects its own data; events routed here are refused.
class GAAnalyticsService final : public AbstractAnalyticsService {
public:
    using Interfaces = TypeList<IAnalytics>;
    static constexpr std::string_view Name = "GameAnalytics";
    const std::string& ServiceName() const override { return _name; }
    // The direct progression and ad events (not called by this program): log lines only.
    void SendGameEvent(std::string_view status, std::string_view progression, const AnalyticsProperties& p);
    void SendAdEvent(std::string_view action, std::string_view type, std::string_view sdkName,
                     std::string_view placement, const AnalyticsProperties& p);

protected:
    void StartInitialization(bool isTrackingEnabled) override;
    void SendEventToService(std::string_view eventName, const AnalyticsProperties& properties,
                            bool force) override;

private:
    std::string _name{Name};
};

// Installs the service and registers the analytics objects it wants for each topic.
class GameAnalyticsInstaller final : public AbstractAnalyticsInstaller<GAAnalyticsService> {
public:
    GameAnalyticsInstaller();

protected:
};

// The adapter's entry in the SDK's module list: registers its installer.
struct GameAnalyticsConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK::Module::GameAnalytics
