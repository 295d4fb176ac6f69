/*
 * Assembles the analytics module at start-up and implements its manager and its application health
 * reporting. Configure() registers the installers, InstallModule() binds the services, and the
 * installer's Initialize() binds the manager's settings before it awaits the manager, which reads
 * them back from the locator. The health handler turns low-memory and ANR signals into analytics
 * events, and PostInitialize() adds a report for the previous session. The service locator is the
 * shared state that links these parts, so the order of binding and resolving matters.
 */
#include "sdk/analytics/AnalyticsModule.h"

#include "platform/engine/Application.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "sdk/analytics/AnalyticsConstants.h"
#include "sdk/analytics/PerformanceAnalyticsRemotes.h"
#include "sdk/analytics/PerformanceAnalyticsService.h"
#include "platform/engine/Trace.h"
#include "sdk/core/AppEventsDispatcher.h"
#include "sdk/core/IAttService.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Analytics {

// ---------------------------------------------------------------- manager

namespace {
// Looks the topic up on each call and caches nothing, so a getter reflects the binding at the time
// of the call and gives null when the topic cannot be resolved.
template <class T>
std::shared_ptr<T> Topic() {
    return Orvix::ServiceLocator().Resolve<T>();
}
}  // namespace

// This and the getters below work before Initialize() too, as they ask the locator and not the
// manager's own lists.
std::shared_ptr<IMediationAnalyticsService> AnalyticsManager::MediationAnalyticsService() {
    return Topic<IMediationAnalyticsService>();
}
std::shared_ptr<IGameEventsAnalyticsService> AnalyticsManager::GameEventsAnalyticsService() {
    return Topic<IGameEventsAnalyticsService>();
}
std::shared_ptr<IUserAnalyticsService> AnalyticsManager::UserAnalyticsService() {
    return Topic<IUserAnalyticsService>();
}
std::shared_ptr<IPurchaseAnalyticsService> AnalyticsManager::PurchaseAnalyticsService() {
    return Topic<IPurchaseAnalyticsService>();
}
std::shared_ptr<IEconomicsAnalyticsService> AnalyticsManager::EconomicsAnalyticsService() {
    return Topic<IEconomicsAnalyticsService>();
}
std::shared_ptr<ITutorialAnalyticsService> AnalyticsManager::TutorialAnalyticsService() {
    return Topic<ITutorialAnalyticsService>();
}
std::shared_ptr<IRateUsAnalyticsService> AnalyticsManager::RateUsAnalyticsService() {
    return Topic<IRateUsAnalyticsService>();
}
std::shared_ptr<ICrossPromoAnalyticsService> AnalyticsManager::CrossPromoAnalyticsService() {
    return Topic<ICrossPromoAnalyticsService>();
}
std::shared_ptr<IApplicationHealthAnalyticsService> AnalyticsManager::ApplicationHealthAnalyticsService() {
    return Topic<IApplicationHealthAnalyticsService>();
}
std::shared_ptr<IServiceResponseAnalyticsService> AnalyticsManager::ServiceResponseAnalyticsService() {
    return Topic<IServiceResponseAnalyticsService>();
}
std::shared_ptr<IDeepLinkAnalyticsService> AnalyticsManager::DeepLinkAnalyticsService() {
    return Topic<IDeepLinkAnalyticsService>();
}
std::shared_ptr<IRemoteConfigAnalyticsService> AnalyticsManager::RemoteConfigAnalyticsService() {
    return Topic<IRemoteConfigAnalyticsService>();
}
std::shared_ptr<IAbTestsAnalyticsService> AnalyticsManager::AbTestsAnalyticsService() {
    return Topic<IAbTestsAnalyticsService>();
}

Engine::Routine AnalyticsManager::Initialize() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    // Stored in the member first, because the plain pointers gathered below stay valid only while
    // these shared pointers exist.
    _services = locator.ResolveMany<IAnalytics>();
    auto settings = locator.Resolve<IAnalyticsManagerSettings>();
    auto observer = locator.Resolve<IInitObserver>();
    std::vector<IInitializable*> services;
    for (auto& s : _services) {
        if (!s) continue;
        // Subscribed before the start below, so the observer cannot miss a service that reports at
        // once. The observer is optional.
        if (observer) observer->SubscribeToInitializer(*s, ModuleType::Analytics, s->ServiceName());
        services.push_back(s.get());
    }
    // Missing settings count as tracking switched off.
    const bool tracking = settings && settings->IsTrackingEnabled();
    // With no adapter nothing would ever report: complete at once, as for no service list at all.
    if (services.empty())
        co_await ServicesInitializer::Initialize(nullptr, tracking);
    else
        co_await ServicesInitializer::Initialize(std::move(services), tracking);
    // The routine ends only when the initializer reports completion, so whoever awaits it may then
    // use GetService().
    co_await Engine::WaitUntil{[this] { return IsInitialized(); }};
}

