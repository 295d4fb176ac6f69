/*
 * Holds the SDK's global state and drives its start-up. The logger, the service locator and the
 * instance are created on first use, in that order of dependency, and live in one CoreState.
 * Initialize or InitializeEnumerator then runs the instance's StartupRoutine, which fills in
 * default services, processes the installers, starts the modules and marks the SDK initialized.
 * Progress and module events are forwarded to static events, so callers can subscribe before an
 * instance exists.
 */
#include "sdk/core/Orvix.h"

#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "sdk/core/AppEventsDispatcher.h"
#include "sdk/core/DataSaver.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/TimedRoutineRunner.h"
#include "sdk/core/UserIdStorage.h"
#include "sdk/core/WebPresenter.h"

namespace OrvixSDK {

namespace {

// Everything the entry point owns. Reset with the world so every test starts from nothing.
struct CoreState {
    std::shared_ptr<OrvixSDK::Logger> logger;
    std::unique_ptr<OrvixSDK::ServiceLocator> locator;
    // Also kept outside the locator so that Orvix::UserIdStorage can return it without a lookup.
    std::shared_ptr<OrvixSDK::UserIdStorage> userIds;
    std::shared_ptr<OrvixInstance> instance;
    Engine::Ref<Engine::GameObject> object;
    bool isInitialized = false;
    float progress = 0;

