/*
 * Takes analytics calls from the game and the SDK and hands each one to the handler objects of its
 * topic. Game events, user data and the small topics find their handlers in the service locator
 * through TopicHandlers on each call, while mediation and cross-promotion walk lists filled
 * through their own Add methods. The game events service also keeps the open level and stage and
 * saves the last level won. UserInfo raises an event when an id changes, and UserAnalyticsService,
 * which subscribes in its constructor, passes it on. An exception from a handler is logged and the
 * next handler still runs.
 */
#include "sdk/analytics/TopicServices.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "sdk/analytics/AnalyticsConstants.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/core/AppEventsDispatcher.h"
#include "sdk/core/DataSaver.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Logger.h"
#include "platform/engine/Trace.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/OrvixConstants.h"
#include "sdk/core/UserIdStorage.h"

namespace OrvixSDK::Module::Analytics {

// The static object is built on the first call and then shared, so the returned reference stays
// valid after the call, unlike a reference to a temporary default argument.
const CustomParameters& NoCustomParameters() {
    static const CustomParameters empty;
    return empty;
}

namespace Detail {
// Called from inside catch blocks, both in TopicHandlers and in the list walks below. A null what
// stands for an exception that is not a std::exception; it is replaced with a fixed text because
// fmt rejects a null C string, and that error would escape the catch block.
void ReportTopicHandlerError(const char* topic, const char* what) {
    SdkLog().LogError(
        fmt::format("[{}] An analytics handler threw: {}", topic, what ? what : "unknown exception"));
}
// Gives the TopicHandlers template in the header a way to the locator without the header having to
// know Orvix.
IServiceLocator& Locator() {
    return Orvix::ServiceLocator();
}
}  // namespace Detail

// ---------------------------------------------------------------- game events

namespace {
// Kept as one text so a report does not build the key again.
const std::string& LastWinKey() {
    // Built once, on first use, and used for both reading and writing, so the two sides cannot
    // drift apart on the key.
    static const std::string key(CurrentNotifiedLevelCompleteKey);
    return key;
}
}  // namespace

// Used by both level start and level continue. It sets only the level fields; the stage fields
// keep their values until a stage call or ClearCache changes them.
void GameEventsAnalyticsService::CacheLevel(const LevelAnalyticsParams& params) {
    _levelNumber = params.LevelNumber;
    _levelId = params.LevelId;
    _levelStarted = true;
}

// Runs when a level is completed, whether won or lost. _lastNotified is left out on purpose of the
// reset: it describes the last win and has to outlive the level.
void GameEventsAnalyticsService::ClearCache() {
    _levelStarted = false;
    _stageStarted = false;
    _levelNumber.reset();
    _stageNumber.reset();
    _stageCount.reset();
    _levelId.clear();
}

// Reads the saved value once and then answers from memory; NotifyLevelCompleted refreshes the
// memory copy itself, so the two stay in step without another read.
int GameEventsAnalyticsService::LastNotifiedLevelCompleteValue() const {
    if (!_lastNotified) {
        auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>();
        // The 0 is returned but not remembered, so a later call tries again once a saver is bound.
        if (!saver) return 0;
        // A key that was never saved gives 0, and that 0 is remembered like any other value.
        _lastNotified = saver->GetInt(LastWinKey(), 0);
    }
    return *_lastNotified;
}

// Settings bound under the interface win over the plain AnalyticsSettings object; with neither
// bound the answer is false. Nothing is cached, so a change of binding shows on the next call.
bool GameEventsAnalyticsService::IsLegacyEventSystemEnabled() const {
    IServiceLocator& locator = Orvix::ServiceLocator();
    if (auto settings = locator.Resolve<IAnalyticsManagerSettings>()) return settings->UseLegacyEventSystem();
    if (auto settings = locator.Resolve<AnalyticsSettings>()) return settings->UseLegacyEventSystem;
    return false;
}

void GameEventsAnalyticsService::NotifyGameReady(const CustomParameters& custom) {
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyGameReady(custom); });
    // Raised after the handlers have run, once per call, even if no handler is registered or one
    // of them threw.
    _onAnyEventSent.Invoke();
}

void GameEventsAnalyticsService::NotifyLevelStart(const LevelAnalyticsParams& params,
                                                  const CustomParameters& custom) {
    // Cached before the handlers run, so a handler that asks for CachedLevelNumber or
    // IsLevelStarted already sees the new level.
    CacheLevel(params);
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyLevelStart(params, custom); });
    _onAnyEventSent.Invoke();
}

