#include "sdk/core/Initializable.h"

#include <algorithm>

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
    _isInitialized = true;
    _onInitialized.Invoke(this, status);
    OnInitialized();
}

Engine::Routine ServicesInitializer::Initialize(std::nullptr_t, bool isTrackingEnabled) {
    (void)isTrackingEnabled;
    BeforeInitializationCallback(InitializationStatus::None);
    _isInitialized = true;
    _onInitialized.Invoke(InitializationStatus::None);
    co_return;
}

Engine::Routine ServicesInitializer::Initialize(std::vector<IInitializable*> services,
                                                bool isTrackingEnabled) {
    std::vector<IInitializable*> batch;
    for (IInitializable* s : services) {
        if (!s || std::find(_initializing.begin(), _initializing.end(), s) != _initializing.end()) continue;
        if (std::find(batch.begin(), batch.end(), s) != batch.end()) continue;
        batch.push_back(s);
        _initializing.push_back(s);
    }
    std::stable_sort(batch.begin(), batch.end(), [](IInitializable* a, IInitializable* b) {
        if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
        return a->ServiceTypeName() < b->ServiceTypeName();
    });
    for (size_t i = 0; i < batch.size(); ++i) {
        IInitializable* s = batch[i];
        _subscriptions.push_back(s->OnServiceInitialized().Subscribe(
            [this](IInitializable* who, InitializationStatus status) { OnServiceReported(who, status); }));
        s->Initialize(isTrackingEnabled);
        co_await Engine::NextFrame{};
    }
}

void ServicesInitializer::OnServiceReported(IInitializable* service, InitializationStatus status) {
    auto pending = std::find(_initializing.begin(), _initializing.end(), service);
    if (pending == _initializing.end()) return;  // reported twice: the first report counts
    if (status == InitializationStatus::Success) {
        if (std::find(_available.begin(), _available.end(), service) == _available.end()) {
            _available.push_back(service);
            AvailableServicesOnCollectionChanged(service);
        }
    } else if (status == InitializationStatus::Failed) {
        _anyFailed = true;
        SdkLog().LogError(fmt::format("Service {} initialized with status {}", service->ServiceTypeName(),
                                      InitializationStatusName(status)));
        std::erase(_available, service);
    }
    _initializing.erase(pending);
    if (_initializing.empty() && !_isInitialized)
        Complete(_anyFailed ? InitializationStatus::Failed : InitializationStatus::Success);
}

void ServicesInitializer::Complete(InitializationStatus status) {
    BeforeInitializationCallback(status);
    _isInitialized = true;
    _onInitialized.Invoke(status);
    AfterInitializationCallback(status);
}

}  // namespace OrvixSDK
