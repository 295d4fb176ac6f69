#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Platform {

// Blocks the main thread on purpose, for tests and engineers: the knob "anr.stall_seconds"
// (set on the command line, by a script or a test) stalls the next frame's Update for that long,
// once per setting; Request does the same from code (GenerateTestAnr).
class MainThreadStall final : public Engine::Component {
public:
    static constexpr const char* kKnob = "anr.stall_seconds";
    static void Request(double seconds);
    // Sleeps the calling thread (the main thread) for that long.
    static void StallNow(double seconds);
    // Declares "anr.stall_seconds" in the knob registry.
    static void DeclareKnobs();

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Subscription _knob;
};

}  // namespace Platform
