/*
 * Declares how the analytics module is started and reached. The settings carry the start-up
 * choices, the manager interface is what other code sees, and AnalyticsManager implements it on
 * top of ServicesInitializer, which drives the start of the individual services. Initialize() has
 * to run first: it collects the services, and those that start are then filed by concrete type,
 * which is where GetService() looks. Topic services and global parameters go through separate
 * calls that do not depend on that table.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/TopicInterfaces.h"
#include "sdk/core/Initializable.h"
#include "sdk/core/TypeId.h"

namespace OrvixSDK::Module::Analytics {

// What the analytics manager starts with: tracking on or off, the legacy event system, the
// object its components live on and the analytics services to start.
class IAnalyticsManagerSettings {
public:
    // Virtual, so that deleting through the interface also destroys the implementing object's
    // members.
    virtual ~IAnalyticsManagerSettings() = default;
    virtual bool IsTrackingEnabled() const = 0;
    virtual bool UseLegacyEventSystem() const = 0;
    // A plain pointer that the caller does not own.
    virtual Engine::GameObject* Parent() const = 0;
    // Returns a reference, so the list must live as long as the settings object that holds it.
    virtual const std::vector<std::shared_ptr<IAnalytics>>& Services() const = 0;
};

// The settings as plain fields.
struct AnalyticsManagerSettings final : IAnalyticsManagerSettings {
    // Both switches start as false, so settings that nobody fills in mean no tracking and no
    // legacy events.
    bool isTrackingEnabled = false;
    bool useLegacyEventSystem = false;
    Engine::Ref<Engine::GameObject> parent;
    std::vector<std::shared_ptr<IAnalytics>> services;

    bool IsTrackingEnabled() const override { return isTrackingEnabled; }
    bool UseLegacyEventSystem() const override { return useLegacyEventSystem; }
    Engine::GameObject* Parent() const override { return parent.Get(); }
    // Refers to the field itself, so a later change to the vector is seen by whoever kept the
    // reference.
    const std::vector<std::shared_ptr<IAnalytics>>& Services() const override { return services; }
};

// The analytics module's manager: starts the analytics services and hands out the topic
// services.
class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    // Other code should check this, or await Initialize(), before it calls GetService(): until
    // services have started, the lookup finds nothing.
    virtual bool IsInitialized() const = 0;
    // This and the getters below return shared pointers that may be null, so test the result
    // before use.
    virtual std::shared_ptr<IMediationAnalyticsService> MediationAnalyticsService() = 0;
    virtual std::shared_ptr<IGameEventsAnalyticsService> GameEventsAnalyticsService() = 0;
    virtual std::shared_ptr<IUserAnalyticsService> UserAnalyticsService() = 0;
    virtual std::shared_ptr<IPurchaseAnalyticsService> PurchaseAnalyticsService() = 0;
    virtual std::shared_ptr<IEconomicsAnalyticsService> EconomicsAnalyticsService() = 0;
    virtual std::shared_ptr<ITutorialAnalyticsService> TutorialAnalyticsService() = 0;
    virtual std::shared_ptr<IRateUsAnalyticsService> RateUsAnalyticsService() = 0;
    virtual std::shared_ptr<ICrossPromoAnalyticsService> CrossPromoAnalyticsService() = 0;
    virtual std::shared_ptr<IApplicationHealthAnalyticsService> ApplicationHealthAnalyticsService() = 0;
    virtual std::shared_ptr<IServiceResponseAnalyticsService> ServiceResponseAnalyticsService() = 0;
    virtual std::shared_ptr<IDeepLinkAnalyticsService> DeepLinkAnalyticsService() = 0;
    virtual std::shared_ptr<IRemoteConfigAnalyticsService> RemoteConfigAnalyticsService() = 0;
    virtual std::shared_ptr<IAbTestsAnalyticsService> AbTestsAnalyticsService() = 0;
    // A routine: starts every bound analytics service and waits until all have reported.
    virtual Engine::Routine Initialize() = 0;
    // The successfully started service of exactly type T, or null.
    template <class T>
    std::shared_ptr<T> GetService() {
        // The lookup uses exactly typeid(T). A service of class B derived from A is found by
        // GetService<B>(), while GetService<A>() gives null even though the cast would succeed.
        // Casting a null pointer gives null, so a missing service needs no check here.
        return std::dynamic_pointer_cast<T>(GetServiceByType(typeid(T)));
    }
    // The mask selects which analytics services the parameter is meant for, so one key can be set
    // for some of them and not for others.
    virtual void SetGlobalEventParameter(std::string_view key, const AnalyticsValue& value,
                                         AnalyticsServicesMask mask) = 0;
    virtual void RemoveGlobalEventParameter(std::string_view key, AnalyticsServicesMask mask) = 0;
    // Takes no key: the mask alone limits what is cleared.
    virtual void ClearGlobalEventParameters(AnalyticsServicesMask mask) = 0;

protected:
    // Kept apart from the template because a template cannot be virtual: GetService() supplies the
    // type and the cast, the implementation supplies the lookup.
    virtual std::shared_ptr<IAnalytics> GetServiceByType(std::type_index type) = 0;
};

// Starts the analytics services (a services initializer) and hands out the topic services.
class AnalyticsManager final : public IAnalyticsManager, public ServicesInitializer {
public:
    using Interfaces = TypeList<IAnalyticsManager>;

    // Both bases declare this method, so one override answers for both. The qualified call reaches
    // the initializer's own version; without the qualifier the method would call itself without
    // end.
    bool IsInitialized() const override { return ServicesInitializer::IsInitialized(); }
    std::shared_ptr<IMediationAnalyticsService> MediationAnalyticsService() override;
    std::shared_ptr<IGameEventsAnalyticsService> GameEventsAnalyticsService() override;
    std::shared_ptr<IUserAnalyticsService> UserAnalyticsService() override;
    std::shared_ptr<IPurchaseAnalyticsService> PurchaseAnalyticsService() override;
    std::shared_ptr<IEconomicsAnalyticsService> EconomicsAnalyticsService() override;
    std::shared_ptr<ITutorialAnalyticsService> TutorialAnalyticsService() override;
    std::shared_ptr<IRateUsAnalyticsService> RateUsAnalyticsService() override;
    std::shared_ptr<ICrossPromoAnalyticsService> CrossPromoAnalyticsService() override;
    std::shared_ptr<IApplicationHealthAnalyticsService> ApplicationHealthAnalyticsService() override;
    std::shared_ptr<IServiceResponseAnalyticsService> ServiceResponseAnalyticsService() override;
    std::shared_ptr<IDeepLinkAnalyticsService> DeepLinkAnalyticsService() override;
    std::shared_ptr<IRemoteConfigAnalyticsService> RemoteConfigAnalyticsService() override;
    std::shared_ptr<IAbTestsAnalyticsService> AbTestsAnalyticsService() override;
    // Hides the base class's Initialize() with a different signature, so the implementation has to
    // name ServicesInitializer to reach it.
    Engine::Routine Initialize() override;
    void SetGlobalEventParameter(std::string_view key, const AnalyticsValue& value,
                                 AnalyticsServicesMask mask) override;
    void RemoveGlobalEventParameter(std::string_view key, AnalyticsServicesMask mask) override;
    void ClearGlobalEventParameters(AnalyticsServicesMask mask) override;

protected:
    // Finds successfully started services only; one that is bound but has not started gives null.
    std::shared_ptr<IAnalytics> GetServiceByType(std::type_index type) override;
    // Hook called by the base class during initialization; here it sends the user information.
    void BeforeInitializationCallback(InitializationStatus status) override;
    // Hook through which the base class reports a service that became available; this is what
    // fills _started.
    void AvailableServicesOnCollectionChanged(IInitializable* added) override;

private:
    // The services found by Initialize(), including those that have not started. The base class is
    // handed plain pointers to them, so this list keeps them alive and must not be cleared while
    // they are in use.
    std::vector<std::shared_ptr<IAnalytics>> _services;
    // Successfully started services by their concrete type.
    std::map<std::type_index, std::shared_ptr<IAnalytics>> _started;
};

}  // namespace OrvixSDK::Module::Analytics
