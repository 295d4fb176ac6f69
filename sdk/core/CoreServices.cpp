// The small services the SDK object carries: routine runner, app events, main-thread
// dispatcher, web presenter, reachability, screen orientation and device utilities.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/IWebView.h"
#include "sdk/core/AppEventsDispatcher.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Logger.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/TimedRoutineRunner.h"
#include "sdk/core/WebPresenter.h"

namespace OrvixSDK {

// ---------------------------------------------------------------- routine runner

Engine::Routine TimedRoutineRunner::Delayed(float delaySeconds, std::function<void()> action) {
    // The coroutine keeps its own copies of both parameters, so `action` outlives the caller's
    // arguments during the wait.
    co_await Engine::Seconds{delaySeconds};
    if (action) action();
}

// ---------------------------------------------------------------- app events

namespace {
// backgroundTotal sums the finished background periods; backgroundSince has meaning only while
// `background` is true.
struct AppStateData {
    bool background = false;
    double backgroundSince = 0;
    double backgroundTotal = 0;
};
Engine::Static<AppStateData> s_appState;
Engine::Static<SdkEvent<>> s_onForeground;
Engine::Static<SdkEvent<>> s_onBackground;
}  // namespace

void AppEventsDispatcher::OnApplicationFocus(bool hasFocus) {
    _isFocused = hasFocus;
    _onFocus.Invoke(hasFocus);
}

void AppEventsDispatcher::OnApplicationPause(bool paused) {
    _isPaused = paused;
    // Runs before _onPause, so the AppState handlers are called first and pause handlers already
    // see the new background state.
    AppState::SetInBackground(paused);
    _onPause.Invoke(paused);
}

SdkEvent<>& AppState::OnForeground() {
    return s_onForeground.Get();
}
SdkEvent<>& AppState::OnBackground() {
    return s_onBackground.Get();
}
bool AppState::IsInBackground() {
    return s_appState->background;
}

double AppState::RealtimeSinceStartupWithoutBackground() {
    const double now = Engine::Time::RealtimeSinceStartup();
    double away = s_appState->backgroundTotal;
    // The running background period is not in the total yet. With a total of 20, a start at 90 and
    // now 100, away is 30 and the result 70; at 110 it is still 70, so this clock stands still in
    // the background.
    if (s_appState->background) away += now - s_appState->backgroundSince;
    return now - away;
}

void AppState::SetInBackground(bool background) {
    AppStateData& s = s_appState.Get();
    // A repeated notification must stop here: a second "background" would move the start of the
    // period, and a second "foreground" would add the same period twice.
    if (s.background == background) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    s.background = background;
    if (background) {
        s.backgroundSince = now;
        s_onBackground->Invoke();
    } else {
        // Added before the event, so a foreground handler that reads the clock gets a time without
        // the period just ended.
        s.backgroundTotal += now - s.backgroundSince;
        s_onForeground->Invoke();
    }
}

// ---------------------------------------------------------------- main-thread dispatcher

void MainThreadQueue::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::unique_lock<std::mutex> lock(_mutex);
    // After Close an action is discarded without being run.
    if (_closed) {
        lock.unlock();
        action = nullptr;  // released outside the lock: its captures may be anything
        return;
    }
    _queue.push_back(std::move(action));
    // The flag is written only under the mutex, here and in Drain and Close, so it agrees with the
    // queue whenever the lock is free.
    _hasWork.store(true, std::memory_order_release);
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

void MainThreadQueue::Drain() {
    // Lets an idle call return without taking the lock. An action that arrives just after this
    // test waits for the next Drain.
    if (!_hasWork.load(std::memory_order_acquire)) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The swap lets actions run without the lock, so they may call Enqueue; what they add
        // waits for the next Drain. _running is not guarded by the mutex, so Drain must not run on
        // two threads at once or be called from an action.
        _running.swap(_queue);
        _hasWork.store(false, std::memory_order_release);
    }
    for (auto& action : _running) {
        // Caught for each action, so one that throws does not keep the rest of the batch from
        // running.
        try {
            action();
        } catch (const std::exception& e) {
            Detail::ReportHandlerException(e.what());
        } catch (...) {
            Detail::ReportHandlerException(nullptr);
        }
    }
    _running.clear();  // keeps its capacity for the next swap
}

void MainThreadQueue::Close() {
    // Declared outside the locked block so that the dropped actions and their captures are
    // destroyed after the mutex is released. A batch that Drain has already taken still runs to
    // its end.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _closed = true;
        dropped.swap(_queue);
        _hasWork.store(false, std::memory_order_release);
    }
}

// ---------------------------------------------------------------- web presenter

namespace {
Engine::Static<NativeWebPresenter::Opener> s_opener;
}

void NativeWebPresenter::SetOpener(Opener opener) {
    s_opener = std::move(opener);
}

void NativeWebPresenter::Show(const std::string& url) {
    // Only web addresses go to the browser: other schemes (file:, intent:, javascript:) could
    // open local files or run code.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        SdkLog().LogError("Web presenter: refused to open a non-web address");
        return;
    }
    // Remembers accepted addresses only, and does so even if no browser opens. An installed opener
    // takes the place of the system browser.
    _last = url;
    if (s_opener.Get())
        s_opener.Get()(url);
    else if (!Platform::SystemBrowser::Open(url))
        SdkLog().LogInfo("Web presenter: no browser on this platform, not opening " + url);
}

// ---------------------------------------------------------------- reachability, screen

void InternetReachabilityService::Awake() {
    // Sets the starting value without an event, so Update reports only changes from it.
    _current = Platform::CurrentNetworkReachability().Reachability();
}

