#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// How an asynchronously started service ended its start-up; the name is for logs.
enum class InitializationStatus : int32_t { None = 0, Success = 1, Failed = 2, Warning = 3 };
const char* InitializationStatusName(InitializationStatus status);

// A service started asynchronously; it reports its status through OnServiceInitialized.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual SdkEvent<IInitializable*>& OnServiceInitializationStart() = 0;
    virtual SdkEvent<IInitializable*, InitializationStatus>& OnServiceInitialized() = 0;
    virtual int Priority() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(bool isTrackingEnabled) = 0;
    // For ordering ties and log lines: the service's type name.
    virtual const std::string& ServiceTypeName() const = 0;
};

// Virtual base: a service interface may itself extend IInitializable (IAnalytics does), and the
// service's base class then shares the one IInitializable.
class AbstractInitializable : public virtual IInitializable {
public:
    SdkEvent<IInitializable*>& OnServiceInitializationStart() override { return _onStart; }
    SdkEvent<IInitializable*, InitializationStatus>& OnServiceInitialized() override {
        return _onInitialized;
    }
    int Priority() const override { return 0; }
    bool IsInitialized() const override { return _isInitialized; }
    // Raises OnServiceInitializationStart, then starts the service (StartInitialization).
    void Initialize(bool isTrackingEnabled) final;

protected:
    virtual void StartInitialization(bool isTrackingEnabled) = 0;
    // Sets IsInitialized, raises OnServiceInitialized, then calls OnInitialized().
    void InvokeOnServiceInitialized(InitializationStatus status);
    virtual void OnInitialized() {}

private:
    SdkEvent<IInitializable*> _onStart;
    SdkEvent<IInitializable*, InitializationStatus> _onInitialized;
    bool _isInitialized = false;
};

// Base of managers that start a group of services one per frame and complete once every one
// of them has reported.
class ServicesInitializer {
public:
    virtual ~ServicesInitializer() = default;

    SdkEvent<InitializationStatus>& OnInitialized() { return _onInitialized; }
    bool IsInitialized() const { return _isInitialized; }
    const std::vector<IInitializable*>& AvailableServices() const { return _available; }

protected:
    // Starts the services, highest Priority first (ties by type name), one per frame. The
    // services must outlive this manager's wait for them. An empty list completes at once with
    // status None, like a missing one.
    Engine::Routine Initialize(std::vector<IInitializable*> services, bool isTrackingEnabled);
    Engine::Routine Initialize(std::nullptr_t, bool isTrackingEnabled);

    virtual void BeforeInitializationCallback(InitializationStatus status) { (void)status; }
    virtual void AfterInitializationCallback(InitializationStatus status) { (void)status; }
    // Called whenever a service joins the available (successfully started) services.
    virtual void AvailableServicesOnCollectionChanged(IInitializable* added) { (void)added; }

private:
    void OnServiceReported(IInitializable* service, InitializationStatus status);
    void Complete(InitializationStatus status);
    // An empty or missing list: BeforeInitializationCallback(None), initialized, OnInitialized(None).
    void CompleteWithoutServices();

    SdkEvent<InitializationStatus> _onInitialized;
    bool _isInitialized = false;
    bool _anyFailed = false;
    std::vector<IInitializable*> _initializing;
    std::vector<IInitializable*> _available;
    std::vector<IInitializable*> _subscribed;
    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace OrvixSDK