// A continued level is cached just like a started one, so stage calls that follow it do not warn
// about a missing level start.
void GameEventsAnalyticsService::NotifyLevelContinue(const LevelAnalyticsParams& params,
                                                     const CustomParameters& custom) {
    CacheLevel(params);
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyLevelContinue(params, custom); });
    _onAnyEventSent.Invoke();
}

// Goes to the core progression handlers, not to the deep ones used by the other game events. The
// order matters: handlers run first, while the level and stage are still cached and the last win
// is still the previous one. With 11 saved and level 12 just won, a handler reads 11 from
// LastNotifiedLevelCompleteValue, and a subscriber of OnAnyEventSent reads 12.
void GameEventsAnalyticsService::NotifyLevelCompleted(const LevelAnalyticsParams& params, bool completed,
                                                      const CustomParameters& custom) {
    _core.ForEach([&](ICoreProgressionAnalytics& a) { a.NotifyLevelCompleted(params, completed, custom); });
    // A lost level leaves the last win alone. The number is overwritten, not compared, so winning
    // level 3 after level 12 stores 3.
    if (completed) {
        _lastNotified = params.LevelNumber;
        // Without a saver the value still lives in _lastNotified, but only for as long as this
        // service does.
        if (auto saver = Orvix::ServiceLocator().Resolve<IDataSaver>())
            saver->SetInt(LastWinKey(), params.LevelNumber, true);
    }
    // Has to come after the handlers, which may read the cached level, and it also closes any
    // stage still open.
    ClearCache();
    _onAnyEventSent.Invoke();
}

// Changes no cached state: IsLevelStarted and the cached numbers answer the same before and after
// this call.
void GameEventsAnalyticsService::NotifyLevelLeave(const LevelAnalyticsParams& params,
                                                  const CustomParameters& custom) {
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyLevelLeave(params, custom); });
    _onAnyEventSent.Invoke();
}

// A prefail does not end the level, so the cache stays as it is for a later continue or
// completion.
void GameEventsAnalyticsService::NotifyLevelPrefail(const LevelAnalyticsParams& params,
                                                    const CustomParameters& custom) {
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyLevelPrefail(params, custom); });
    _onAnyEventSent.Invoke();
}

// Compares with the count from the previous stage call and then stores the new one in either case.
// Counts of 5, 3, 4 warn once, at 3, because 4 is compared with 3. The first count after
// ClearCache has nothing to be compared with and is just stored.
void GameEventsAnalyticsService::CheckStageCount(int count) {
    if (_stageCount && count < *_stageCount)
        SdkLog().LogWarning(
            fmt::format("[GameEvents] stage_count decreased within level: previous={}, current={}.",
                        *_stageCount, count));
    _stageCount = count;
}

// Calls out of order are only logged; the event is sent to the handlers all the same, so no report
// is lost to a wrong call order.
void GameEventsAnalyticsService::NotifyStageStart(const StageAnalyticsParams& params,
                                                  const CustomParameters& custom) {
    const GameEventsConstants& names = GameEventsConstants::Default();
    if (!_levelStarted)
        SdkLog().LogWarning(fmt::format("[GameEvents] {} without prior level start.", names.StageStart));
    // Tested before _stageStarted is set below; after that line the earlier open stage could no
    // longer be told from this one.
    if (_stageStarted)
        SdkLog().LogWarning("[GameEvents] game_stage_start while previous stage is still open.");
    CheckStageCount(params.StageCount);
    // The stage state is in place before the handlers run, so they read the new stage through the
    // cached getters.
    _stageNumber = params.StageNumber;
    _stageStarted = true;
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyStageStart(params, custom); });
    _onAnyEventSent.Invoke();
}

// Closes the stage but keeps its number and count, so CachedStageNumber still gives the finished
// stage until the next stage start or continue, or the end of the level.
void GameEventsAnalyticsService::NotifyStageFinish(const StageAnalyticsParams& params,
                                                   const CustomParameters& custom) {
    if (!_stageStarted) SdkLog().LogWarning("[GameEvents] stage close/prefail without prior stage start.");
    CheckStageCount(params.StageCount);
    // Set before the handlers run, so they see IsStageStarted as false. The test above has to come
    // first, or it would warn on each finish.
    _stageStarted = false;
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyStageFinish(params, custom); });
    _onAnyEventSent.Invoke();
}

// Leaves _stageStarted as it is: after a prefail the stage can still be finished without a
// warning, or be continued.
void GameEventsAnalyticsService::NotifyStagePrefail(const StageAnalyticsParams& params,
                                                    const CustomParameters& custom) {
    if (!_stageStarted) SdkLog().LogWarning("[GameEvents] stage close/prefail without prior stage start.");
    CheckStageCount(params.StageCount);
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyStagePrefail(params, custom); });
    _onAnyEventSent.Invoke();
}

