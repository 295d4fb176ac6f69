/*
 * Times a start-up on the engine's real-time clock and hands the figures to subscribers.
 * InitStarted sets the zero point for later readings, so it has to run first. A start time read
 * from CurrentTime goes back into SetModuleInitTime or SetModuleUnitInitTime, which file the
 * difference under the module. InitCompleted then stores the total and raises the event with
 * everything gathered so far.
 */
#include "sdk/core/InitObserver.h"

#include <memory>

#include <fmt/core.h>

#include "platform/engine/Time.h"
#include "sdk/core/Logger.h"

namespace OrvixSDK {

float ModuleInfo::UserDependentTime() const {
    float sum = 0;
    for (auto& r : Records)
        if (r.IsUserDependent) sum += r.Time;
    return sum;
}

float InitObserver::CurrentTime() const {
    // Subtracts in double and narrows only the difference, so a long-running clock costs no
    // precision.
    return static_cast<float>(Engine::Time::RealtimeSinceStartup() - _start);
}

float InitObserver::InitStarted() {
    _start = Engine::Time::RealtimeSinceStartup();
    _info.timeSinceStartup = static_cast<float>(_start);
    SdkLog().LogInfo("Start OrvixSDK initialization");
    return 0;
}

float InitObserver::InitCompleted() {
    _info.initTime = CurrentTime();
    SdkLog().LogInfo(fmt::format("OrvixSDK initialization time {:.3f}", _info.initTime));
    _onInitDataReady.Invoke(_info);
    return _info.initTime;
}

// Creates the entry on first use, so units can be recorded before the module's total is.
ModuleInfo& InitObserver::Module(ModuleType type) {
    ModuleInfo& m = _info.moduleInfos[type];
    if (m.Name.empty()) m.Name = std::string(ModuleTypeName(type));
    return m;
}

float InitObserver::SetModuleInitTime(ModuleType type, float startTime) {
    const float now = CurrentTime();
    // Both times count from InitStarted: a start of 1.5 read at 2.25 gives 0.75.
    const float duration = now - startTime;
    Module(type).InitTime = duration;
    SdkLog().LogInfo(
        fmt::format("{} Initialization time: (+{:.3f}) {:.3f}", ModuleTypeName(type), duration, now));
    return duration;
}

float InitObserver::SetModuleUnitInitTime(ModuleType type, const std::string& name, float startTime,
                                          bool isUserDependent) {
    const float now = CurrentTime();
    const float duration = now - startTime;
    Module(type).Records.push_back({isUserDependent, name, duration});
    SdkLog().LogInfo(
        fmt::format("{} time in {} (+{:.3f}) {:.3f}", name, ModuleTypeName(type), duration, now));
    return duration;
}

void InitObserver::SubscribeToInitializer(IInitializable& service, ModuleType type,
                                          const std::string& serviceName) {
    // Both handlers share this value. It holds the subscription time until the start event
    // overwrites it, so a service that raises no start event is measured from here.
    auto start = std::make_shared<float>(CurrentTime());
    _subscriptions.push_back(service.OnServiceInitializationStart().Subscribe(
        [this, start](IInitializable*) { *start = CurrentTime(); }));
    _subscriptions.push_back(service.OnServiceInitialized().Subscribe(
        [this, start, type, serviceName](IInitializable*, InitializationStatus) {
            SetModuleUnitInitTime(type, serviceName, *start);
        }));
}

}  // namespace OrvixSDK
