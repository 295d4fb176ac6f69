/*
 * Fixes the texts that analytics events carry: event names, parameter names and some ready-made
 * values. Nearly all are compile-time views of string literals, grouped in namespaces so that the
 * same short word can serve several topics without a clash. The game events are the exception:
 * they sit in a struct with default values, so one adapter can use a changed copy while others
 * share Default(). Two entries are templates whose braces must be filled before use, and one is a
 * JSON text.
 */
#pragma once

#include <string_view>

namespace OrvixSDK::Module::Analytics {

// The event and parameter names the analytics topics send, grouped by topic.

// The global parameters the game keeps on every event.
namespace AnalyticsConstants::GlobalParameters {
// These are parameter keys only; the values are supplied separately, for example through the
// manager's SetGlobalEventParameter().
inline constexpr std::string_view PlayerLevel = "player_level";
inline constexpr std::string_view PlayerStage = "player_stage";
inline constexpr std::string_view PaidTotal = "paid_total";
}  // namespace AnalyticsConstants::GlobalParameters

// Names of the game events and their parameters. An adapter that names them differently hands
// its own copy with changed fields to its game-events object.
struct GameEventsConstants {
    // The fields are views and own no text. A changed copy must point at literals or at strings
    // that outlive it.
    std::string_view GameReady = "game_ready";
    std::string_view LevelStart = "game_start_level";
    std::string_view LevelContinue = "game_continue_level";
    std::string_view LevelComplete = "game_complete_level";
    std::string_view LevelFail = "game_fail_level";
    std::string_view LevelLeave = "game_leave_level";
    std::string_view LevelPrefail = "game_prefail_level";
    // Word order differs between events: game_stage_start puts the noun first, while
    // game_start_level and game_prefail_stage put the verb first. Names cannot be built from a
    // pattern, so take them from the fields.
    std::string_view StageStart = "game_stage_start";
    std::string_view StageFinish = "game_stage_finish";
    std::string_view StagePrefail = "game_prefail_stage";
    std::string_view StageContinue = "game_continue_stage";
    std::string_view ScreenShow = "screen_show";
    std::string_view ScreenAction = "screen_action";

    // From here on the fields name parameters, not events.
    std::string_view TimeSinceStartup = "time_since_startup";
    std::string_view Screen = "screen";
    std::string_view Action = "action";
    std::string_view Level = "level";
    // Level, LevelNumber and LevelId are three separate keys, so a value set under one does not
    // show up under another.
    std::string_view LevelNumber = "level_number";
    std::string_view LevelId = "level_id";
    std::string_view StageNumber = "stage_number";
    std::string_view StageId = "stage_id";
    std::string_view StageCount = "stage_count";
    std::string_view Result = "result";
    std::string_view Time = "time";
    std::string_view Progress = "progress";
    std::string_view Continue = "continue";
    std::string_view Balance = "balance";