// Unlike NotifyStageStart it does not warn about a stage that is still open, since a stage
// continued after a prefail is expected to be open.
void GameEventsAnalyticsService::NotifyStageContinue(const StageAnalyticsParams& params,
                                                     const CustomParameters& custom) {
    const GameEventsConstants& names = GameEventsConstants::Default();
    if (!_levelStarted)
        SdkLog().LogWarning(fmt::format("[GameEvents] {} without prior level start.", names.StageContinue));
    CheckStageCount(params.StageCount);
    _stageNumber = params.StageNumber;
    _stageStarted = true;
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.NotifyStageContinue(params, custom); });
    _onAnyEventSent.Invoke();
}

// Passes levelNumber on as given; an empty value is not filled in from the cached level.
void GameEventsAnalyticsService::SendScreenShow(std::string_view screen, std::optional<int> levelNumber,
                                                const CustomParameters& custom) {
    _deep.ForEach([&](IDeepGameEventsAnalytics& a) { a.SendScreenShow(screen, levelNumber, custom); });
    _onAnyEventSent.Invoke();
}

void GameEventsAnalyticsService::SendScreenAction(std::string_view screen, std::string_view action,
                                                  std::optional<int> levelNumber,
                                                  const CustomParameters& custom) {
    _deep.ForEach(
        [&](IDeepGameEventsAnalytics& a) { a.SendScreenAction(screen, action, levelNumber, custom); });
    _onAnyEventSent.Invoke();
}

// ---------------------------------------------------------------- mediation

void MediationAnalyticsService::AddMediationAdsAnalytics(AdType type,
                                                         std::shared_ptr<IMediationAdsAnalytics> a) {
    // Tested before the map is touched, so a null object does not create an empty list for its
    // type.
    if (!a) return;
    auto& list = _ads[type];
    // Duplicates are found by pointer, so adding the same object twice for one type gives one call
    // per event. The same object may still be added for several types.
    if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(std::move(a));
}

// The list keeps the order of registration, and Each calls the objects in that order.
void MediationAnalyticsService::AddMediationInitializationAnalytics(
    std::shared_ptr<IMediationInitializationAnalytics> a) {
    if (a && std::find(_init.begin(), _init.end(), a) == _init.end()) _init.push_back(std::move(a));
}

// The same rule as for the other lists: a null or already known object is ignored without a
// message.
void MediationAnalyticsService::AddAdReplaceAnalytics(std::shared_ptr<IAdReplaceAnalytics> a) {
    if (a && std::find(_replace.begin(), _replace.end(), a) == _replace.end())
        _replace.push_back(std::move(a));
}

// The one loop behind all mediation events. The size is read again on each pass, so an object
// added by a handler during the walk is also called for the current event. The template can be
// defined here because its only callers are in this file.
template <class T, class F>
void MediationAnalyticsService::Each(const std::vector<std::shared_ptr<T>>& list, F&& call) {
    // By index: a handler may register another object while the list is walked.
    for (size_t i = 0; i < list.size(); ++i) {
        // A copy, not a reference: if a handler adds an object, the vector may move its storage,
        // and a reference into it would dangle in the middle of the call.
        std::shared_ptr<T> a = list[i];
        try {
            call(*a);
        } catch (const std::exception& e) {
            Detail::ReportTopicHandlerError("MediationAnalyticsService", e.what());
        } catch (...) {
            Detail::ReportTopicHandlerError("MediationAnalyticsService", nullptr);
        }
    }
}

// The shared path of the ad events declared in the header: operation is used only for the log
// line, and call names the interface method to run. The log comes before the lookup, so an event
// with no handler for its type is still logged.
void MediationAnalyticsService::ForType(const char* operation, const IAdActionParams& params,
                                        void (IMediationAdsAnalytics::*call)(const IAdActionParams&)) {
    SdkLog().LogInfo([&] {
        return fmt::format("MediationAnalyticsService: {}: Mediation: {}, AdType: {}", operation,
                           params.MediationName(), AdTypeToString(params.GetAdType()));
    });
    // Looked up with find, not with the index operator, which would add an empty list for each ad
    // type seen. A handler that registers for another type during the walk does no harm to this
    // entry, as inserting into a std::map leaves its other elements in place.
    auto it = _ads.find(params.GetAdType());
    if (it == _ads.end()) return;
    // Calling through a member pointer still dispatches virtually, so the override of the concrete
    // handler runs.
    Each(it->second, [&](IMediationAdsAnalytics& a) { (a.*call)(params); });
}

