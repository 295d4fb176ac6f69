/*
 * Turns each haptics call into a counter step and an entry passed to Record, which keeps it while
 * there is room. Vibrations and impacts are accepted whether or not Initialize came first.
 */
#include "platform/sim/SimHaptics.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

namespace Platform {

IHaptics& CurrentHaptics() {
    return Engine::World::Current().Module<SimHaptics>();
}

SimHaptics::SimHaptics(Engine::World& world) {
    (void)world;
    _calls.reserve(kMaxRecordedCalls);
}

void SimHaptics::Initialize() {
    _initialized = true;
    Record({CallKind::Initialize, 0, ImpactFeedbackStyle::Light});
}

void SimHaptics::Vibrate(int64_t milliseconds) {
    ++_vibrations;
    Record({CallKind::Vibrate, milliseconds, ImpactFeedbackStyle::Light});
    if (Engine::Trace::Enabled()) Engine::Trace::Write("vibration", {{"ms", milliseconds}});
}

void SimHaptics::ImpactFeedback(ImpactFeedbackStyle style) {
    ++_impacts;
    Record({CallKind::ImpactFeedback, 0, style});
}

void SimHaptics::Record(const Call& call) {
    ++_totalCalls;
    // ClearCalls makes room for new entries here, while the counters keep their totals.
    if (_calls.size() < kMaxRecordedCalls) _calls.push_back(call);
}

}  // namespace Platform