void InternetReachabilityService::Update() {
    const Platform::NetworkReachability now = Platform::CurrentNetworkReachability().Reachability();
    if (now == _current) return;
    _current = now;
    _changed.Invoke(now);
}

void ScreenOrientationService::Awake() {
    _width = Engine::Application::ScreenWidth();
    _height = Engine::Application::ScreenHeight();
    _orientation = _height >= _width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void ScreenOrientationService::Update() {
    const int w = Engine::Application::ScreenWidth(), h = Engine::Application::ScreenHeight();
    if (w == _width && h == _height) return;
    // Taken from the old size before the fields are overwritten below.
    const float oldAspect = static_cast<float>(_height) / static_cast<float>(_width);
    _width = w;
    _height = h;
    // The events go out in the order size, aspect, orientation, and _orientation keeps its old
    // value during the first two. Turning 1080x1920 into 1920x1080 raises all three; shrinking it
    // to 540x960 raises only the size event.
    _sizeChanged.Invoke(w, h);
    const float aspect = static_cast<float>(h) / static_cast<float>(w);
    if (aspect != oldAspect) _aspectChanged.Invoke(aspect);
    // A square screen counts as portrait, as in Awake.
    const ScreenOrientation o = h >= w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    if (o != _orientation) {
        _orientation = o;
        _orientationChanged.Invoke(o);
    }
}

// ---------------------------------------------------------------- utilities

int AppUtility::ApiLevel() const {
    return 0;
}

std::string AppUtility::GetCachedStringValue(const std::string& key) const {
    return Engine::PlayerPrefs::GetString(key, "");
}

int AppUtility::GetCachedIntValue(const std::string& key) const {
    return Engine::PlayerPrefs::GetInt(key, 0);
}

int AppUtility::GetRamUsedByAppMb() const {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    // The second number is the resident size in pages: 51200 pages of 4096 bytes give 200 MB. An
    // unreadable file or a short read gives -1.
    if (read != 2) return -1;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return static_cast<int>(resident * pageSize / (1024 * 1024));
}

void AppUtility::ForceCrash(const std::string& message) const {
    SdkLog().LogError("Forced crash: " + message);
    // Abort ends the process without running destructors, so the message has to be logged first.
    std::abort();
}

namespace {
Engine::Static<float> s_volume{1.0f};
}

bool SoundUtility::IsMuted() {
    return s_volume.Get() <= 0.0f;
}
float SoundUtility::Volume() {
    return s_volume.Get();
}
void SoundUtility::SetDeviceVolume(float volume) {
    // Clamps to 0..1: 1.5 is stored as 1, and -0.2 as 0, which IsMuted counts as muted.
    s_volume = volume < 0 ? 0.0f : volume > 1 ? 1.0f : volume;
}

std::string GmsUtility::Version() {
    // The check goes through the Android bridge; every other platform has no Play services.
    if (Engine::Application::Platform() != Engine::RuntimePlatform::Android) return "not_supported_platform";
    return "unknown";
}

int GmsUtility::AvailabilityCode() {
    if (Engine::Application::Platform() != Engine::RuntimePlatform::Android) return -2;
    return -1;
}

int ScreenUtility::Width() const {
    return Engine::Application::ScreenWidth();
}
int ScreenUtility::Height() const {
    return Engine::Application::ScreenHeight();
}
float ScreenUtility::AspectRatio() const {
    return static_cast<float>(Height()) / static_cast<float>(Width());
}

namespace {
Engine::Static<float> s_deviceScale{0.0f};
Engine::Static<ScreenInsets> s_insets{};
}  // namespace

void ScreenUtility::SetDeviceScaleFactor(float scale) {
    s_deviceScale = scale;
}
void ScreenUtility::SetSystemBarInsets(ScreenInsets insets) {
    s_insets = insets;
}

float ScreenUtility::ScaleFactor() const {
    // A positive scale that was set wins; the initial 0 means none was set. Otherwise a short side
    // of 360 pixels counts as scale 1, so 1080x1920 gives 3, and tiny screens stop at 0.25.
    if (s_deviceScale.Get() > 0) return s_deviceScale.Get();
    const float shortSide = static_cast<float>(std::min(Width(), Height()));
    return std::max(0.25f, shortSide / 360.0f);
}

ScreenInsets ScreenUtility::SystemBarInsets() const {
    return s_insets.Get();
}

Engine::Rect ScreenUtility::SafeArea() const {
    const ScreenInsets i = s_insets.Get();
    const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
    // The origin is the left and bottom inset, so y counts from the bottom edge. A 1080x2400
    // screen with insets of 100 at the top and 60 at the bottom gives y 60 and height 2240. Insets
    // larger than the screen give size 0, not a negative one.
    return {i.left, i.bottom, std::max(0.0f, w - i.left - i.right), std::max(0.0f, h - i.top - i.bottom)};
}

void LocalizationManager::AddTexts(const std::string& language, std::map<std::string, std::string> texts) {
    auto& table = _texts[language];
    // Merges into the language's table: a key already there gets the new text, other keys stay.
    for (auto& [k, v] : texts) table[k] = std::move(v);
}

std::string LocalizationManager::Get(const std::string& key) const {
    // The fallback works per key: a text missing in the system language is looked up in English,
    // and if that fails too the key itself is returned.
    for (const std::string& language : {Engine::Application::SystemLanguage(), std::string("English")}) {
        auto t = _texts.find(language);
        if (t == _texts.end()) continue;
        auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    return key;
}

}  // namespace OrvixSDK