// Start-up events carry no ad type, so they go to the whole _init list and skip ForType with its
// log line.
void MediationAnalyticsService::MediationInit(std::string_view m, std::string_view v) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.MediationInit(m, v); });
}
void MediationAnalyticsService::MediationInitSuccess(std::string_view m, std::string_view v) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.MediationInitSuccess(m, v); });
}
void MediationAnalyticsService::MediationInitFail(std::string_view m, std::string_view v) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.MediationInitFail(m, v); });
}
// Custom adapter requests share the _init list: whatever is registered through
// AddMediationInitializationAnalytics receives these as well as the start-up events.
void MediationAnalyticsService::CustomAdapterRequestStart(const CustomAdapterRequestInfo& r) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.CustomAdapterRequestStart(r); });
}
void MediationAnalyticsService::CustomAdapterRequestSuccess(const CustomAdapterRequestInfo& r) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.CustomAdapterRequestSuccess(r); });
}
void MediationAnalyticsService::CustomAdapterRequestFail(const CustomAdapterRequestInfo& r) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.CustomAdapterRequestFail(r); });
}
void MediationAnalyticsService::CustomAdapterRequestTimeout(const CustomAdapterRequestInfo& r) {
    Each(_init, [&](IMediationInitializationAnalytics& a) { a.CustomAdapterRequestTimeout(r); });
}
// Replacements have their own list; being registered for an ad type is not enough to receive them.
void MediationAnalyticsService::AdReplaced(const AdReplacementData& data) {
    Each(_replace, [&](IAdReplaceAnalytics& a) { a.AdReplaced(data); });
}

// ---------------------------------------------------------------- user

void UserInfo::SetAppsFlyerId(const std::string& id) {
    // The trimmed form is used for the storage, the comparison and the event alike, so an id that
    // differs only in what Trimmed removes counts as unchanged.
    std::string next = UserIdStorage::Trimmed(id);
    // Written before the test for a change, so the storage receives the id even when it repeats,
    // for example when the storage was bound only after the first call.
    if (auto setter = Orvix::ServiceLocator().Resolve<IUserIdStorageSetter>()) setter->SetAppsFlyerId(next);
    // The field starts out empty, so setting an empty id first raises nothing, while going from a
    // known id to an empty one does raise the event.
    if (next == _appsFlyerId) return;
    // Stored before the event is raised, so a subscriber that calls AppsFlyerId sees the same id
    // it was handed.
    _appsFlyerId = std::move(next);
    _appsFlyerChanged.Invoke(_appsFlyerId);
}

// Follows the same steps as the AppsFlyer setter, with its own field and event, so a change of one
// id never raises the event of the other.
void UserInfo::SetFirebaseId(const std::string& id) {
    std::string next = UserIdStorage::Trimmed(id);
    if (auto setter = Orvix::ServiceLocator().Resolve<IUserIdStorageSetter>()) setter->SetFirebaseId(next);
    if (next == _firebaseId) return;
    _firebaseId = std::move(next);
    _firebaseChanged.Invoke(_firebaseId);
}