    // The instance is built on the first call and lives until the program ends, so the reference
    // can be kept. It is const and shared: to rename something, copy it and change the copy.
    static const GameEventsConstants& Default() {
        static const GameEventsConstants instance;
        return instance;
    }
};
using IGameEventsConstants = GameEventsConstants;

// Ready-made texts for games.
namespace GamePresets {
namespace Screens {
// Some texts recur in other groups: "store", "meta", "settings" and "no_ads" are also actions, and
// "win" and "lose" are also stage results. The parameter they are sent under tells them apart, not
// the text.
inline constexpr std::string_view Main = "main", Game = "game", Win = "win", Lose = "lose", Meta = "meta",
                                  Store = "store", Liveops = "liveops", Settings = "settings",
                                  MoneyBox = "money_box", DailyBonus = "daily_bonus", Boss = "boss",
                                  BossWin = "boss_win", NoAds = "no_ads", RateUs = "rate_us";
}
namespace Actions {
// Plain strings rather than an enum, so a game can pass its own text wherever a string is
// accepted.
inline constexpr std::string_view Close = "close", Store = "store", Meta = "meta", Settings = "settings",
                                  NoAds = "no_ads", Claim = "claim", Continue = "continue",
                                  GetMoney = "get_money", GetRewarded = "get_rewarded", LoseIt = "lose_it",
                                  Open = "open", OpenZone = "open_zone", ScrollPages = "scroll_pages",
                                  SelectWeapon = "select_weapon", TryAgain = "try_again",
                                  VibrationOn = "vibration_on", VibrationOff = "vibration_off";
}
namespace StageResults {
// GameClosed is distinct from Leave, so a stage cut off by the game closing can be told from one
// the player left.
inline constexpr std::string_view Win = "win", Lose = "lose", Leave = "leave", GameClosed = "game_closed";
}
namespace Currencies {
// These are plural words; a singular such as "coin" would be a different value in the reports.
inline constexpr std::string_view Coins = "coins", Dollars = "dollars", Diamonds = "diamonds",
                                  Banknotes = "banknotes", Stars = "stars", Hammers = "hammers";
}
}  // namespace GamePresets

// The ad events of each ad family.
namespace AdAnalyticsEvents {
// The error name extends the common stem in the same way as the success name, so all three share
// the prefix "med_sdk_init".
inline constexpr std::string_view MedSdkInit = "med_sdk_init", MedSdkInitSuccess = "med_sdk_init_success",
                                  MedSdkInitError = "med_sdk_init_error";
// The placeholder is the ad type word ("reward", "inter", "banner", "unknown").
inline constexpr std::string_view CustomAdRequest = "custom_ad_{}_request",
                                  CustomAdResponse = "custom_ad_{}_response",
                                  CustomAdResponseError = "custom_ad_{}_response_error",
                                  CustomAdResponseTimeout = "custom_ad_{}_response_timeout";
namespace Banner {
// Banners have a smaller set than the full-screen families: there is no try-show, close or destroy
// name, and Visible takes the place of Show.
inline constexpr std::string_view Request = "ad_banner_request", Response = "ad_banner_response",
                                  ResponseError = "ad_banner_response_error", Ilrd = "ad_banner_ilrd",
                                  Visible = "ad_banner_visible", Click = "ad_banner_click";
}
namespace Interstitial {
// The texts use "inter", not "interstitial", which matches the ad type word that fills the custom
// ad templates above.
inline constexpr std::string_view Request = "ad_inter_request", Response = "ad_inter_response",
                                  ResponseError = "ad_inter_response_error", TryShow = "ad_inter_try_show",
                                  Show = "ad_inter_show", ShowError = "ad_inter_show_error",
                                  Ilrd = "ad_inter_ilrd", Close = "ad_inter_close", Click = "ad_inter_click",
                                  TryDestroy = "ad_inter_try_destroy", Destroy = "ad_inter_destroy",
                                  DestroyError = "ad_inter_destroy_error";
}
namespace Rewarded {
// The prefix is "ad_reward", without the final "ed" of the namespace name. Full is the one entry
// that the interstitial group lacks.
inline constexpr std::string_view Request = "ad_reward_request", Response = "ad_reward_response",
                                  ResponseError = "ad_reward_response_error", TryShow = "ad_reward_try_show",
                                  Show = "ad_reward_show", ShowError = "ad_reward_show_error",
                                  Ilrd = "ad_reward_ilrd", Close = "ad_reward_close",
                                  Click = "ad_reward_click", Full = "ad_reward_full",
                                  TryDestroy = "ad_reward_try_destroy", Destroy = "ad_reward_destroy",
                                  DestroyError = "ad_reward_destroy_error";
}
}  // namespace AdAnalyticsEvents

// The parameters of the ad events.
namespace AdAnalyticsParameters {
// Several keys are shortened, such as "med", "ver" and "errcode", and AdUnitId alone is written in
// camel case. The texts are compared letter by letter, so "ad_unit_id" would be a different
// parameter.
inline constexpr std::string_view Mediation = "med", Adapter = "adapter", Time = "time", Version = "ver",
                                  Num = "num", Retry = "retry", ErrorCode = "errcode", ErrorText = "errtext",
                                  Visible = "visible", AdInCache = "ad_in_cache", Placement = "placement",
                                  AdNetwork = "ad_network", Revenue = "revenue", CreativeId = "creative_id",
                                  VolumeMusicValue = "volume_music_value",
                                  VolumeMusicMuted = "volume_music_muted", AdUnitId = "adUnitId";
// Switch values are sent as words, so a parameter that uses them holds text and not a JSON true or
// false.
inline constexpr std::string_view On = "on", Off = "off";
}  // namespace AdAnalyticsParameters

// Low-memory and ANR events and their parameters.
namespace HealthAnalyticsConstants {
// The three ANR names separate a possible freeze, one that proved false, and one found from the
// previous session. The health event handler reports each through its own call.
inline constexpr std::string_view LowMemoryEvent = "low_memory_detected", AnrEvent = "anr_detected",
                                  AnrFalsePositiveEvent = "anr_false_positive_detected",
                                  AnrPreviousSessionEvent = "anr_previous_session_error";
// The handler fills Title, Device and StackTrace for ANR events and TimeSinceStartup for low
// memory. The latter has the same text as the game events' field but is a separate constant, so a
// change to one does not reach the other.
inline constexpr std::string_view Title = "title", TimeSinceStartup = "time_since_startup", Device = "device",
                                  StackTrace = "stack_trace";
}  // namespace HealthAnalyticsConstants

// The user topic's events and parameters.
namespace UserAnalyticsConstants {
// The foreground event has the short text "app_fg", unlike its neighbours, which spell their names
// out.
inline constexpr std::string_view ConversionInfo = "conversion_info", ApplicationStart = "application_start",
                                  AppForeground = "app_fg";
// The leading underscore is part of the key.
inline constexpr std::string_view Service = "_service", TimeInBackground = "time_in_bg";
}  // namespace UserAnalyticsConstants

// Currency events, their parameters, categories and types.
namespace EconomicsAnalyticsConstants {
// Spending and earning are separate events, so the direction is in the event name and not only in
// a sign.
inline constexpr std::string_view Spend = "virtual_currency_spend", Earn = "virtual_currency_earn";
// CurrentValue, Value and Balance are three different keys; mixing them up compiles without a
// warning, since all are string views.
inline constexpr std::string_view Name = "name", Category = "category", Placement = "placement",
                                  CurrentValue = "current_value", Value = "value", Type = "type",
                                  Balance = "balance";
namespace Categories {
// These are values for the Category key, not keys themselves.
inline constexpr std::string_view Buy = "buy", SpeedUp = "speed_up", BoosterUse = "booster_use",
                                  LevelReward = "level_reward", Inapp = "inapp",
                                  CurrencyExchange = "currency_exchange", AdWatch = "ad_watch";
}
namespace Types {
// These are values for the Type key.
inline constexpr std::string_view Hard = "hard", Soft = "soft", Other = "other", Booster = "booster";
}
}  // namespace EconomicsAnalyticsConstants

// Tutorial step events.
namespace TutorialAnalyticsConstants {
// A completed step is sent as plain "tutorial", with no suffix, while a skipped one adds "_skip".
// A search by the prefix "tutorial" therefore finds both.
inline constexpr std::string_view StepCompleted = "tutorial", StepSkipped = "tutorial_skip", Step = "step";
}

// The rate-us event, its parameters and result values.
namespace RateUsAnalyticsConstants {
// The result key is "rate_result", not the plain "result" of the game events.
inline constexpr std::string_view Event = "rate_us", Placement = "placement", Result = "rate_result";
// The results are digits held as text and are not consecutive: 0, 1 and 5. Pass them as strings,
// since a number would be written to JSON without quotes.
inline constexpr std::string_view Closed = "0", Decline = "1", Accept = "5";
}  // namespace RateUsAnalyticsConstants

// Remote config events and their parameters.
namespace RemoteConfigAnalyticsConstants {
// A request has two possible answers here, Response and ResponseError; Update is a separate event.
inline constexpr std::string_view Request = "remote_config_request", Response = "remote_config_response",
                                  ResponseError = "remote_config_response_error",
                                  Update = "remote_config_update";
// These are parameter keys for the events above.
inline constexpr std::string_view Source = "source", ErrorType = "error_type", ConfigParams = "config_params";
}  // namespace RemoteConfigAnalyticsConstants

// The service-response event and its parameters.
namespace ServiceResponseAnalyticsConstants {
// One event name covers all services, so ServiceName and RequestName are what tell one response
// from another.
inline constexpr std::string_view Event = "service_response", ServiceName = "service_name",
                                  RequestName = "request_name", Code = "code", Message = "message";
}

// The performance parameters and the default frame-rate buckets.
namespace PerformanceAnalyticsConstants {
inline constexpr std::string_view FramesCount = "frames_count", FpsRangeCounters = "fps_range_counters",
                                  FpsDropCount = "fps_drop_count", FpsDropThreshold = "fps_drop_threshold",
                                  RamUsage = "ram_usage";
// The raw literal keeps the inner quotes unescaped. The text must stay valid JSON; its list holds
// six numbers in rising order, from 20 to 120.
inline constexpr std::string_view DefaultBucketSetting = R"({"FpsBuckets":[20,30,40,60,90,120]})";
}  // namespace PerformanceAnalyticsConstants

// The text repeats the constant's name, but nothing ties the two together: renaming the constant
// leaves the text as it is.
inline constexpr std::string_view CurrentNotifiedLevelCompleteKey = "CurrentNotifiedLevelCompleteKey";
// "Orvix.Analytics.{adapter prefix}.{id name}".
inline constexpr std::string_view UserIdHashKeyTemplate = "Orvix.Analytics.{}.{}";
// This and the next entry are plain texts without placeholders, unlike the template above.
inline constexpr std::string_view AppsFlyerUserIdHash = "AppsFlyerUserIdHash";
inline constexpr std::string_view FirebaseUserIdHash = "FirebaseUserIdHash";

}  // namespace OrvixSDK::Module::Analytics
