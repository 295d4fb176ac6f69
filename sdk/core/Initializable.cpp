/*
 * Starts a set of services one per frame and reports once when none is pending.
 * ServicesInitializer queues the new services, subscribes to each and calls its Initialize; the
 * service answers through InvokeOnServiceInitialized, which leads back to OnServiceReported. That
 * handler updates the available and pending lists, and the report that empties the pending list
 * completes the manager. Completion therefore follows the reports, not the end of the routine.
 */
#include "sdk/core/Initializable.h"

#include <algorithm>

#include <fmt/core.h>

#include "sdk/core/Logger.h"

namespace OrvixSDK {

const char* InitializationStatusName(InitializationStatus status) {
    switch (status) {
        case InitializationStatus::None:
            return "None";
        case InitializationStatus::Success:
            return "Success";
        case InitializationStatus::Failed:
            return "Failed";
        case InitializationStatus::Warning:
            return "Warning";
    }
    return "Unknown";
}

void AbstractInitializable::Initialize(bool isTrackingEnabled) {
    _onStart.Invoke(this);
    StartInitialization(isTrackingEnabled);
}

void AbstractInitializable::InvokeOnServiceInitialized(InitializationStatus status) {
    // Set before the event, so handlers that query the service already see it as initialized.
    _isInitialized = true;
    _onInitialized.Invoke(this, status);
    OnInitialized();
}

Engine::Routine ServicesInitializer::Initialize(std::nullptr_t, bool isTrackingEnabled) {
    (void)isTrackingEnabled;
    CompleteWithoutServices();
    co_return;
}

void ServicesInitializer::CompleteWithoutServices() {
    BeforeInitializationCallback(InitializationStatus::None);
    _isInitialized = true;
    _onInitialized.Invoke(InitializationStatus::None);
}

Engine::Routine ServicesInitializer::Initialize(std::vector<IInitializable*> services,
                                                bool isTrackingEnabled) {
    std::vector<IInitializable*> batch;
    for (IInitializable* s : services) {
        // Skips null entries and services still pending from an earlier call. One that has already
        // reported is no longer pending, so passing it again starts it again.
        if (!s || std::find(_initializing.begin(), _initializing.end(), s) != _initializing.end()) continue;
        if (std::find(batch.begin(), batch.end(), s) != batch.end()) continue;
        batch.push_back(s);
        // The whole batch becomes pending before any service starts. If A reports inside its own
        // Initialize, B still holds the list open and the manager doesn't complete early.
        _initializing.push_back(s);
    }
    // Nothing to wait for: no report would ever complete the manager, so finish as for no list.
    if (batch.empty() && _initializing.empty() && !_isInitialized) {
        CompleteWithoutServices();
        co_return;
    }
    // Higher priority goes first, then the type name in ascending order: B at 5, A at 5 and C at 9
    // start as C, A, B.
    std::stable_sort(batch.begin(), batch.end(), [](IInitializable* a, IInitializable* b) {
        if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
        return a->ServiceTypeName() < b->ServiceTypeName();
    });
    for (size_t i = 0; i < batch.size(); ++i) {
        IInitializable* s = batch[i];
        // One subscription per service, even when it is passed again in a later call.
        if (std::find(_subscribed.begin(), _subscribed.end(), s) == _subscribed.end()) {
            _subscribed.push_back(s);
            _subscriptions.push_back(
                s->OnServiceInitialized().Subscribe([this](IInitializable* who, InitializationStatus status) {
                    OnServiceReported(who, status);
                }));
        }
        // Comes after the subscription, because a service may report before this call returns.
        s->Initialize(isTrackingEnabled);
        co_await Engine::NextFrame{};
    }
}

// Every report counts (a service that succeeded and later fails leaves the available services);
// the manager completes only the first time nothing is pending any more.
void ServicesInitializer::OnServiceReported(IInitializable* service, InitializationStatus status) {
    if (status == InitializationStatus::Success) {
        if (std::find(_available.begin(), _available.end(), service) == _available.end()) {
            _available.push_back(service);
            AvailableServicesOnCollectionChanged(service);
        }
    } else if (status == InitializationStatus::Failed) {
        // Stays set even if the same service succeeds later, so a completion after that still
        // reports Failed.
        _anyFailed = true;
        SdkLog().LogError(fmt::format("Service {} initialized with status {}", service->ServiceTypeName(),
                                      InitializationStatusName(status)));
        std::erase(_available, service);
    }
    // Any status ends the wait, Warning included. A Warning neither adds the service to the
    // available list nor removes it, and alone it lets the manager complete with Success.
    std::erase(_initializing, service);
    if (_initializing.empty() && !_isInitialized)
        Complete(_anyFailed ? InitializationStatus::Failed : InitializationStatus::Success);
}

void ServicesInitializer::Complete(InitializationStatus status) {
    // Runs while the manager still counts as uninitialized; subscribers are told only after the
    // flag is set.
    BeforeInitializationCallback(status);
    _isInitialized = true;
    _onInitialized.Invoke(status);
    AfterInitializationCallback(status);
}

}  // namespace OrvixSDK