namespace {
const char* ReachabilityName(Platform::NetworkReachability r) {
    // There is no default case, so a compiler with switch warnings on can point out a newly added
    // enumerator. A value outside the enum falls through to the last return.
    switch (r) {
        case Platform::NetworkReachability::NotReachable:
            return "NotReachable";
        case Platform::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case Platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "Unknown";
}

// Takes the processor name from the first "model name" line of /proc/cpuinfo. A line such as
// "model name", a tab, ": Fast CPU" and a newline gives "Fast CPU". Kernels that print no such
// line, as is common on ARM, leave the result at "unknown", as does a file that cannot be opened.
std::string CpuName() {
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return "unknown";
    char line[512];
    std::string name = "unknown";
    while (std::fgets(line, sizeof line, f)) {
        std::string_view l(line);
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (l.rfind("model name", 0) != 0) continue;
        auto colon = l.find(':');
        if (colon != std::string_view::npos) {
            // The view is narrowed in place over the line buffer; assign then copies the text into
            // name, which has to happen before the buffer goes out of scope.
            l.remove_prefix(colon + 1);
            while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
            name.assign(l);
        }
        // The file repeats the line for each logical processor, so the first one is enough. The
        // loop also ends here if that line has no colon, with name still "unknown".
        break;
    }
    std::fclose(f);
    return name;
}
}  // namespace

// Writes the same set of keys on each call except is_gdpr_zone, which appears only when its value
// has been saved. Services are looked up on each call and each has a fallback, so the function
// also works with none of them bound.
void BuildUserInfo(AnalyticsProperties& out) {
    using Engine::Application;
    IServiceLocator& locator = Orvix::ServiceLocator();
    out.Set("model", Application::DeviceModel());
    out.Set("battery_level", fmt::format("{:.2f}", 1.0));
    out.Set("battery_status", "Unknown");
    out.Set("is_rooted", false);
    out.Set("is_emulator", Application::Platform() != Engine::RuntimePlatform::Android);
    out.Set("gpu_name", "unknown");
    out.Set("gpu_vendor", "unknown");
    out.Set("graphics_api", "unknown");
    out.Set("gpu_is_multithreaded", false);
    out.Set("gpu_size", 0);
    out.Set("cpu_name", CpuName());
    struct utsname uts {};
    // uname returns 0 on success; machine is then the hardware name, such as "aarch64" or
    // "x86_64".
    out.Set("cpu_type", uname(&uts) == 0 ? std::string(uts.machine) : std::string("unknown"));
    out.Set("cpu_vendor", "unknown");
    // The standard allows 0 here, meaning that the number of cores is not known.
    out.Set("cpu_cores", static_cast<int>(std::thread::hardware_concurrency()));
    out.Set("cpu_frequency_max", 0);
    out.Set("cpu_frequency_min", 0);
    const long page = sysconf(_SC_PAGESIZE);
    // Pages times page size, in whole megabytes rounded down. The cast comes before the
    // multiplication so that the product is formed in 64 bits even where long has 32: 1,048,576
    // pages of 4,096 bytes are 4,294,967,296 bytes, too many for 32 bits, and give 4096.
    out.Set("ram_free", static_cast<int64_t>(sysconf(_SC_AVPHYS_PAGES)) * page / (1024 * 1024));
    out.Set("ram_total", static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * page / (1024 * 1024));
    auto orientation = locator.Resolve<IScreenOrientationService>();
    // A missing service counts as portrait, and each orientation other than Portrait is reported
    // as "LandscapeLeft".
    const bool portrait = !orientation || orientation->Orientation() == ScreenOrientation::Portrait;
    out.Set("screen_orientation", portrait ? "Portrait" : "LandscapeLeft");
    out.Set("dpi", 0);
    out.Set("screen_width", Application::ScreenWidth());
    out.Set("screen_height", Application::ScreenHeight());
    out.Set("brightness", fmt::format("{:.2f}", 1.0));
    out.Set("storage_main_free", 0);
    out.Set("storage_main_total", 0);
    out.Set("storage_sd_free", 0);
    out.Set("storage_sd_total", 0);
    out.Set("locale", Application::SystemLanguage());
    const std::time_t now = std::chrono::system_clock::to_time_t(Engine::Clock::Now());
    std::tm local{};
    // The reentrant form fills the local struct, so a call to localtime on another thread cannot
    // change the result. The time is therefore in the device's own zone, with no offset in the
    // text.
    localtime_r(&now, &local);
    char time[32];
    // The format gives 19 characters for a four-digit year, which with the terminator fits well
    // within the 32 bytes.
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    out.Set("time", time);
    out.Set("conn_carrier", "unknown");
    // A bound reachability service is asked first; the platform's own reading is used only without
    // one.
    auto reachability = locator.Resolve<IInternetReachability>();
    out.Set("conn_type",
            ReachabilityName(reachability ? reachability->CurrentReachability()
                                          : Platform::CurrentNetworkReachability().Reachability()));
    out.Set("headphones_plugged", false);
    // With no saver or no saved key the property is left out, so "not known yet" can be told from
    // false. A saved 1 gives true; 0 or a negative number gives false.
    if (auto saver = locator.Resolve<IDataSaver>();
        saver && saver->HasKey(OrvixConstants::Privacy::TcfGdprZoneCacheKey))
        out.Set("is_gdpr_zone", saver->GetInt(OrvixConstants::Privacy::TcfGdprZoneCacheKey) > 0);
    out.Set("engine_version", "ToyBarter engine");
    out.Set("sdk_version", Orvix::Version);
    // Sent as text with two decimals, so a volume of 0.5 becomes "0.50".
    out.Set("volume_music_value", fmt::format("{:.2f}", SoundUtility::Volume()));
    out.Set("volume_music_muted", SoundUtility::IsMuted());
    out.Set("gms_version", GmsUtility::Version());
    out.Set("gms_availability", std::to_string(GmsUtility::AvailabilityCode()));
}

// The observer and UserInfo are looked up only here, so they have to be bound before this service
// is built; one bound later is never subscribed to. The lambdas hold a plain this, which ties them
// to this object's address.
UserAnalyticsService::UserAnalyticsService() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    if (auto observer = locator.Resolve<IInitObserver>())
        _subscriptions.push_back(observer->OnInitDataReady().Subscribe(
            [this](const IOrvixInitInfo& info) { SendOrvixSdkInitialized(info); }));
    _subscriptions.push_back(AppState::OnForeground().Subscribe([this] { SendAppForeground(); }));
    _subscriptions.push_back(AppState::OnBackground().Subscribe([this] { SendAppBackground(); }));
    // Only changes from now on are passed along; an id that UserInfo already holds is not read
    // here.
    if (auto info = locator.Resolve<UserInfo>()) {
        _subscriptions.push_back(
            info->AppsFlyerIdChanged().Subscribe([this](const std::string& id) { AppsFlyerIdChanged(id); }));
        _subscriptions.push_back(
            info->FirebaseIdChanged().Subscribe([this](const std::string& id) { FirebaseIdChanged(id); }));
    }
}