void AnalyticsManager::BeforeInitializationCallback(InitializationStatus status) {
    (void)status;
    // The status is ignored, so the user information goes out whether or not the start succeeded.
    if (auto user = UserAnalyticsService()) user->SendUserInfo();
}

void AnalyticsManager::AvailableServicesOnCollectionChanged(IInitializable* added) {
    for (auto& s : _services) {
        // Both sides are compared as IInitializable pointers, since with several base classes the
        // address of one object can differ from base to base. The match leads back to the shared
        // pointer that owns the service.
        if (static_cast<IInitializable*>(s.get()) != added) continue;
        const auto& service = *s;  // dereferenced outside typeid, which would evaluate it anyway
        // typeid on a reference to a polymorphic object gives its concrete class, which is the key
        // GetService() searches for. A second service of the same class replaces the first, so the
        // table holds one for each class.
        _started[std::type_index(typeid(service))] = s;
    }
}

std::shared_ptr<IAnalytics> AnalyticsManager::GetServiceByType(std::type_index type) {
    auto it = _started.find(type);
    // A type that is not in the table gives null and adds no entry, which operator[] would do.
    return it == _started.end() ? nullptr : it->second;
}

void AnalyticsManager::SetGlobalEventParameter(std::string_view key, const AnalyticsValue& value,
                                               AnalyticsServicesMask mask) {
    // The registry is bound by an installer of its own. When it cannot be resolved, the parameter
    // is dropped without a message; removing and clearing behave the same way.
    if (auto r = Topic<IAnalyticsGlobalParametersRegistry>()) r->Set(key, value, mask);
}
void AnalyticsManager::RemoveGlobalEventParameter(std::string_view key, AnalyticsServicesMask mask) {
    if (auto r = Topic<IAnalyticsGlobalParametersRegistry>()) r->Remove(key, mask);
}
void AnalyticsManager::ClearGlobalEventParameters(AnalyticsServicesMask mask) {
    if (auto r = Topic<IAnalyticsGlobalParametersRegistry>()) r->Clear(mask);
}

// ---------------------------------------------------------------- health

ApplicationHealthAnalyticsEventHandler::ApplicationHealthAnalyticsEventHandler() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    _health = locator.Resolve<IApplicationHealthAnalyticsService>();
    _checker = locator.Resolve<IAnrChecker>();
    // The callback captures this, so the handler must not be destroyed while the subscription is
    // active. Low memory is subscribed to before the checker test, so it is handled even without
    // an ANR checker.
    _subscriptions.push_back(Engine::Application::LowMemory().Subscribe([this] { OnLowMemory(); }));
    if (!_checker) return;
    // The checker's event settings are passed on before its events are subscribed to, so the
    // verbosity is in place for the first report.
    if (_health) _health->SetAnrCheckerEventVerbosityLevel(_checker->GetEventSettings());
    // The checker raises these on the main thread (its callback bridge hands them over).
    _subscriptions.push_back(_checker->OnPossibleAnrDetected().Subscribe([this](const IAnrCheckerData& data) {
        // Checked inside the callback because the subscription is made even when there is no
        // health service.
        if (!_health) return;
        AnalyticsProperties p;
        FillAnrData(data, p);
        _health->LogAnrDetected(p);
    }));
    _subscriptions.push_back(_checker->OnFalseAnrDetected().Subscribe([this](const IAnrCheckerData& data) {
        if (!_health) return;
        AnalyticsProperties p;
        FillAnrData(data, p);
        _health->LogAnrFalsePositive(p);
    }));
}

void ApplicationHealthAnalyticsEventHandler::FillAnrData(const IAnrCheckerData& data,
                                                         AnalyticsProperties& out) {
    namespace H = HealthAnalyticsConstants;
    // The same three fields go into all three ANR events; the event's name is what tells them
    // apart.
    out.Set(H::Title, data.GetTitle());
    out.Set(H::Device, data.GetDevice());
    out.Set(H::StackTrace, data.GetStackTrace());
}

