/*
 * Runs start-up as one chain of routines: StartUp waits for the SDK, then for the notification
 * manager, then for the app-open ad attempt, and only then starts CreateRoot. Awake shows the
 * loading screen first, and CreateRoot hides it at the end, so every wait in between happens
 * behind it. A step that never finishes would therefore keep the game from appearing.
 */
#include "game/foundation/Bootstrap.h"

#include <nlohmann/json.hpp>

#include "game/ads/IAppOpenAdsManager.h"
#include "game/ui/NotificationManager.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/core/Orvix.h"

namespace Game {
namespace {
void TraceBoot(const char* step) {
    if (Engine::Trace::Enabled()) Engine::Trace::Write("boot", {{"step", step}});
}
}  // namespace

void Bootstrap::SetNotificationManager(NotificationManager* manager) {
    _notificationManager = manager;
}

void Bootstrap::Awake() {
    Engine::Application::SetTargetFrameRate(60);
    if (auto* screen = _loadScreen.Get()) screen->SetActive(true);
    _appOpenAdManager = IAppOpenAdsManager::Instance();
}

Engine::Routine Bootstrap::StartUp() {
    while (!OrvixSDK::Orvix::IsInitialized()) co_await Engine::NextFrame{};
    TraceBoot("sdk_ready");
    if (auto* notifications = _notificationManager.Get()) co_await notifications->Initialize();
    co_await TryShowAppOpenAd();
    StartRoutine(CreateRoot());
}

Engine::Routine Bootstrap::TryShowAppOpenAd() {
    IAppOpenAdsManager* manager = _appOpenAdManager;
    if (!manager) co_return;

    const double start = Engine::Time::RealtimeSinceStartup();
    while (!manager->IsOpenAdLoaded() && !manager->IsOpenAdFailed() &&
           Engine::Time::RealtimeSinceStartup() - start < kAppOpenWaitSeconds)
        co_await Engine::NextFrame{};
    // A timeout leaves both flags false, so it lands here too and start-up goes on without an ad.
    if (!manager->IsOpenAdLoaded() || manager->IsOpenAdFailed()) {
        _isCanLoadAd = true;
        co_return;
    }

    // The handlers write to these flags by reference. They are declared before the subscriptions
    // because locals are destroyed in reverse order, so the flags outlive both.
    bool closed = false;
    bool showFailed = false;
    Engine::Subscription onClosed = manager->OnAdClosed().Subscribe([&](const auto&) { closed = true; });
    Engine::Subscription onOpened = manager->OnAdOpened().Subscribe([&](const OrvixSDK::IAdActionParams& p) {
        showFailed = p.ActionResultType() == OrvixSDK::AdActionResultType::Error;
    });
    manager->SetIsAllowed(false);

    // A missing key reads as 1, which is how a first launch is recognised.
    if (Engine::PlayerPrefs::GetInt(IsFirstLaunchKey, 1) == 1) {
        Engine::PlayerPrefs::SetInt(IsFirstLaunchKey, 0);
        Engine::PlayerPrefs::Save();
        closed = true;  // no ad on the very first launch
    } else {
        manager->ShowAppOpenAd("app_startup");
    }
    // A shown ad that fails to display raises neither event; the manager's failure flag is the
    // only signal it gives, so it also ends the wait instead of holding the loading screen forever.
    while (!closed && !showFailed && !manager->IsOpenAdFailed()) co_await Engine::NextFrame{};

    onClosed.Reset();
    onOpened.Reset();
    _isCanLoadAd = true;
    manager->SetIsAllowed(false);
}

Engine::Routine Bootstrap::CreateRoot() {
    co_await Engine::Seconds{0.2};
    _root = GetWorld().Instantiate(_rootTemplate, GetTransform(), false);
    TraceBoot("root_created");
    co_await Engine::Seconds{0.2};
    // The screen goes only after the root exists and has had 0.2 seconds, so the player does not
    // see an empty scene.
    if (auto* screen = _loadScreen.Get()) screen->SetActive(false);
    TraceBoot("loading_hidden");
}

}  // namespace Game
