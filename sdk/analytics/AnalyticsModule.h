#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/TypeName.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/TopicServices.h"
#include "sdk/core/AdvertisingSettings.h"
#include "sdk/core/Logger.h"
#include "sdk/core/AdvertisingSettings.h"
#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/Settings.h"

namespace OrvixSDK::Module::Analytics {

// The advertising settings when their own asset loads; null when it is missing or invalid.
std::shared_ptr<const OrvixSDK::AdvertisingSettings> LoadShippedAdvertisingSettings();

// Turns the engine's low-memory notice and the ANR checker's reports into health events.
class ApplicationHealthAnalyticsEventHandler {
public:
    // Resolves the health service and the ANR checker (when bound), hands the checker's verbosity
    // to the health service and subscribes to its two events.
    ApplicationHealthAnalyticsEventHandler();
    // The platform's low-memory notice: "low_memory_detected" with "time_since_startup".
    void OnLowMemory();
    // Reports an ANR that ended the previous run of the app, when the checker has one.
    void CheckPreviousSession();

    static void FillAnrData(const IAnrCheckerData& data, AnalyticsProperties& out);

private:
    std::shared_ptr<IApplicationHealthAnalyticsService> _health;
    std::shared_ptr<IAnrChecker> _checker;
    std::vector<Engine::Subscription> _subscriptions;
};

// The analytics module: binds the topic services and the manager, and starts the manager in the
// module sequence.
class AnalyticsModuleInstaller final : public AbstractModuleInstaller {
public:
    AnalyticsModuleInstaller();
    ModuleType Module() const override { return ModuleType::Analytics; }
    bool IsModuleNeedToBeInstalled() const override;
    Engine::Routine Initialize() override;
    void PostInitialize() override;

protected:
    void InstallModule() override;

private:
    std::shared_ptr<AnalyticsSettings> _settings;
};

// Binds the global-parameters registry.
class AnalyticsGlobalParametersInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Module; }

protected:
    void Install() override;
};

// Binds the analytics filter.
class AnalyticsFilterInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Module; }

protected:
    void Install() override;
};

// The analytics module's entry in the SDK's module list.
struct AnalyticsModuleConfiguration {
    // Registers the module's installers with the SDK.
    static void Configure();
};

// ---------------------------------------------------------------- adapters' installer

// Installer of one outside-service adapter, over its service type TService (an
// AbstractAnalyticsService subclass that lists IAnalytics in its Interfaces). Binds the service
// and lets the adapter plug its analytics objects into the topics through the hooks below.
template <class TService>
class AbstractAnalyticsInstaller : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::AnalyticsService; }
    bool IsEnabled() const { return _isEnabled; }
    const std::shared_ptr<Analytics::AnalyticsSettings>& AnalyticsSettings() const {
        return _analyticsSettings;
    }
    const std::shared_ptr<IAnalyticsManager>& AnalyticsManager() const { return _manager; }
    const std::shared_ptr<TService>& Service() const { return _service; }
    // The advertising module's settings asset as read from the package; null when absent.
    const std::shared_ptr<const OrvixSDK::AdvertisingSettings>& AdvertisingSettings() const { return _advertising; }