// Without a dispatcher the report is built and sent at once on the calling thread. With one, the
// queued lambda holds a plain this, so the service has to be alive when the queue runs.
void UserAnalyticsService::SendUserInfo() {
    // Device facts are read on the main thread; the dispatcher runs this in the next frame.
    if (auto dispatcher = Orvix::ServiceLocator().Resolve<IMainThreadDispatcher>())
        dispatcher->Enqueue([this] { SendUserInfoNow(); });
    else
        SendUserInfoNow();
}

// The map is built once and each handler gets the same one by reference, so all of them report the
// same readings.
void UserAnalyticsService::SendUserInfoNow() {
    AnalyticsProperties info;
    BuildUserInfo(info);
    _user.ForEach([&](IUserAnalytics& a) { a.SendUserInfo(info); });
}

void UserAnalyticsService::SendOrvixSdkInitialized(const IOrvixInitInfo& info) {
    _user.ForEach([&](IUserAnalytics& a) { a.SendOrvixSdkInitialized(info); });
}
void UserAnalyticsService::SendConsentFormClosed(const ICmpInfo& info) {
    _user.ForEach([&](IUserAnalytics& a) { a.SendConsentFormClosed(info); });
}
void UserAnalyticsService::SendConsentUpdateFormShowAttempt(int formNumber) {
    _user.ForEach([&](IUserAnalytics& a) { a.SendConsentUpdateFormShowAttempt(formNumber); });
}
// Only records the name, copying it out of the view, and subscribes to nothing. A name already in
// the list is not added again.
void UserAnalyticsService::RegisterConversionSource(std::string_view serviceName) {
    if (std::find(_conversionSources.begin(), _conversionSources.end(), serviceName) ==
        _conversionSources.end())
        _conversionSources.emplace_back(serviceName);
}
// Records the source's name and forwards its data from then on. The pointer test keeps the same
// object from being subscribed twice, which would send each conversion twice. Two different
// sources with one name share a single name entry, but both are subscribed.
void UserAnalyticsService::RegisterConversionSource(std::shared_ptr<IConversionSource> source) {
    if (!source || std::find(_sources.begin(), _sources.end(), source) != _sources.end()) return;
    RegisterConversionSource(source->ServiceName());
    // The lambda captures the raw pointer because a shared one, stored in the source's own event,
    // could keep the source alive through itself. _sources holds the owning pointer that keeps raw
    // valid.
    IConversionSource* raw = source.get();
    _subscriptions.push_back(raw->OnConversionDataReceived().Subscribe(
        [this, raw](const AnalyticsProperties& data) { SendConversion(raw->ServiceName(), data); }));
    // The move comes last, since source is still needed above for its name and its raw pointer.
    _sources.push_back(std::move(source));
}
// Reached from the subscribed sources and also open to direct calls; it does not check that
// serviceName was registered.
void UserAnalyticsService::SendConversion(std::string_view serviceName, const AnalyticsProperties& data) {
    _conversion.ForEach([&](IConversionAnalytics& a) { a.SendConversion(serviceName, data); });
}
void UserAnalyticsService::SendAppBackground() {
    _user.ForEach([](IUserAnalytics& a) { a.SendAppBackground(); });
}
void UserAnalyticsService::SendAppForeground() {
    _user.ForEach([](IUserAnalytics& a) { a.SendAppForeground(); });
}
// Id changes go to the handlers of IUserIdAnalytics, a separate interface from IUserAnalytics, so
// a handler of user events does not get them by that alone.
void UserAnalyticsService::AppsFlyerIdChanged(const std::string& id) {
    _ids.ForEach([&](IUserIdAnalytics& a) { a.AppsFlyerIdChanged(id); });
}
void UserAnalyticsService::FirebaseIdChanged(const std::string& id) {
    _ids.ForEach([&](IUserIdAnalytics& a) { a.FirebaseIdChanged(id); });
}

// ---------------------------------------------------------------- small topics