    void Clear() {
        // The instance holds subscriptions into bound services; the locator owns them.
        instance.reset();
        locator.reset();
        userIds.reset();
        logger.reset();
        object = nullptr;
        isInitialized = false;
        progress = 0;
    }
};

Engine::Static<CoreState> s_state;
Engine::Static<SdkEvent<>> s_onInstanceCreated;
Engine::Static<SdkEvent<>> s_onInitializationStarted;
Engine::Static<SdkEvent<>> s_onInitialized;
Engine::Static<SdkEvent<float>> s_initializationProgress;
Engine::Static<SdkEvent<ModuleType>> s_moduleInitialized;

void CreateLocator(CoreState& s) {
    // Stored before anything is installed: installers reach the locator through Orvix.
    s.locator = std::make_unique<OrvixSDK::ServiceLocator>();
    OrvixSDK::ServiceLocator& locator = *s.locator;
    locator.Bind<AppUtility>().AsSingleton();
    locator.AddInstaller(std::make_shared<LoggerInstaller>(SettingsAssets::Get<LoggingSettings>(),
                                                           std::shared_ptr<ILogger>(s.logger)));
    locator.AddInstaller(std::make_shared<ModulesInitializerInstaller>());
    locator.Bind<LocalizationManager>().AsSingleton();
    // One object is bound under both the reading and the setting interface, so a value written
    // through one is seen through the other.
    s.userIds = std::make_shared<OrvixSDK::UserIdStorage>();
    locator.Bind<IUserIdStorage>(std::shared_ptr<IUserIdStorage>(s.userIds));
    locator.Bind<IUserIdStorageSetter>(std::shared_ptr<IUserIdStorageSetter>(s.userIds));
}

}  // namespace

namespace Detail {
// what is null when the thrown object is not a std::exception.
void ReportHandlerException(const char* what) {
    SdkLog().LogError(std::string("An event handler threw: ") + (what ? what : "unknown exception"));
}
}  // namespace Detail

ILogger& SdkLog() {
    return Orvix::Logger();
}

// ---------------------------------------------------------------- statics

ILogger& Orvix::Logger() {
    CoreState& s = s_state.Get();
    // Needs the settings asset but not the locator, which is why logging works before any service
    // is bound.
    if (!s.logger) s.logger = std::make_shared<OrvixSDK::Logger>(SettingsAssets::Get<LoggingSettings>());
    return *s.logger;
}

OrvixSDK::ServiceLocator& Orvix::ConcreteServiceLocator() {
    CoreState& s = s_state.Get();
    if (!s.locator) {
        // Must come first: CreateLocator passes s.logger to LoggerInstaller, which would otherwise
        // receive a null pointer.
        Logger();
        CreateLocator(s);
    }
    return *s.locator;
}

IServiceLocator& Orvix::ServiceLocator() {
    return ConcreteServiceLocator();
}

bool Orvix::HasInstance() {
    return s_state->instance != nullptr;
}

OrvixInstance& Orvix::Instance() {
    CoreState& s = s_state.Get();
    if (!s.instance) {
        ServiceLocator();
        // s.instance is empty until the constructor returns, so code run by the constructor must
        // not call Instance(), or it would start building another one. The event is raised after
        // the assignment, so its handlers can call Instance().
        s.instance = std::make_shared<OrvixInstance>();
        s_onInstanceCreated->Invoke();
    }
    return *s.instance;
}

std::shared_ptr<IUserIdStorage> Orvix::UserIdStorage() {
    // Called for its side effect: creating the locator is what fills userIds.
    ServiceLocator();
    return s_state->userIds;
}

std::shared_ptr<IWebPresenter> Orvix::WebPresenter() {
    return ServiceLocator().Resolve<IWebPresenter>();
}

std::shared_ptr<OrvixSDK::Settings> Orvix::Settings() {
    return SettingsAssets::Get<OrvixSDK::Settings>();
}

Engine::GameObject* Orvix::GameObject() {
    CoreState& s = s_state.Get();
    if (!s.object) {
        Engine::World& world = Engine::World::Current();
        Engine::GameObject* go = world.CreateGameObject("Orvix");
        // The object has to survive scene changes because the locator's bindings refer to
        // components that live on it.
        world.DontDestroyOnLoad(go);
        s.object = go;
    }
    return s.object.Get();
}

bool Orvix::IsInitialized() {
    return s_state->isInitialized;
}

float Orvix::CurrentInitializationProgress() {
    return s_state->progress;
}

void Orvix::SetProgress(float value) {
    // Stored before the event, so a handler that reads CurrentInitializationProgress sees the new
    // value.
    s_state->progress = value;
    s_initializationProgress->Invoke(value);
}

void Orvix::MarkInitialized() {
    // The flag is set before the event is raised, so a handler that calls InvokeAfterInitialize
    // has its action run at once. Were the order reversed, that action would be subscribed to an
    // event that is about to be cleared.
    s_state->isInitialized = true;
    s_onInitialized->Invoke();
    s_onInitialized->Clear();
}

SdkEvent<>& Orvix::OnInstanceCreated() {
    return s_onInstanceCreated.Get();
}
SdkEvent<>& Orvix::OnInitializationStarted() {
    return s_onInitializationStarted.Get();
}
SdkEvent<>& Orvix::OnInitialized() {
    return s_onInitialized.Get();
}
SdkEvent<float>& Orvix::InitializationProgress() {
    return s_initializationProgress.Get();
}
SdkEvent<ModuleType>& Orvix::ModuleInitialized() {
    return s_moduleInitialized.Get();
}

void Orvix::Initialize() {
    // Catches a completed start-up only. A call made while start-up is under way gets past this
    // check, and StartupRoutine then logs a warning and waits.
    if (IsInitialized()) {
        Logger().LogWarning("Orvix already initialized");
        return;
    }
    // Comes before the runner is resolved because creating the instance is what binds
    // ITimedRoutineRunner.
    OrvixInstance& instance = Instance();
    auto runner = ServiceLocator().Resolve<ITimedRoutineRunner>();
    if (!runner) {
        Logger().LogError("Orvix initialization cannot start: no routine runner");
        return;
    }
    runner->Run(instance.StartupRoutine());
}

Engine::Routine Orvix::InitializeEnumerator() {
    if (IsInitialized()) {
        Logger().LogWarning("Orvix already initialized");
        co_return;
    }
    co_await Instance().StartupRoutine();
}

// Before start-up completes, the action is queued on OnInitialized, which fires once. Afterwards
// it runs right here, inside the call, and an exception is logged instead of reaching the caller.
// An empty action is ignored.
void Orvix::InvokeAfterInitialize(std::function<void()> action) {
    if (!action) return;
    if (!IsInitialized()) {
        s_onInitialized->SubscribeForever(std::move(action));
        return;
    }
    try {
        action();
    } catch (const std::exception& e) {
        Detail::ReportHandlerException(e.what());
    } catch (...) {
        Detail::ReportHandlerException(nullptr);
    }
}

// ---------------------------------------------------------------- instance

OrvixInstance::OrvixInstance() : _observer(std::make_shared<InitObserver>()) {
    // Precedes CreateServices so that the time recorded for Core includes building the services.
    _observer->InitStarted();
    CreateServices();
}

OrvixInstance::~OrvixInstance() = default;

void OrvixInstance::CreateServices() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    locator.Bind<OrvixInstance>(*this);
    Engine::GameObject* go = Orvix::GameObject();
    locator.Bind<ITimedRoutineRunner>(*go->AddComponent<TimedRoutineRunner>());
    locator.Bind<IInternetReachability>(*go->AddComponent<InternetReachabilityService>());
    locator.Bind<IScreenOrientationService>(*go->AddComponent<ScreenOrientationService>());
    locator.Bind<IAppEventsDispatcher>(*go->AddComponent<AppEventsDispatcher>());
    // Producers on other threads get the shared queue, which outlives the component.
    locator.Bind<IMainThreadDispatcher>(
        std::shared_ptr<IMainThreadDispatcher>(go->AddComponent<MainThreadDispatcher>()->Queue()));
    locator.Bind<IInitObserver>(std::shared_ptr<IInitObserver>(_observer));
    locator.Bind<ScreenUtility>().AsSingleton();
}