protected:
    void SetEnabled(bool enabled) { _isEnabled = enabled; }

    void Install() override {
        if (!_isEnabled) return;
        IServiceLocator& locator = *ServiceLocator();
        _analyticsSettings = locator.Resolve<Analytics::AnalyticsSettings>();
        if (!_analyticsSettings) {
            SdkLog().LogError(InstallerName() + " will not be installed! No analytics module settings!");
            return;
        }
        locator.Bind<TService>().AsSingleton();
        _service = locator.Resolve<TService>();
        if (!_service) {
            SdkLog().LogError(InstallerName() + " will not be installed! No " + Engine::TypeName<TService>() +
                              "!");
            return;
        }
        _initSubscription =
            _service->OnServiceInitialized().Subscribe([this](IInitializable*, InitializationStatus status) {
                if (status == InitializationStatus::Success) _initSubscription.Reset();
            });
        _advertising = LoadAdvertisingSettings();
        _manager = locator.Resolve<IAnalyticsManager>();
        if (!_manager) return;
        if (auto topic = _manager->MediationAnalyticsService()) {
            // A build without the advertising module has no ad analytics to install: a warning,
            // not an error, since every adapter passes here.
            if (!_advertising)
                SdkLog().LogWarning("No advertising settings are configured! => Ignore mediation analytics!");
            else
                InstallAnalyticsMediationAds(*topic);
        }
        if (auto topic = _manager->GameEventsAnalyticsService()) InstallGameEventsAnalytics(*topic);
        if (auto topic = _manager->UserAnalyticsService()) InstallAnalyticsUser(*topic);
        if (auto topic = _manager->EconomicsAnalyticsService()) InstallEconomicsAnalytics(*topic);
        if (auto topic = _manager->TutorialAnalyticsService()) InstallTutorialAnalytics(*topic);
        if (auto topic = _manager->RateUsAnalyticsService()) InstallRateUsAnalytics(*topic);
        if (auto topic = _manager->CrossPromoAnalyticsService()) InstallAnalyticsCrossPromoAds(*topic);
        if (auto topic = _manager->ApplicationHealthAnalyticsService())
            InstallApplicationHealthAnalytics(*topic);
        if (auto topic = _manager->ServiceResponseAnalyticsService()) InstallServiceResponseAnalytics(*topic);
        if (auto topic = _manager->DeepLinkAnalyticsService()) InstallDeepLinkAnalytics(*topic);
        if (auto topic = _manager->RemoteConfigAnalyticsService()) InstallRemotesAnalytics(*topic);
        if (auto topic = _manager->AbTestsAnalyticsService()) InstallAbTestsAnalytics(*topic);
    }

    // Registration helpers for the hooks.
    void InstallAnalyticsMediationAds(std::shared_ptr<IMediationAdsAnalytics> analytics, AdType type) {
        if (auto topic = _manager ? _manager->MediationAnalyticsService() : nullptr)
            topic->AddMediationAdsAnalytics(type, std::move(analytics));
    }
    void InstallAnalyticsReplaceAds(std::shared_ptr<IAdReplaceAnalytics> analytics) {
        if (auto topic = _manager ? _manager->MediationAnalyticsService() : nullptr)
            topic->AddAdReplaceAnalytics(std::move(analytics));
    }
    void InstallAnalyticsCrossPromoAds(std::shared_ptr<ICrossPromoAdsAnalytics> analytics, AdType type) {
        if (auto topic = _manager ? _manager->CrossPromoAnalyticsService() : nullptr)
            topic->AddCrossPromoAdsAnalytics(type, std::move(analytics));
    }
    // Adds an analytics object under the topic interface I (where the topic service finds it).
    template <class I, class T>
    void AddAnalytics(const std::shared_ptr<T>& analytics) {
        static_assert(std::is_base_of_v<I, T>, "the object must implement the topic interface");
        if (analytics) ServiceLocator()->template Bind<I>().AddInstance(std::shared_ptr<I>(analytics));
    }

    // Hooks, one per topic; each is empty unless the adapter overrides it.
    virtual void InstallAnalyticsMediationAds(IMediationAnalyticsService&) {}
    virtual void InstallGameEventsAnalytics(IGameEventsAnalyticsService&) {}
    virtual void InstallAnalyticsUser(IUserAnalyticsService&) {}
    virtual void InstallPurchaseAnalytics(IPurchaseAnalyticsService&) {}  // not called by this program
    virtual void InstallEconomicsAnalytics(IEconomicsAnalyticsService&) {}
    virtual void InstallTutorialAnalytics(ITutorialAnalyticsService&) {}
    virtual void InstallRateUsAnalytics(IRateUsAnalyticsService&) {}
    virtual void InstallAnalyticsCrossPromoAds(ICrossPromoAnalyticsService&) {}
    virtual void InstallApplicationHealthAnalytics(IApplicationHealthAnalyticsService&) {}
    virtual void InstallServiceResponseAnalytics(IServiceResponseAnalyticsService&) {}
    virtual void InstallDeepLinkAnalytics(IDeepLinkAnalyticsService&) {}
    virtual void InstallRemotesAnalytics(IRemoteConfigAnalyticsService&) {}
    virtual void InstallAbTestsAnalytics(IAbTestsAnalyticsService&) {}

    // The installer's name for log lines: the concrete installer's own type name.
    virtual std::string InstallerName() const { return Engine::TypeNameOf(typeid(*this)); }

private:
    static std::shared_ptr<const OrvixSDK::AdvertisingSettings> LoadAdvertisingSettings() {
        return LoadShippedAdvertisingSettings();
    }

    bool _isEnabled = true;
    std::shared_ptr<Analytics::AnalyticsSettings> _analyticsSettings;
    std::shared_ptr<IAnalyticsManager> _manager;
    std::shared_ptr<TService> _service;
    std::shared_ptr<const OrvixSDK::AdvertisingSettings> _advertising;
    Engine::Subscription _initSubscription;
};

}  // namespace OrvixSDK::Module::Analytics