void EconomicsAnalyticsService::CurrencySpent(const VirtualCurrencyAnalyticsParams& params) {
    // The balances go out as SetBalances last left them; the amount spent is not subtracted here.
    // With 100 stored and 30 spent, handlers get 100 unless the caller has set 70 first.
    _handlers.ForEach([&](IEconomicsAnalytics& a) { a.CurrencySpent(params, _balances); });
}
// As with spending, the amount earned is not added to the balances that go along.
void EconomicsAnalyticsService::CurrencyEarned(const VirtualCurrencyAnalyticsParams& params) {
    _handlers.ForEach([&](IEconomicsAnalytics& a) { a.CurrencyEarned(params, _balances); });
}

void TutorialAnalyticsService::StepCompleted(std::string_view step, const CustomParameters& custom) {
    _handlers.ForEach([&](ITutorialAnalytics& a) { a.StepCompleted(step, custom); });
}
void TutorialAnalyticsService::StepSkipped(std::string_view step, const CustomParameters& custom) {
    _handlers.ForEach([&](ITutorialAnalytics& a) { a.StepSkipped(step, custom); });
}

void RateUsAnalyticsService::RateUs(std::string_view placement, std::string_view result,
                                    const CustomParameters& custom) {
    _handlers.ForEach([&](IRateUsAnalytics& a) { a.RateUs(placement, result, custom); });
}

// Follows the mediation rules: null is ignored, and an object is listed once per type but may be
// listed under several types.
void CrossPromoAnalyticsService::AddCrossPromoAdsAnalytics(AdType type,
                                                           std::shared_ptr<ICrossPromoAdsAnalytics> a) {
    if (!a) return;
    auto& list = _byType[type];
    if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(std::move(a));
}

// Walks by index and copies each pointer, because a handler may add an object and so move the
// vector's storage. An object added for this type during the walk is called for the current event
// too.
template <class F>
void CrossPromoAnalyticsService::ForType(AdType type, F&& call) {
    auto it = _byType.find(type);
    if (it == _byType.end()) return;
    for (size_t i = 0; i < it->second.size(); ++i) {
        auto a = it->second[i];
        try {
            call(*a);
        } catch (const std::exception& e) {
            Detail::ReportTopicHandlerError("CrossPromo", e.what());
        } catch (...) {
            Detail::ReportTopicHandlerError("CrossPromo", nullptr);
        }
    }
}

// Calls each object once, however many ad types it is registered for. With one object under two
// types and another under one, there are three entries but two calls. The set is gathered before
// the first call, so an object added by a handler during the walk waits for the next event.
template <class F>
void CrossPromoAnalyticsService::ForAll(F&& call) {
    std::vector<ICrossPromoAdsAnalytics*> seen;
    for (auto& [type, list] : _byType)
        for (auto& a : list)
            if (std::find(seen.begin(), seen.end(), a.get()) == seen.end()) seen.push_back(a.get());
    // The raw pointers stay valid because _byType owns the objects and this class has no method
    // that removes one.
    for (ICrossPromoAdsAnalytics* a : seen) {
        try {
            call(*a);
        } catch (const std::exception& e) {
            Detail::ReportTopicHandlerError("CrossPromo", e.what());
        } catch (...) {
            Detail::ReportTopicHandlerError("CrossPromo", nullptr);
        }
    }
}

void CrossPromoAnalyticsService::VisibilityChanged(const IAdActionParams& p, bool visible) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.VisibilityChanged(p, visible); });
}
void CrossPromoAnalyticsService::Clicked(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.Clicked(p); });
}
void CrossPromoAnalyticsService::Show(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.Show(p); });
}
void CrossPromoAnalyticsService::Impression(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.Impression(p); });
}
void CrossPromoAnalyticsService::Closed(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.Closed(p); });
}
void CrossPromoAnalyticsService::PlayError(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.PlayError(p); });
}
void CrossPromoAnalyticsService::LoadingTimeout(const IAdActionParams& p) {
    ForType(p.GetAdType(), [&](ICrossPromoAdsAnalytics& a) { a.LoadingTimeout(p); });
}
// Start-up of a mediation belongs to no ad type, so it goes through ForAll, while the ad events
// above go through ForType.
void CrossPromoAnalyticsService::MediationInit(std::string_view m, std::string_view v) {
    ForAll([&](ICrossPromoAdsAnalytics& a) { a.MediationInit(m, v); });
}
void CrossPromoAnalyticsService::MediationInitSuccess(std::string_view m, std::string_view v) {
    ForAll([&](ICrossPromoAdsAnalytics& a) { a.MediationInitSuccess(m, v); });
}
void CrossPromoAnalyticsService::MediationInitFail(std::string_view m, std::string_view v) {
    ForAll([&](ICrossPromoAdsAnalytics& a) { a.MediationInitFail(m, v); });
}

