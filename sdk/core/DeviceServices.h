#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/services/INetworkReachability.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// Device facts and small device services the SDK reads: network reachability, screen
// orientation, sound, Google Play services and the screen.

// Whether the network can be reached, and its changes.
class IInternetReachability {
public:
    virtual ~IInternetReachability() = default;
    virtual SdkEvent<Platform::NetworkReachability>& OnReachabilityChanged() = 0;
    virtual Platform::NetworkReachability CurrentReachability() const = 0;
    bool IsReachable() const { return CurrentReachability() != Platform::NetworkReachability::NotReachable; }
};

// Polls the platform's reachability once per frame and reports changes.
class InternetReachabilityService final : public Engine::Component, public IInternetReachability {
public:
    SdkEvent<Platform::NetworkReachability>& OnReachabilityChanged() override { return _changed; }
    Platform::NetworkReachability CurrentReachability() const override { return _current; }

protected:
    void Awake() override;
    void Update() override;

private:
    SdkEvent<Platform::NetworkReachability> _changed;
    Platform::NetworkReachability _current = Platform::NetworkReachability::NotReachable;
};

// The screen orientations the game runs in (the platform's numbers).
enum class ScreenOrientation : int32_t { Portrait = 1, LandscapeLeft = 3 };

// The current screen orientation and its changes.
class IScreenOrientationService {
public:
    virtual ~IScreenOrientationService() = default;
    virtual ScreenOrientation Orientation() const = 0;
    virtual SdkEvent<ScreenOrientation>& OnOrientationChanged() = 0;
    virtual SdkEvent<int, int>& OnSizeChanged() = 0;
    virtual SdkEvent<float>& OnAspectRatioChanged() = 0;
};

// Polls the screen size once per frame: portrait when it is at least as tall as wide.
class ScreenOrientationService final : public Engine::Component, public IScreenOrientationService {
public:
    ScreenOrientation Orientation() const override { return _orientation; }
    SdkEvent<ScreenOrientation>& OnOrientationChanged() override { return _orientationChanged; }
    SdkEvent<int, int>& OnSizeChanged() override { return _sizeChanged; }
    SdkEvent<float>& OnAspectRatioChanged() override { return _aspectChanged; }

protected:
    void Awake() override;
    void Update() override;

private:
    SdkEvent<ScreenOrientation> _orientationChanged;
    SdkEvent<int, int> _sizeChanged;
    SdkEvent<float> _aspectChanged;
    ScreenOrientation _orientation = ScreenOrientation::Portrait;
    int _width = 0, _height = 0;
};

// Device facts the SDK reports.
class AppUtility {
public:
    // The Android API level; 0 on a platform that is not Android.
    int ApiLevel() const;
    // Values the platform caches for the SDK (kept in the preference store here).
    std::string GetCachedStringValue(const std::string& key) const;
    int GetCachedIntValue(const std::string& key) const;
    // Resident memory of this process in megabytes; -1 when unknown.
    int GetRamUsedByAppMb() const;
    // Crashes the application on purpose (to test crash reporting): logs the message and aborts.
    [[noreturn]] void ForceCrash(const std::string& message) const;
};

// The device's media volume and mute state.
class SoundUtility {
public:
    static bool IsMuted();
    static float Volume();  // 0..1
    // The desktop has no media stream to query: the simulation sets it.
    static void SetDeviceVolume(float volume);
};

// Whether Google Play services are present, and their version.
class GmsUtility {
public:
    // Google Play services' version, or "not_installed", "installed", "unknown",
    // "not_supported_platform".
    static std::string Version();
    // -1 when the check failed, -2 on a platform without Google Play services.
    static int AvailabilityCode();
    static constexpr const char* PackageName = "com.google.android.gms";
    static constexpr const char* AvailabilityClassName =
        "com.google.android.gms.common.GoogleApiAvailabilityLight";
};

// Insets of the system bars and cut-outs, in screen pixels.
struct ScreenInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// The screen's size, aspect ratio, density and safe-area insets.
class ScreenUtility {
public:
    int Width() const;
    int Height() const;
    float AspectRatio() const;  // height / width
    // Screen pixels per interface unit of the SDK's screens: the device's density, or, without
    // one, the short side of the screen over 360 (a phone's short side in units).
    float ScaleFactor() const;
    // The part of the screen outside the system bars, in pixels from the bottom left.
    Engine::Rect SafeArea() const;
    ScreenInsets SystemBarInsets() const;

    // What the device reports (the desktop has neither: tests and the simulation set them;
    // reset with the world). A density of 0 or less means none.
    static void SetDeviceScaleFactor(float scale);
    static void SetSystemBarInsets(ScreenInsets insets);
};

// Texts of the SDK's own screens by key, per language (English as the fallback).
class LocalizationManager {
public:
    void AddTexts(const std::string& language, std::map<std::string, std::string> texts);
    // The text in the device's language, else in English, else the key itself.
    std::string Get(const std::string& key) const;

private:
    std::map<std::string, std::map<std::string, std::string>> _texts;
};

}  // namespace OrvixSDK