// The first caller does the work; a later one waits until the SDK is initialized, so awaiting this
// routine means the same for both.
Engine::Routine OrvixInstance::StartupRoutine() {
    if (_startupBegun) {
        Orvix::Logger().LogWarning("Orvix initialization has already begun");
        co_await Engine::WaitUntil{[] { return Orvix::IsInitialized(); }};
        co_return;
    }
    IServiceLocator& locator = Orvix::ServiceLocator();
    if (!locator.Resolve<IWebPresenter>())
        locator.Bind<IWebPresenter>().FromInstance(*Orvix::GameObject()->AddComponent<NativeWebPresenter>());

    // Set before the event below, so a handler that starts initialization again takes the waiting
    // branch instead of running the sequence twice.
    _startupBegun = true;
    s_onInitializationStarted->Invoke();
    s_onInitializationStarted->Clear();

    // The defaults are bound after OnInitializationStarted, so a handler of that event can bind
    // its own data saver or migration and keep it. A custom web presenter has to be bound earlier,
    // before this routine starts.
    if (!locator.Resolve<IDataSaver>()) locator.Bind<IDataSaver>().AsSingleton<PreferenceStoreDataSaver>();
    if (!locator.Resolve<IDataServiceMigration>())
        locator.Bind<IDataServiceMigration>().AsSingleton<DefaultDataServiceMigrator>();

    // Module installers must have run before InitializeAllModules, which works on a snapshot and
    // accepts no newcomers.
    Orvix::ConcreteServiceLocator().ProcessInstallers();

    // The core's own share: everything since InitStarted().
    _observer->SetModuleInitTime(ModuleType::Core, 0.0f);
    Orvix::SetProgress(0.1f);

    auto modules = locator.Resolve<IModulesInitializer>();
    if (modules) {
        _subscriptions.push_back(modules->OnModuleInitialized().Subscribe(
            [](ModuleType type) { s_moduleInitialized->Invoke(type); }));
        // The core takes the first tenth and the modules share the rest: module progress 0.5 is
        // reported as 0.1 + 0.45 = 0.55. Both subscriptions are made before the modules start so
        // that no report is missed.
        _subscriptions.push_back(modules->ModuleInitializationProgress().Subscribe(
            [](float p) { Orvix::SetProgress(0.1f + p * 0.9f); }));
        co_await modules->InitializeAllModules();
    } else {
        Orvix::Logger().LogError("No modules initializer bound: starting without modules");
    }

    // Puts at least one frame between start and completion even if the modules finish immediately,
    // so code that subscribes to OnInitialized right after calling Initialize is still notified.
    co_await Engine::NextFrame{};

    // The modules' last report has already brought progress to about 1.0, so listeners can see a
    // full bar before IsInitialized is true; wait for OnInitialized, not for the number. Without a
    // modules initializer, this is the step that completes the bar.
    Orvix::SetProgress(1.0f);
    _observer->InitCompleted();
    Orvix::MarkInitialized();
}

// ---------------------------------------------------------------- installers

void LoggerInstaller::Install() {
    // The logger bound here is the object Orvix::Logger returns, so a level set through either one
    // applies to both.
    ServiceLocator()->Bind<LoggingSettings>(_settings);
    ServiceLocator()->Bind<ILogger>(_logger);
}

}  // namespace OrvixSDK