namespace {
// Health reports are trace lines too, so a run shows them with no adapter installed.
void TraceHealthReport(std::string_view report, const AnalyticsProperties& data) {
    // The test comes first so that the properties are turned into JSON only while tracing is on.
    if (Engine::Trace::Enabled()) Engine::Trace::Write("report", {{"report", report}, {"parameters", data.ToJson()}});
}
}  // namespace

// Does not look at the verbosity, which governs only the ANR reports.
void ApplicationHealthAnalyticsService::LogLowMemoryEvent(const AnalyticsProperties& data) {
    TraceHealthReport(HealthAnalyticsConstants::LowMemoryEvent, data);
    _handlers.ForEach([&](IApplicationHealthAnalytics& a) { a.LogLowMemoryEvent(data); });
}
void ApplicationHealthAnalyticsService::LogAnrDetected(const AnalyticsProperties& data) {
    // Returns before the trace line as well, so a report held back by the verbosity leaves no
    // trace either. At the initial level, Minimal, these reports are dropped.
    if (_verbosity != AnrCheckerAnalyticsVerbosityLevel::All) return;
    TraceHealthReport(HealthAnalyticsConstants::AnrEvent, data);
    _handlers.ForEach([&](IApplicationHealthAnalytics& a) { a.LogAnrDetected(data); });
}
void ApplicationHealthAnalyticsService::LogAnrFalsePositive(const AnalyticsProperties& data) {
    if (_verbosity != AnrCheckerAnalyticsVerbosityLevel::All) return;
    TraceHealthReport(HealthAnalyticsConstants::AnrFalsePositiveEvent, data);
    _handlers.ForEach([&](IApplicationHealthAnalytics& a) { a.LogAnrFalsePositive(data); });
}
void ApplicationHealthAnalyticsService::LogAnrPreviousSession(const AnalyticsProperties& data) {
    // Lists the levels that let the report through, so a level added later would block it until it
    // is named here. At Minimal this report passes while the two above are dropped.
    if (_verbosity != AnrCheckerAnalyticsVerbosityLevel::Minimal &&
        _verbosity != AnrCheckerAnalyticsVerbosityLevel::All)
        return;
    TraceHealthReport(HealthAnalyticsConstants::AnrPreviousSessionEvent, data);
    _handlers.ForEach([&](IApplicationHealthAnalytics& a) { a.LogAnrPreviousSession(data); });
}

// The code and the message are passed through unchanged; nothing here decides whether the answer
// was a success.
void ServiceResponseAnalyticsService::ResponseFromService(std::string_view service, std::string_view request,
                                                          int code, std::string_view message) {
    _handlers.ForEach(
        [&](IServiceResponseAnalytics& a) { a.ResponseFromService(service, request, code, message); });
}

void DeepLinkAnalyticsService::DeepLinkReceived(std::string_view source, const AnalyticsProperties& data) {
    _handlers.ForEach([&](IDeepLinkAnalytics& a) { a.DeepLinkReceived(source, data); });
}

// Each step of a fetch is forwarded on its own; the service does not match an answer or an error
// to an earlier request.
void RemoteConfigAnalyticsService::RemotesRequested(std::string_view source) {
    _handlers.ForEach([&](IRemoteConfigAnalytics& a) { a.RemotesRequested(source); });
}
void RemoteConfigAnalyticsService::RemotesResponse(std::string_view source,
                                                   const std::map<std::string, std::string>& configParams) {
    _handlers.ForEach([&](IRemoteConfigAnalytics& a) { a.RemotesResponse(source, configParams); });
}
void RemoteConfigAnalyticsService::RemotesResponseError(std::string_view source, std::string_view errorType) {
    _handlers.ForEach([&](IRemoteConfigAnalytics& a) { a.RemotesResponseError(source, errorType); });
}
void RemoteConfigAnalyticsService::RemotesUpdate(std::string_view source,
                                                 const std::map<std::string, std::string>& configParams) {
    _handlers.ForEach([&](IRemoteConfigAnalytics& a) { a.RemotesUpdate(source, configParams); });
}

// Keeps no record of what was set, so removal needs the caller to pass the properties again.
void AbTestsAnalyticsService::SetAbProperties(std::string_view abbreviation,
                                              const std::map<std::string, std::string>& p) {
    _handlers.ForEach([&](IAbTestsAnalytics& a) { a.SetAbProperties(abbreviation, p); });
}
void AbTestsAnalyticsService::RemoveAbProperties(std::string_view abbreviation,
                                                 const std::map<std::string, std::string>& p) {
    _handlers.ForEach([&](IAbTestsAnalytics& a) { a.RemoveAbProperties(abbreviation, p); });
}

}  // namespace OrvixSDK::Module::Analytics
