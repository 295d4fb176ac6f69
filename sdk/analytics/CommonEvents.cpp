/*
 * Forwards static calls from game code to the analytics topic services, looked up in the service
 * locator at the moment of the call. With finds the topic interface and runs a lambda on it; when
 * the lookup gives nothing, the report is dropped without an error or a queue. The game-ready and
 * level reports first write a trace line, which does not depend on a service being bound. The
 * older level overloads turn their data map into custom parameters and then go through the newer
 * ones, so they are traced as well. No state is kept here.
 */
#include "sdk/analytics/CommonEvents.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Analytics {

namespace {
// T is named by the caller and F is deduced from the lambda. The lookup is repeated per call, so a
// service bound later is picked up by the next report.
template <class T, class F>
void With(F&& call) {
    if (auto service = Orvix::ServiceLocator().Resolve<T>()) call(*service);
}
// The older overloads carry no choice of service, so the entries go in under the All mask.
AnalyticsEventCustomParameters FromLegacy(const CommonEvents::LegacyData& data) {
    AnalyticsEventCustomParameters custom;
    custom.Add(data, AnalyticsServicesMask::All);
    return custom;
}
// Every game report is also a trace line, so a run shows what the game reported even with no
// analytics adapter installed. Nothing is built when no trace is written.
void TraceReport(std::string_view report, const LevelAnalyticsParams* level = nullptr,
                 std::optional<bool> win = std::nullopt) {
    if (!Engine::Trace::Enabled()) return;
    // The ordered form keeps insertion order, so the fields appear as report, level, level_id,
    // win.
    nlohmann::ordered_json fields{{"report", report}};
    if (level) {
        fields["level"] = level->LevelNumber;
        fields["level_id"] = level->LevelId;
    }
    // Tests whether a result was passed, not its value: a lost level holds false and writes
    // win=false, while a level start writes no win field.
    if (win) fields["win"] = *win;
    Engine::Trace::Write("report", fields);
}
}  // namespace

using G = IGameEventsAnalyticsService;

void CommonEvents::NotifyGameReady(const Custom& c) {
    TraceReport("game_ready");
    With<G>([&](G& s) { s.NotifyGameReady(c); });
}
void CommonEvents::NotifyLevelStart(const LevelAnalyticsParams& p, const Custom& c) {
    TraceReport("level_start", &p);
    With<G>([&](G& s) { s.NotifyLevelStart(p, c); });
}
void CommonEvents::NotifyLevelContinue(const LevelAnalyticsParams& p, const Custom& c) {
    TraceReport("level_continue", &p);
    With<G>([&](G& s) { s.NotifyLevelContinue(p, c); });
}
void CommonEvents::NotifyLevelCompleted(const LevelAnalyticsParams& p, bool isWin, const Custom& c) {
    TraceReport("level_completed", &p, isWin);
    With<G>([&](G& s) { s.NotifyLevelCompleted(p, isWin, c); });
}
void CommonEvents::NotifyLevelLeave(const LevelAnalyticsParams& p, const Custom& c) {
    TraceReport("level_leave", &p);
    With<G>([&](G& s) { s.NotifyLevelLeave(p, c); });
}
void CommonEvents::NotifyLevelPrefail(const LevelAnalyticsParams& p, const Custom& c) {
    TraceReport("level_prefail", &p);
    With<G>([&](G& s) { s.NotifyLevelPrefail(p, c); });
}
void CommonEvents::NotifyStageStart(const StageAnalyticsParams& p, const Custom& c) {
    With<G>([&](G& s) { s.NotifyStageStart(p, c); });
}
void CommonEvents::NotifyStageFinish(const StageAnalyticsParams& p, const Custom& c) {
    With<G>([&](G& s) { s.NotifyStageFinish(p, c); });
}
void CommonEvents::NotifyStagePrefail(const StageAnalyticsParams& p, const Custom& c) {
    With<G>([&](G& s) { s.NotifyStagePrefail(p, c); });
}
void CommonEvents::NotifyStageContinue(const StageAnalyticsParams& p, const Custom& c) {
    With<G>([&](G& s) { s.NotifyStageContinue(p, c); });
}
// The level travels on as an optional, so a screen outside a level stays distinct from one in
// level 0.
void CommonEvents::SendScreenShow(std::string_view screen, std::optional<int> level, const Custom& c) {
    With<G>([&](G& s) { s.SendScreenShow(screen, level, c); });
}
void CommonEvents::SendScreenAction(std::string_view screen, std::string_view action,
                                    std::optional<int> level, const Custom& c) {
    With<G>([&](G& s) { s.SendScreenAction(screen, action, level, c); });
}
void CommonEvents::NotifyTutorialStepCompleted(std::string_view step, const Custom& c) {
    With<ITutorialAnalyticsService>([&](ITutorialAnalyticsService& s) { s.StepCompleted(step, c); });
}
void CommonEvents::NotifyTutorialStepSkipped(std::string_view step, const Custom& c) {
    With<ITutorialAnalyticsService>([&](ITutorialAnalyticsService& s) { s.StepSkipped(step, c); });
}
void CommonEvents::NotifyRateUs(std::string_view placement, std::string_view result, const Custom& c) {
    With<IRateUsAnalyticsService>([&](IRateUsAnalyticsService& s) { s.RateUs(placement, result, c); });
}

// Building LevelAnalyticsParams here selects the newer overload; that one does the tracing and
// forwarding, so neither is repeated in this form.
void CommonEvents::NotifyLevelStart(int levelNumber, const std::string& levelId, const LegacyData& data) {
    NotifyLevelStart(LevelAnalyticsParams(levelNumber, levelId), FromLegacy(data));
}
void CommonEvents::NotifyLevelCompleted(int levelNumber, const std::string& levelId, bool isWin,
                                        const LegacyData& data) {
    NotifyLevelCompleted(LevelAnalyticsParams(levelNumber, levelId), isWin, FromLegacy(data));
}
void CommonEvents::NotifyLevelLeave(int levelNumber, const std::string& levelId, const LegacyData& data) {
    NotifyLevelLeave(LevelAnalyticsParams(levelNumber, levelId), FromLegacy(data));
}

void EconomicsEvents::Spend(const VirtualCurrencyAnalyticsParams& p) {
    With<IEconomicsAnalyticsService>([&](IEconomicsAnalyticsService& s) { s.CurrencySpent(p); });
}
void EconomicsEvents::Earn(const VirtualCurrencyAnalyticsParams& p) {
    With<IEconomicsAnalyticsService>([&](IEconomicsAnalyticsService& s) { s.CurrencyEarned(p); });
}
void EconomicsEvents::SetBalances(std::map<std::string, int64_t> balances) {
    // The map is the caller's copy, held by this function, so it can be given up as an rvalue.
    // With no service the lambda does not run and the balances are lost, not kept for later.
    With<IEconomicsAnalyticsService>(
        [&](IEconomicsAnalyticsService& s) { s.SetBalances(std::move(balances)); });
}
std::map<std::string, int64_t> EconomicsEvents::GetBalances() {
    std::map<std::string, int64_t> out;
    // With returns nothing, so the result comes out through the captured reference.
    With<IEconomicsAnalyticsService>([&](IEconomicsAnalyticsService& s) { out = s.GetBalances(); });
    return out;
}

}  // namespace OrvixSDK::Module::Analytics
