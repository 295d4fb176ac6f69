#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/AnalyticsTypes.h"

namespace OrvixSDK::Module::Analytics {

// Frame rate and memory measured while observed, added to the properties of events.
class IPerformanceAnalyticsService {
public:
    virtual ~IPerformanceAnalyticsService() = default;
    // Samples every frame on a component of the host object until stopped.
    virtual void StartObservation(Engine::GameObject& host) = 0;
    virtual void StopObservation() = 0;
    virtual bool IsObserving() const = 0;
    // The remote switches of the two parts.
    virtual void SetFpsAnalyticsEnabled(bool enabled) = 0;
    virtual void SetRamAnalyticsEnabled(bool enabled) = 0;
    // Adds "frames_count", "fps_range_counters", "fps_drop_count", "fps_drop_threshold" and
    // "ram_usage" (for the enabled parts) and resets the frame counters.
    virtual void AddPerformanceDataToEventProperties(AnalyticsProperties& properties) = 0;
};

// Frames per second counted into buckets, frames below the drop threshold, and the process's
// resident memory. One frame costs a few additions and allocates nothing.
class PerformanceAnalyticsService final : public IPerformanceAnalyticsService,
                                          public std::enable_shared_from_this<PerformanceAnalyticsService> {
public:
    using Interfaces = TypeList<IPerformanceAnalyticsService>;
    using RamSource = std::function<int()>;  // megabytes, negative when unknown

    explicit PerformanceAnalyticsService(PerformanceAnalyticsSettings settings = {});

    void StartObservation(Engine::GameObject& host) override;
    void StopObservation() override;
    bool IsObserving() const override { return _observer.Get() != nullptr; }
    void SetFpsAnalyticsEnabled(bool enabled) override { _fpsOn = enabled; }
    void SetRamAnalyticsEnabled(bool enabled) override { _ramOn = enabled; }
    void AddPerformanceDataToEventProperties(AnalyticsProperties& properties) override;

    // One frame of unscaled duration dt (the observer calls it from its Update).
    void Tick(float dt);
    // Replaces the memory reading (simulation and tests); empty restores /proc/self/statm.
    void SetRamSource(RamSource source) { _ramSource = std::move(source); }

    const PerformanceAnalyticsSettings& Settings() const { return _settings; }
    // Per bucket, in the order of the bounds; the last counts seconds above the highest bound.
    const std::vector<int64_t>& BucketCounters() const { return _buckets; }
    int64_t FramesCount() const { return _frames; }
    int64_t DropCount() const { return _drops; }
    // The last sample rounded down to hundreds of megabytes; -1 before the first.
    int RamUsage() const { return _ramUsage; }

    // Resident memory of this process in megabytes, read without allocating; -1 when unknown.
    static int ReadResidentMemoryMb();

private:
    PerformanceAnalyticsSettings _settings;
    bool _fpsOn, _ramOn;
    std::vector<int64_t> _buckets;
    // The bucket counters' map handed to events: refilled in place when no event holds it any
    // more, so the steady state allocates nothing.
    std::shared_ptr<AnalyticsProperties> _ranges;
    std::vector<std::string> _labels;
    int64_t _frames = 0, _drops = 0;
    int _windowFrames = 0;
    double _windowTime = 0, _sinceRamSample = 0;
    int _ramUsage = -1;
    bool _ramSampled = false;
    RamSource _ramSource;
    Engine::Ref<Engine::Component> _observer;
};

// Feeds one frame's unscaled duration to the service while it lives.
class PerformanceObserver final : public Engine::Component {
public:
    void SetService(std::weak_ptr<PerformanceAnalyticsService> service) { _service = std::move(service); }

protected:
    void Update() override;

private:
    std::weak_ptr<PerformanceAnalyticsService> _service;
};

}  // namespace OrvixSDK::Module::Analytics
