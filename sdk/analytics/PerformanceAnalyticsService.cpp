/*
 * Measures frame rate and resident memory one frame at a time and writes the totals into event
 * properties on request. A PerformanceObserver component on a host object calls Tick from its
 * Update; Tick fills the counters, and AddPerformanceDataToEventProperties reports and clears
 * them, so the frame figures cover the time since the previous report. The two remote switches
 * gate measuring as well as reporting.
 */
#include "sdk/analytics/PerformanceAnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "sdk/analytics/AnalyticsConstants.h"

namespace OrvixSDK::Module::Analytics {

// The flags and buckets read _settings, which works because it is declared first. One extra bucket
// counts rates above the highest bound.
PerformanceAnalyticsService::PerformanceAnalyticsService(PerformanceAnalyticsSettings settings)
    : _settings(std::move(settings)),
      _fpsOn(_settings.FPSAnalyticsOn),
      _ramOn(_settings.RAMAnalyticsOn),
      _buckets(_settings.FPSBuckets.size() + 1, 0) {}

void PerformanceAnalyticsService::StartObservation(Engine::GameObject& host) {
    if (IsObserving()) return;
    auto* observer = host.AddComponent<PerformanceObserver>();
    // The weak pointer keeps the component from prolonging the service's life. The service must be
    // owned by a shared_ptr, or the observer gets an empty pointer and feeds nothing.
    observer->SetService(weak_from_this());
    _observer = observer;
}

void PerformanceAnalyticsService::StopObservation() {
    if (Engine::Component* observer = _observer.Get()) Engine::World::Current().Destroy(observer);
    _observer = nullptr;
}

void PerformanceAnalyticsService::Tick(float dt) {
    // Written this way round to reject NaN as well as zero and negatives, before the division
    // below.
    if (!(dt > 0)) return;
    if (_fpsOn) {
        ++_frames;
        if (1.0f / dt < static_cast<float>(_settings.FPSDropThreshold)) ++_drops;
        ++_windowFrames;
        _windowTime += dt;
        if (_windowTime >= 1.0) {
            // One count per second of frames: the bucket of that second's rate.
            const double fps = _windowFrames / _windowTime;
            // Takes the first bound not below the rate, so bounds must ascend. With bounds 30 and
            // 60, a rate of 45 goes to index 1 and 75 to index 2.
            auto it = std::find_if(_settings.FPSBuckets.begin(), _settings.FPSBuckets.end(),
                                   [&](int bound) { return fps <= bound; });
            ++_buckets[static_cast<size_t>(it - _settings.FPSBuckets.begin())];
            _windowFrames = 0;
            _windowTime = 0;
        }
    }
    if (_ramOn) {
        _sinceRamSample += dt;
        if (!_ramSampled || _sinceRamSample >= _settings.RAMCheckFrequency) {
            _ramSampled = true;
            _sinceRamSample = 0;
            const int mb = _ramSource ? _ramSource() : ReadResidentMemoryMb();
            // Integer division rounds down: 357 becomes 300. A failed reading keeps the previous
            // value.
            if (mb >= 0) _ramUsage = mb / 100 * 100;
        }
    }
}

void PerformanceAnalyticsService::AddPerformanceDataToEventProperties(AnalyticsProperties& p) {
    namespace P = PerformanceAnalyticsConstants;
    if (_fpsOn) {
        p.Set(P::FramesCount, _frames);
        if (_labels.size() != _buckets.size()) {
            _labels.clear();
            for (size_t i = 0; i < _buckets.size(); ++i)
                _labels.push_back(i < _settings.FPSBuckets.size() ? std::to_string(_settings.FPSBuckets[i])
                                                                  : fmt::format(">{}", _settings.FPSBuckets.back()));
        }
        // An event still holding the last map (one waiting in a cache) keeps it unchanged.
        if (!_ranges || _ranges.use_count() != 1) _ranges = std::make_shared<AnalyticsProperties>();
        _ranges->Clear();
        for (size_t i = 0; i < _buckets.size(); ++i) _ranges->Set(_labels[i], _buckets[i]);
        p.Set(P::FpsRangeCounters, AnalyticsValue(std::shared_ptr<const AnalyticsProperties>(_ranges)));
        p.Set(P::FpsDropCount, _drops);
        p.Set(P::FpsDropThreshold, _settings.FPSDropThreshold);
    }
    if (_ramOn && _ramUsage >= 0) p.Set(P::RamUsage, _ramUsage);
    // Cleared even when a part is switched off; the unfinished window goes too, but the memory
    // sample stays.
    std::fill(_buckets.begin(), _buckets.end(), 0);
    _frames = 0;
    _drops = 0;
    _windowFrames = 0;
    _windowTime = 0;
}

int PerformanceAnalyticsService::ReadResidentMemoryMb() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return -1;
    buffer[n] = '\0';
    char* end = nullptr;
    std::strtol(buffer, &end, 10);  // total program size
    if (end == buffer) return -1;
    char* start = end;
    const long resident = std::strtol(start, &end, 10);
    if (end == start) return -1;
    // The second field counts pages: 51200 pages of 4096 bytes give 200.
    return static_cast<int>(resident * sysconf(_SC_PAGESIZE) / (1024 * 1024));
}

void PerformanceObserver::Update() {
    if (auto service = _service.lock()) service->Tick(Engine::Time::UnscaledDeltaTime());
}

}  // namespace OrvixSDK::Module::Analytics