void ApplicationHealthAnalyticsEventHandler::OnLowMemory() {
    if (!_health) return;
    AnalyticsProperties p;
    // Measured when the warning arrives, so it shows how long the application had been running.
    p.Set(HealthAnalyticsConstants::TimeSinceStartup, Engine::Time::RealtimeSinceStartup());
    _health->LogLowMemoryEvent(p);
}

void ApplicationHealthAnalyticsEventHandler::CheckPreviousSession() {
    if (!_checker || !_health) return;
    std::shared_ptr<const IAnrCheckerData> data;
    // Both tests are needed: the call may return false, or return true and leave the data null,
    // and FillAnrData() takes a reference.
    if (!_checker->WasAnrInPreviousSession(data) || !data) return;
    AnalyticsProperties p;
    FillAnrData(*data, p);
    _health->LogAnrPreviousSession(p);
}

// ---------------------------------------------------------------- installers

AnalyticsModuleInstaller::AnalyticsModuleInstaller() : _settings(SettingsAssets::Get<AnalyticsSettings>()) {
    // Bound in the constructor, so the settings can be resolved before InstallModule() runs.
    Orvix::ServiceLocator().Bind<AnalyticsSettings>(_settings);
}

bool AnalyticsModuleInstaller::IsModuleNeedToBeInstalled() const {
    // This single switch in the core settings decides whether the module is installed.
    return SettingsAssets::Get<CoreSettings>()->IsAnalyticsEnabled;
}

void AnalyticsModuleInstaller::InstallModule() {
    // These bindings are what the manager's topic getters resolve. No IAnalytics service is bound
    // here; Initialize() collects whichever ones are bound elsewhere.
    IServiceLocator& l = *ServiceLocator();
    l.Bind<UserInfo>().AsSingleton();
    l.Bind<AnalyticsLastEvents>().AsSingleton();
    l.Bind<IUserAnalyticsService>().AsSingleton<UserAnalyticsService>();
    l.Bind<IGameEventsAnalyticsService>().AsSingleton<GameEventsAnalyticsService>();
    l.Bind<IApplicationHealthAnalyticsService>().AsSingleton<ApplicationHealthAnalyticsService>();
    l.Bind<IServiceResponseAnalyticsService>().AsSingleton<ServiceResponseAnalyticsService>();
    l.Bind<IPurchaseAnalyticsService>().AsSingleton<PurchaseAnalyticsService>();
    l.Bind<IEconomicsAnalyticsService>().AsSingleton<EconomicsAnalyticsService>();
    l.Bind<ITutorialAnalyticsService>().AsSingleton<TutorialAnalyticsService>();
    l.Bind<IRateUsAnalyticsService>().AsSingleton<RateUsAnalyticsService>();
    l.Bind<IAnalyticsManager>().AsSingleton<AnalyticsManager>();
    l.Bind<IMediationAnalyticsService>().AsSingleton<MediationAnalyticsService>();
    l.Bind<ICrossPromoAnalyticsService>().AsSingleton<CrossPromoAnalyticsService>();
    l.Bind<IDeepLinkAnalyticsService>().AsSingleton<DeepLinkAnalyticsService>();
    l.Bind<IAbTestsAnalyticsService>().AsSingleton<AbTestsAnalyticsService>();
    l.Bind<ApplicationHealthAnalyticsEventHandler>().AsSingleton();
    l.Bind<IRemoteConfigAnalyticsService>().AsSingleton<RemoteConfigAnalyticsService>();
    // Built right here and bound as a finished object, because its constructor needs the settings
    // asset. The others name only a class and leave its creation to the locator.
    l.Bind<IPerformanceAnalyticsService>(std::shared_ptr<IPerformanceAnalyticsService>(
        std::make_shared<PerformanceAnalyticsService>(*SettingsAssets::Get<PerformanceAnalyticsSettings>())));
    // The remote switches reach the performance service whenever their record is refilled.
    l.SubscribeToBind<PerformanceAnalyticsRemotes>([&l](BindInfo<PerformanceAnalyticsRemotes>& binding) {
        if (auto remotes = binding.Resolve())
            remotes->Updated().SubscribeForever([&l](PerformanceAnalyticsRemotes& r) {
                // Resolved again at each refill, not captured once, so the switches reach the
                // service bound at that moment. The captured locator must outlive this
                // subscription, which is never removed.
                auto performance = l.Resolve<IPerformanceAnalyticsService>();
                if (!performance) return;
                performance->SetFpsAnalyticsEnabled(r.FPSAnalyticsOn);
                performance->SetRamAnalyticsEnabled(r.RAMAnalyticsOn);
                if (Engine::Trace::Enabled())
                    for (auto [key, value] : {std::pair{"FPSAnalyticsOn", r.FPSAnalyticsOn}, {"RAMAnalyticsOn", r.RAMAnalyticsOn}})
                        Engine::Trace::Write("remote", {{"event", "applier"}, {"key", key}, {"value", value}});
            });
    });
}

