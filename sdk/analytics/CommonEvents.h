/*
 * Declares the static entry points through which game code reports progress, screens, tutorial
 * steps, rating prompts and currency, without holding a service itself. Custom parameters are
 * optional in the newer forms and default to the shared empty set. Calls return nothing, except
 * for reading the balances, so a caller cannot tell from them whether a report reached a service.
 * No set-up call is needed, but reports made before the topic is bound are not replayed.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/TopicInterfaces.h"

namespace OrvixSDK::Module::Analytics {

// The game's door to the game-events, tutorial and rate-us topics. Each call resolves the topic
// service and forwards; nothing happens while the service is not bound.
class CommonEvents {
public:
    using Custom = AnalyticsEventCustomParameters;
    using LegacyData = std::map<std::string, std::string>;

    static void NotifyGameReady(const Custom& custom = NoCustomParameters());
    // Also writes a trace line with the level number and id, as do the other level reports.
    static void NotifyLevelStart(const LevelAnalyticsParams& params,
                                 const Custom& custom = NoCustomParameters());
    static void NotifyLevelContinue(const LevelAnalyticsParams& params,
                                    const Custom& custom = NoCustomParameters());
    // One call covers both outcomes: isWin false reports a failed level. The flag is also added to
    // the trace line.
    static void NotifyLevelCompleted(const LevelAnalyticsParams& params, bool isWin,
                                     const Custom& custom = NoCustomParameters());
    static void NotifyLevelLeave(const LevelAnalyticsParams& params,
                                 const Custom& custom = NoCustomParameters());
    static void NotifyLevelPrefail(const LevelAnalyticsParams& params,
                                   const Custom& custom = NoCustomParameters());
    static void NotifyStageStart(const StageAnalyticsParams& params,
                                 const Custom& custom = NoCustomParameters());
    static void NotifyStageFinish(const StageAnalyticsParams& params,
                                  const Custom& custom = NoCustomParameters());
    static void NotifyStagePrefail(const StageAnalyticsParams& params,
                                   const Custom& custom = NoCustomParameters());
    static void NotifyStageContinue(const StageAnalyticsParams& params,
                                    const Custom& custom = NoCustomParameters());
    // Leave levelNumber out for a screen that belongs to no level; passing 0 would report level 0.
    static void SendScreenShow(std::string_view screen, std::optional<int> levelNumber = std::nullopt,
                               const Custom& custom = NoCustomParameters());
    static void SendScreenAction(std::string_view screen, std::string_view action,
                                 std::optional<int> levelNumber = std::nullopt,
                                 const Custom& custom = NoCustomParameters());
    static void NotifyTutorialStepCompleted(std::string_view step,
                                            const Custom& custom = NoCustomParameters());
    static void NotifyTutorialStepSkipped(std::string_view step, const Custom& custom = NoCustomParameters());
    static void NotifyRateUs(std::string_view placement, std::string_view result,
                             const Custom& custom = NoCustomParameters());

    // Older forms: a level number, a level id and a data map, sent as custom parameters for all
    // services.
    static void NotifyLevelStart(int levelNumber, const std::string& levelId, const LegacyData& data);
    // The data map has no default here, so a call without one does not match this form; pass an
    // empty map when there is nothing to add.
    static void NotifyLevelCompleted(int levelNumber, const std::string& levelId, bool isWin,
                                     const LegacyData& data);
    static void NotifyLevelLeave(int levelNumber, const std::string& levelId, const LegacyData& data);
};

// Currency spent and earned, reported through the economics topic.
class EconomicsEvents {
public:
    static void Spend(const VirtualCurrencyAnalyticsParams& params);
    static void Earn(const VirtualCurrencyAnalyticsParams& params);
    // Taken by value: move the map in to avoid a copy. It is dropped when the economics topic is
    // not bound.
    static void SetBalances(std::map<std::string, int64_t> balances);
    // Empty when the economics topic is not bound.
    static std::map<std::string, int64_t> GetBalances();
};

}  // namespace OrvixSDK::Module::Analytics
