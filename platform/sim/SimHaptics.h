#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/World.h"
#include "platform/services/IHaptics.h"

namespace Platform {

// Simulated vibration and haptics, one per world. Every call is recorded in order; a trace line
// "vibration" with the length is written for each vibration.
//
// The record keeps the first kMaxRecordedCalls calls (room for them is taken once, up front) and
// only counts the rest, so a toy that buzzes on every physics step costs no allocation.
class SimHaptics final : public Engine::WorldModule, public IHaptics {
public:
    enum class CallKind : int32_t { Initialize, Vibrate, ImpactFeedback };
    struct Call {
        CallKind Kind = CallKind::Initialize;
        int64_t Milliseconds = 0;                                // Vibrate
        ImpactFeedbackStyle Style = ImpactFeedbackStyle::Light;  // ImpactFeedback
    };
    static constexpr size_t kMaxRecordedCalls = 1024;

    explicit SimHaptics(Engine::World& world);

    // ---- the service
    void Initialize() override;
    void Vibrate(int64_t milliseconds) override;
    void ImpactFeedback(ImpactFeedbackStyle style) override;

    // ---- outbox
    bool IsInitialized() const { return _initialized; }
    // The recorded calls, in order.
    const std::vector<Call>& Calls() const { return _calls; }
    // Every call received, recorded or not.
    int64_t TotalCalls() const { return _totalCalls; }
    int64_t VibrationCount() const { return _vibrations; }
    int64_t ImpactCount() const { return _impacts; }
    void ClearCalls() { _calls.clear(); }

private:
    void Record(const Call& call);

    bool _initialized = false;
    std::vector<Call> _calls;
    int64_t _totalCalls = 0;
    int64_t _vibrations = 0;
    int64_t _impacts = 0;
};

}  // namespace Platform