Engine::Routine AnalyticsModuleInstaller::Initialize() {
    IServiceLocator& l = *ServiceLocator();
    auto att = l.Resolve<IAttService>();
    Engine::World& world = Engine::World::Current();
    Engine::GameObject* parent = world.CreateGameObject("AnalyticsManager");
    // Attached to the SDK's own object, so the analytics object has its place below it in the
    // hierarchy.
    parent->GetTransform()->SetParent(Orvix::GameObject()->GetTransform());
    auto services = l.ResolveMany<IAnalytics>();
    std::string names;
    // The separator is put before each name except the first, so services A and B give "A, B" and
    // an empty list gives an empty text.
    for (auto& s : services) names += (names.empty() ? "" : ", ") + s->ServiceName();
    SdkLog().LogInfo("[Initialization] Analytics services: " + names);

    auto settings = std::make_shared<AnalyticsManagerSettings>();
    // Without a tracking service the result is false, so tracking stays off unless it is
    // positively reported as enabled.
    settings->isTrackingEnabled = att && att->IsTrackingEnabled();
    settings->useLegacyEventSystem = _settings && _settings->UseLegacyEventSystem;
    settings->parent = parent;
    settings->services = services;
    // Must come before the manager starts: its Initialize() resolves these settings and would
    // otherwise run with tracking off.
    l.Bind<IAnalyticsManagerSettings>(std::shared_ptr<IAnalyticsManagerSettings>(settings));

    // Observation starts before the manager is awaited, so it also covers the time in which the
    // services start.
    if (auto performance = l.Resolve<IPerformanceAnalyticsService>()) performance->StartObservation(*parent);

    // A missing manager does not block start-up: the module still waits one frame and reports
    // itself initialized.
    if (auto manager = l.Resolve<IAnalyticsManager>()) co_await manager->Initialize();
    co_await Engine::NextFrame{};
    // Set last, after the services have reported and one more frame has passed, so code waiting on
    // this module does not go ahead too early.
    SetInitialized();
}

void AnalyticsModuleInstaller::PostInitialize() {
    // Resolving the handler here also gives its constructor the chance to subscribe, if nothing
    // has created it before.
    if (auto handler = ServiceLocator()->Resolve<ApplicationHealthAnalyticsEventHandler>())
        handler->CheckPreviousSession();
}

void AnalyticsGlobalParametersInstaller::Install() {
    // Has an installer separate from the module's, and tests no analytics switch of its own.
    ServiceLocator()
        ->Bind<IAnalyticsGlobalParametersRegistry>()
        .AsSingleton<AnalyticsGlobalParametersRegistry>();
}

void AnalyticsFilterInstaller::Install() {
    // Also separate from the main installer, so the filter's binding does not depend on
    // InstallModule().
    ServiceLocator()->Bind<IAnalyticsFilter>().AsSingleton<AnalyticsFilter>();
}

void AnalyticsModuleConfiguration::Configure() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    // This object's constructor binds the analytics settings at once, so that binding exists
    // before the installers run.
    locator.AddInstaller(std::make_shared<AnalyticsModuleInstaller>());
    locator.AddInstaller(std::make_shared<AnalyticsGlobalParametersInstaller>());
    locator.AddInstaller(std::make_shared<AnalyticsFilterInstaller>());
    // Registers the record under a text name. InstallModule() waits for this same type to be bound
    // and then forwards its switches to the performance service.
    RemoteConfig::RemoteDataTypes::Register<PerformanceAnalyticsRemotes>("PerformanceAnalyticsRemotes");
}

std::shared_ptr<const OrvixSDK::AdvertisingSettings> LoadShippedAdvertisingSettings() {
    // Probes first and calls Get() only when the asset really loaded. Any other result gives null,
    // so the caller can tell missing settings from shipped ones and must check for null.
    if (SettingsAssets::Probe(OrvixSDK::AdvertisingSettings::AssetName) != SettingsAssets::ReadResult::Loaded)
        return nullptr;
    return SettingsAssets::Get<OrvixSDK::AdvertisingSettings>();
}

}  // namespace OrvixSDK::Module::Analytics
