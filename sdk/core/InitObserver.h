#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "sdk/core/Initializable.h"
#include "sdk/core/ModuleType.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

// The SDK's start-up timing, reported once every module has started.

// One timed step of a module's start-up; user-dependent steps waited for the player.
struct TimeRecord {
    bool IsUserDependent = false;
    std::string Name;
    float Time = 0;
};

// One module's start-up: its name, total time and timed steps.
struct ModuleInfo {
    std::string Name;
    float InitTime = 0;
    std::vector<TimeRecord> Records;
    // Time spent waiting for the user (consent forms and the like).
    float UserDependentTime() const;
};

// The whole start-up: time since launch, the SDK's start-up time and each module's info.
class IOrvixInitInfo {
public:
    virtual ~IOrvixInitInfo() = default;
    virtual float TimeSinceStartup() const = 0;
    virtual float InitTime() const = 0;
    virtual const std::map<ModuleType, ModuleInfo>& ModuleInfos() const = 0;
};

// The start-up info as plain fields.
struct OrvixInitInfo final : IOrvixInitInfo {
    float timeSinceStartup = 0;
    float initTime = 0;
    std::map<ModuleType, ModuleInfo> moduleInfos;
    float TimeSinceStartup() const override { return timeSinceStartup; }
    float InitTime() const override { return initTime; }
    const std::map<ModuleType, ModuleInfo>& ModuleInfos() const override { return moduleInfos; }
};

// Collects the modules' timings and raises OnInitDataReady when the start-up is complete.
class IInitObserver {
public:
    virtual ~IInitObserver() = default;
    virtual SdkEvent<const IOrvixInitInfo&>& OnInitDataReady() = 0;
    // Seconds since InitStarted().
    virtual float CurrentTime() const = 0;
    virtual float InitStarted() = 0;
    virtual float InitCompleted() = 0;
    virtual float SetModuleUnitInitTime(ModuleType type, const std::string& name, float startTime,
                                        bool isUserDependent = false) = 0;
    virtual float SetModuleInitTime(ModuleType type, float startTime) = 0;
    // Measures one service from its start event to its initialized event as a unit of the module.
    virtual void SubscribeToInitializer(IInitializable& service, ModuleType type,
                                        const std::string& serviceName) = 0;
};

// Times are seconds of the engine's real-time clock, measured from InitStarted().
class InitObserver final : public IInitObserver {
public:
    SdkEvent<const IOrvixInitInfo&>& OnInitDataReady() override { return _onInitDataReady; }
    float CurrentTime() const override;
    float InitStarted() override;
    float InitCompleted() override;
    float SetModuleUnitInitTime(ModuleType type, const std::string& name, float startTime,
                                bool isUserDependent = false) override;
    float SetModuleInitTime(ModuleType type, float startTime) override;
    void SubscribeToInitializer(IInitializable& service, ModuleType type,
                                const std::string& serviceName) override;

    const OrvixInitInfo& Info() const { return _info; }

private:
    ModuleInfo& Module(ModuleType type);

    SdkEvent<const IOrvixInitInfo&> _onInitDataReady;
    double _start = 0;
    OrvixInitInfo _info;
    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace OrvixSDK
