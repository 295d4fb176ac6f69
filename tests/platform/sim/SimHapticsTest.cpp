/*
 * Feeds calls to the simulated haptics module and reads them back. The first test goes through the
 * platform-wide interface and checks both the world's own module and the JSON trace lines; the
 * second floods the module to show that its record is capped while its total goes on counting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/sim/SimHaptics.h"
#include "support/TestWorld.h"

using Platform::SimHaptics;

TEST(SimHaptics, RecordsCallsInOrderAndTracesEachVibration) {
    TestSupport::TestWorld world;
    std::vector<nlohmann::json> lines;
    Engine::Trace::SetSink([&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    Platform::IHaptics& haptics = Platform::CurrentHaptics();
    haptics.Initialize();
    haptics.Vibrate(25);
    haptics.ImpactFeedback(Platform::ImpactFeedbackStyle::Heavy);
    haptics.Vibrate(0);
    // The sink writes to a local vector, so it is taken away before that vector goes out of scope.
    Engine::Trace::SetSink({});

    auto& sim = world.Module<SimHaptics>();
    ASSERT_EQ(sim.Calls().size(), 4u);
    EXPECT_EQ(sim.Calls()[0].Kind, SimHaptics::CallKind::Initialize);
    EXPECT_EQ(sim.Calls()[1].Milliseconds, 25);
    EXPECT_EQ(sim.Calls()[2].Style, Platform::ImpactFeedbackStyle::Heavy);
    EXPECT_EQ(sim.Calls()[3].Kind, SimHaptics::CallKind::Vibrate);
    EXPECT_EQ(sim.VibrationCount(), 2);
    EXPECT_EQ(sim.ImpactCount(), 1);
    // Four calls leave two lines: only Vibrate is traced, a zero duration included.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "vibration");
    EXPECT_EQ(lines[0]["ms"], 25);
    EXPECT_EQ(lines[1]["ms"], 0);
}

TEST(SimHaptics, KeepsCountingPastTheRecordWithoutGrowingIt) {
    TestSupport::TestWorld world;
    auto& sim = world.Module<SimHaptics>();
    const size_t n = SimHaptics::kMaxRecordedCalls + 10;
    for (size_t i = 0; i < n; ++i) sim.ImpactFeedback(Platform::ImpactFeedbackStyle::Light);
    EXPECT_EQ(sim.Calls().size(), SimHaptics::kMaxRecordedCalls);
    EXPECT_EQ(sim.TotalCalls(), static_cast<int64_t>(n));
}
