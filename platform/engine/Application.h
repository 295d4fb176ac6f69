#pragma once

#include <csignal>
#include <string>

#include "platform/engine/Event.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

// Facts about the running application and device that the game and the SDK read. The app
// fills them at start-up; tests set what they need.
struct ApplicationState {
    int targetFrameRate = -1;
    bool quitRequested = false;
    std::string persistentDataPath = ".";
    std::string version = "0.1.0";
    std::string identifier = "com.toybarter.game";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string systemLanguage = "English";
    std::string deviceName = "Desktop";
    std::string deviceModel = "Desktop";
    std::string deviceId = "00000000-0000-0000-0000-000000000000";
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool graphicsDevice = false;
};

class Application {
public:
    static int TargetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }
    static bool IsQuitting() { return s.quitRequested || s_quitSignal != 0; }
    // Asks the frame loop to stop after the current frame; OnApplicationQuit follows.
    static void Quit() { s.quitRequested = true; }
    // The same request from a signal handler: it only stores the signal's number, which is
    // async-signal-safe; the frame loop sees it through IsQuitting and ends the session the
    // normal way. Kept across Reset, so that the app can still tell which signal stopped it
    // once the world is gone.
    static void QuitFromSignal(int signal) noexcept { s_quitSignal = signal; }
    // The signal that asked to quit, 0 when none did.
    static int QuitSignal() { return s_quitSignal; }
    static void ClearQuitSignal() { s_quitSignal = 0; }
    static const std::string& PersistentDataPath() { return s.persistentDataPath; }
    static void SetPersistentDataPath(std::string p) { s.persistentDataPath = std::move(p); }
    static const std::string& Version() { return s.version; }
    static void SetVersion(std::string v) { s.version = std::move(v); }
    static const std::string& Identifier() { return s.identifier; }
    static void SetIdentifier(std::string v) { s.identifier = std::move(v); }
    static RuntimePlatform Platform() { return s.platform; }
    static void SetPlatform(RuntimePlatform p) { s.platform = p; }
    static bool IsEditor() { return false; }
    // The device's language as an English language name ("English", "German", ...).
    static const std::string& SystemLanguage() { return s.systemLanguage; }
    static void SetSystemLanguage(std::string v) { s.systemLanguage = std::move(v); }
    static const std::string& DeviceName() { return s.deviceName; }
    static void SetDeviceName(std::string v) { s.deviceName = std::move(v); }
    static const std::string& DeviceModel() { return s.deviceModel; }
    static void SetDeviceModel(std::string v) { s.deviceModel = std::move(v); }
    static const std::string& DeviceUniqueIdentifier() { return s.deviceId; }
    static void SetDeviceUniqueIdentifier(std::string v) { s.deviceId = std::move(v); }
    static int ScreenWidth() { return s.screenWidth; }
    static int ScreenHeight() { return s.screenHeight; }
    static void SetScreenSize(int w, int h) {
        s.screenWidth = w > 0 ? w : 1;
        s.screenHeight = h > 0 ? h : 1;
    }
    // Whether a backend draws the render data on a graphics device (a window); false headless,
    // where nothing that is only drawn (render textures) needs to be made.
    static bool HasGraphicsDevice() { return s.graphicsDevice; }
    static void SetHasGraphicsDevice(bool v) { s.graphicsDevice = v; }
    static void Reset() { s = ApplicationState{}; }
    // The operating system's low-memory warning; the platform raises it on the main thread.
    static Event<>& LowMemory();
    static void NotifyLowMemory() { LowMemory().Invoke(); }

private:
    inline static ApplicationState s{};
    inline static volatile std::sig_atomic_t s_quitSignal = 0;
};

}  // namespace Engine
