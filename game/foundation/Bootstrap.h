#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace Game {

class NotificationManager;
class IAppOpenAdsManager;

// Starts the game: holds the loading screen while the publisher SDK starts, lets the
// notification manager ask for its permission, gives the start-up app-open ad one chance, then
// creates the game's root object under itself and drops the loading screen.
class Bootstrap final : public Engine::Component {
public:
    static constexpr const char* IsFirstLaunchKey = "is_first_launch";
    static constexpr double kAppOpenWaitSeconds = 10.0;

    // True once the start-up app-open attempt is over (not when there was no manager at all).
    static bool IsCanLoadAd() { return _isCanLoadAd.Get(); }

    // Scene wiring.
    void SetNotificationManager(NotificationManager* manager);
    void SetRootTemplate(std::string templateName) { _rootTemplate = std::move(templateName); }
    void SetLoadScreen(Engine::GameObject* loadScreen) { _loadScreen = loadScreen; }
    Engine::GameObject* Root() const { return _root.Get(); }

private:
    void Awake() override;
    void Start() override { StartRoutine(StartUp()); }
    Engine::Routine StartUp();
    Engine::Routine TryShowAppOpenAd();
    Engine::Routine CreateRoot();

    Engine::Ref<NotificationManager> _notificationManager;
    std::string _rootTemplate;
    Engine::Ref<Engine::GameObject> _loadScreen;
    Engine::Ref<Engine::GameObject> _root;
    IAppOpenAdsManager* _appOpenAdManager = nullptr;
    inline static Engine::Static<bool> _isCanLoadAd{false};
};

}  // namespace Game
