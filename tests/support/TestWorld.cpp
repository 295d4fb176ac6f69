/*
 * Drives a simulated world by hand. Pointer calls queue events in Engine::InputFeed and Step runs
 * the frame that follows, so the gestures are sequences of the two. LogCapture swaps the engine's
 * log sink for its own and puts the old one back, so nested captures must end in reverse order.
 */
#include "support/TestWorld.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/Settings.h"
#include "support/ContentPath.h"

namespace TestSupport {

LogCapture::LogCapture() {
    // SetSink returns the sink it replaces, kept for the destructor; lines caught meanwhile are
    // not passed on to it.
    _previous = Engine::Debug::SetSink([this](Engine::LogType t, std::string_view s) {
        _lines.push_back({t, std::string(s)});
    });
}

LogCapture::~LogCapture() {
    Engine::Debug::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : _lines) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TestWorld::TestWorld(uint32_t seed) {
    Engine::Random::InitState(seed);
    // Tests set the wall clock in UTC and expect the same local time on every machine; the
    // world's teardown puts the machine's zone back.
    Engine::Clock::SetTimeZone("UTC");
}

Engine::MemoryPrefsStore* TestWorld::UseMemoryPrefs() {
    auto owned = std::make_unique<Engine::MemoryPrefsStore>();
    // Taken before the move, which leaves `owned` null; PlayerPrefs owns the store, so the caller
    // must not delete it.
    Engine::MemoryPrefsStore* store = owned.get();
    Engine::PlayerPrefs::SetBackend(std::move(owned));
    return store;
}

bool TestWorld::StartSdk() {
    LogCapture quiet;  // the start-up's info lines are not what these tests look at
    OrvixSDK::SettingsAssets::SetRootDirectory(ContentAssetsDirectory() + "/sdk");
    // These tests are about what follows the first launch's privacy popup.
    Platform::Knobs::Set("privacy.pre_accepted", true);
    OrvixSDK::ConfigureModules();
    OrvixSDK::Orvix::Initialize();
    for (int i = 0; i < 3600 && !OrvixSDK::Orvix::IsInitialized(); ++i) Step(kFrame);
    return OrvixSDK::Orvix::IsInitialized();
}

void TestWorld::RunFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Step(dt);
}

void TestWorld::RunSeconds(double seconds, float dt) {
    // A part frame counts as a whole one: 0.02 s at 1/60 is 1.2, so 2 frames run. Subtracting 1e-6
    // stops a tiny rounding excess over a whole number from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    RunFrames(frames, dt);
}

void TestWorld::PointerDown(Engine::Vector2 p) {
    Engine::InputFeed::PointerDown(p);
}
void TestWorld::PointerMove(Engine::Vector2 p) {
    Engine::InputFeed::PointerMove(p);
}
void TestWorld::PointerUp(Engine::Vector2 p) {
    Engine::InputFeed::PointerUp(p);
}

void TestWorld::Tap(Engine::Vector2 p) {
    PointerMove(p);
    PointerDown(p);
    // Without this frame, press and release would both be queued for the same one.
    Step(kFrame);
    PointerUp(p);
    Step(kFrame);
}

void TestWorld::Hold(Engine::Vector2 p, double seconds) {
    PointerMove(p);
    PointerDown(p);
    Step(kFrame);
    // The press frame is part of the time: 0.5 s is 1 + 29 frames before the release.
    RunSeconds(std::max(0.0, seconds - kFrame));
    PointerUp(p);
    Step(kFrame);
}

void TestWorld::Flick(Engine::Vector2 from, Engine::Vector2 to, double seconds) {
    PointerMove(from);
    PointerDown(from);
    Step(kFrame);
    // At least one step, so the division below is never by zero. For 0.1 s there are 6 steps, with
    // t going from 1/6 to exactly 1, so the pointer arrives before it is released.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kFrame - 1e-6)));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(from + (to - from) * t);
        Step(kFrame);
    }
    PointerUp(to);
    Step(kFrame);
}

}  // namespace TestSupport
