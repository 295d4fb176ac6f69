/*
 * Holds one pending stall length and serves it in Update. Awake feeds it from the knob, code feeds
 * it through Request, and Update empties it and sleeps on the main thread.
 */
#include "platform/health/MainThreadStall.h"

#include <chrono>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/sim/Knobs.h"

namespace Platform {
namespace {
Engine::Static<double> s_pendingSeconds{0.0};  // main thread only
constexpr double kLongestStall = 600.0;        // a typo in a knob does not hang a run for days
}  // namespace

void MainThreadStall::DeclareKnobs() {
    Knobs::Declare({.name = kKnob,
                    .kind = KnobKind::Number,
                    .min = 0,
                    .max = kLongestStall,
                    .choices = {},
                    .help = "blocks the main thread once for this many seconds, to try the ANR watchdog"});
}

void MainThreadStall::Request(double seconds) {
    // A later request replaces a pending one instead of adding to it; zero or less leaves it as it
    // is.
    if (seconds > 0) s_pendingSeconds = seconds < kLongestStall ? seconds : kLongestStall;
}

void MainThreadStall::StallNow(double seconds) {
    if (seconds <= 0) return;
    if (seconds > kLongestStall) seconds = kLongestStall;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void MainThreadStall::Awake() {
    auto fromKnob = [] {
        const double seconds = Knobs::GetOr<double>(kKnob, 0.0);
        if (seconds > 0) Request(seconds);
    };
    // Reads the knob once by hand, since a value set before Awake raises no change that the
    // subscription could see.
    fromKnob();
    _knob = Knobs::Changed().Subscribe([fromKnob](const std::string& name) {
        if (name == kKnob) fromKnob();
    });
}

void MainThreadStall::Update() {
    const double seconds = s_pendingSeconds.Get();
    if (seconds <= 0) return;
    // Cleared before the sleep, so one request stalls one frame.
    s_pendingSeconds = 0.0;
    Engine::Debug::LogWarning("Stalling the main thread for " + std::to_string(seconds) + " s on purpose");
    StallNow(seconds);
}

}  // namespace Platform
