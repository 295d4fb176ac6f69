#pragma once

#include "platform/engine/Component.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// The application's focus, pause and quit, relayed to SDK services that are not components.
class IAppEventsDispatcher {
public:
    virtual ~IAppEventsDispatcher() = default;
    virtual SdkEvent<bool>& OnFocus() = 0;
    virtual SdkEvent<bool>& OnPause() = 0;
    virtual SdkEvent<>& OnDispatcherDestroy() = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsFocused() const = 0;
};

// Receives the engine's focus and pause notifications and passes them on (and to AppState).
class AppEventsDispatcher final : public Engine::Component, public IAppEventsDispatcher {
public:
    SdkEvent<bool>& OnFocus() override { return _onFocus; }
    SdkEvent<bool>& OnPause() override { return _onPause; }
    SdkEvent<>& OnDispatcherDestroy() override { return _onDestroy; }
    bool IsPaused() const override { return _isPaused; }
    bool IsFocused() const override { return _isFocused; }

protected:
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override { _onDestroy.Invoke(); }

private:
    SdkEvent<bool> _onFocus;
    SdkEvent<bool> _onPause;
    SdkEvent<> _onDestroy;
    bool _isPaused = false;
    bool _isFocused = true;
};

// Foreground and background of the application, and real time without the background periods.
class AppState {
public:
    static SdkEvent<>& OnForeground();
    static SdkEvent<>& OnBackground();
    static bool IsInBackground();
    // Seconds of real time since start-up minus the time spent in the background.
    static double RealtimeSinceStartupWithoutBackground();
    // Fed by the app-events dispatcher.
    static void SetInBackground(bool background);
};

}  // namespace OrvixSDK
