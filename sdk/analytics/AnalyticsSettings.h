#pragma once

#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK::Module::Analytics {

// A value per platform. In an asset either one value for all platforms or an object
// {"Android": ..., "IPhone": ...} (a missing platform keeps its default).
template <class T>
struct PerPlatform {
    T Android{};
    T IPhone{};
    // The value of the running platform (Android for every platform that is not iOS).
    const T& Current() const;
    T& Current();
};

// The analytics module's switches.
struct AnalyticsSettings {
    static constexpr std::string_view SettingsFolderName = "Analytics";
    static constexpr std::string_view AssetName = "AnalyticsSettings";
    static constexpr std::string_view LegacyRecordName = "AnalyticsSettings";

    bool UseLegacyEventSystem = false;
    PerPlatform<bool> SendRewardEventsToFirebaseAndAppsflyer{true, true};

    void Read(SettingsReader& reader);
};

// Reads one milestone setting; a list left out is rebuilt from N and M.
void ReadSequenceSettings(SettingsReader& reader, std::string_view key, EventsSequenceLogicSettings& out);
void ReadSequenceSettings(SettingsReader& reader, std::string_view key,
                          PerPlatform<EventsSequenceLogicSettings>& out);
void ReadIntList(SettingsReader& reader, std::string_view key, std::vector<int>& out);

// Base of the adapters' constants assets: milestone settings for game, interstitial and rewarded
// events, per platform, starting from the adapter's defaults.
class AnalyticsConstantsSettings {
public:
    virtual ~AnalyticsConstantsSettings() = default;

    bool HasGameEvents() const { return _hasGameEvents; }
    bool HasInterEvents() const { return _hasInterEvents; }
    bool HasRewardedEvents() const { return _hasRewardedEvents; }
    // The running platform's entry when it is customized, else the adapter's default.
    const EventsSequenceLogicSettings& GameEventsSettings() const { return Pick(_gameEvents, _defaults[0]); }
    const EventsSequenceLogicSettings& InterstitialEventsSettings() const {
        return Pick(_interEvents, _defaults[1]);
    }
    const EventsSequenceLogicSettings& RewardedEventsSettings() const {
        return Pick(_rewardedEvents, _defaults[2]);
    }

    // Fields "GameEventsSettings", "InterstitialEventsSettings", "RewardedEventsSettings".
    void ReadSequences(SettingsReader& reader);

protected:
    // The adapter's defaults; call from the subclass constructor.
    void SetDefaults(bool hasGame, EventsSequenceLogicSettings game, bool hasInter,
                     EventsSequenceLogicSettings inter, bool hasRewarded,
                     EventsSequenceLogicSettings rewarded);

    static const EventsSequenceLogicSettings& Pick(const PerPlatform<EventsSequenceLogicSettings>& entry,
                                                   const EventsSequenceLogicSettings& fallback) {
        return entry.Current().IsCustomized ? entry.Current() : fallback;
    }

private:
    bool _hasGameEvents = false, _hasInterEvents = false, _hasRewardedEvents = false;
    PerPlatform<EventsSequenceLogicSettings> _gameEvents, _interEvents, _rewardedEvents;
    EventsSequenceLogicSettings _defaults[3];
};

// Frame-rate and memory sampling for the performance data of game events.
struct PerformanceAnalyticsSettings {
    static constexpr std::string_view SettingsFolderName = "Analytics";
    static constexpr std::string_view AssetName = "PerformanceAnalyticsSettings";

    // Upper bounds of the frames-per-second buckets, ascending; one more bucket takes the rest.
    std::vector<int> FPSBuckets{20, 30, 40, 60, 90, 120};
    // Seconds between two memory samples.
    float RAMCheckFrequency = 1.0f;
    // A frame slower than this many frames per second counts as a drop.
    int FPSDropThreshold = 20;
    bool FPSAnalyticsOn = true;
    bool RAMAnalyticsOn = true;

    void Read(SettingsReader& reader);
};

}  // namespace OrvixSDK::Module::Analytics
