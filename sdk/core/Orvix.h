#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/Logger.h"
#include "sdk/core/ModuleType.h"
#include "sdk/core/OrvixConfiguration.h"
#include "sdk/core/SdkEvent.h"
#include "sdk/core/ServiceLocator.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK {

class IUserIdStorage;
class IWebPresenter;

// The SDK instance: the start-up routine and the timing observer. Created on first access to
// Orvix::Instance(), bound into the locator, lives as long as the locator.
class OrvixInstance {
public:
    OrvixInstance();
    ~OrvixInstance();
    OrvixInstance(const OrvixInstance&) = delete;
    OrvixInstance& operator=(const OrvixInstance&) = delete;

    // The whole start-up, across frames (see Orvix::Initialize).
    Engine::Routine StartupRoutine();
    bool IsStartupBegun() const { return _startupBegun; }
    const std::shared_ptr<InitObserver>& Observer() const { return _observer; }

private:
    void CreateServices();

    std::shared_ptr<InitObserver> _observer;
    bool _startupBegun = false;
    std::vector<Engine::Subscription> _subscriptions;
};

// The SDK's static entry point. Its state starts fresh with every world.
class Orvix {
public:
    static constexpr std::string_view Version = "3.5.0";

    // Starts the SDK start-up once; logs a warning when already initialized.
    static void Initialize();
    // The same start-up as a routine the caller can await.
    static Engine::Routine InitializeEnumerator();
    // Runs the action at once when initialized, else when initialization completes.
    static void InvokeAfterInitialize(std::function<void()> action);

    static bool IsInitialized();
    static float CurrentInitializationProgress();
    static OrvixInstance& Instance();
    static bool HasInstance();
    static IServiceLocator& ServiceLocator();
    static OrvixSDK::ServiceLocator& ConcreteServiceLocator();
    static ILogger& Logger();
    static std::shared_ptr<IUserIdStorage> UserIdStorage();
    static std::shared_ptr<IWebPresenter> WebPresenter();
    static std::shared_ptr<OrvixSDK::Settings> Settings();
    // What the app sets before start-up (the privacy popup's texts, ...).
    static OrvixConfiguration& Configuration();
    // The persistent "Orvix" scene object, created on first access.
    static Engine::GameObject* GameObject();

    static SdkEvent<>& OnInstanceCreated();
    // One-shot: cleared after being raised, so a handler added later is never called.
    static SdkEvent<>& OnInitializationStarted();
    // One-shot, like OnInitializationStarted (use InvokeAfterInitialize).
    static SdkEvent<>& OnInitialized();
    static SdkEvent<float>& InitializationProgress();
    static SdkEvent<ModuleType>& ModuleInitialized();

private:
    friend class OrvixInstance;
    static void SetProgress(float value);
    static void MarkInitialized();
};

// Starts the SDK when the component starts (put it in the first scene).
class OrvixBootstrap final : public Engine::Component {
protected:
    void Start() override { Orvix::Initialize(); }
};

// Binds the logging settings and the SDK logger; installs at once.
class LoggerInstaller final : public AbstractServiceInstaller {
public:
    LoggerInstaller(std::shared_ptr<LoggingSettings> settings, std::shared_ptr<ILogger> logger)
        : _settings(std::move(settings)), _logger(std::move(logger)) {}
    InstallerPriority Priority() const override { return InstallerPriority::Instant; }

protected:
    void Install() override;

private:
    std::shared_ptr<LoggingSettings> _settings;
    std::shared_ptr<ILogger> _logger;
};

}  // namespace OrvixSDK
