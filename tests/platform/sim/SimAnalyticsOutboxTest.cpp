/*
 * Fills an analytics outbox with numbered events and calls and checks what its bounded stores
 * still hold. The number is part of each name and parameter text, so a record that is lost,
 * repeated or out of place shows itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimAnalytics.h"
#include "support/TestWorld.h"

using Platform::SimAnalyticsOutbox;

namespace {

// The rings keep the newest records and calls in order, before they are full, when they are
// just full and after they have wrapped.
TEST(SimAnalyticsOutbox, KeepsTheNewestRecordsAndCallsInOrder) {
    TestSupport::TestWorld world;
    // The three amounts stay below the record capacity, meet it exactly and go beyond it.
    for (const uint64_t events : {uint64_t{3}, uint64_t{SimAnalyticsOutbox::kCapacity}, uint64_t{300}}) {
        SCOPED_TRACE(events);
        SimAnalyticsOutbox outbox("test", "analytics.test.");
        for (uint64_t i = 1; i <= events; ++i) {
            outbox.Receive("event_" + std::to_string(i), [i](std::string& p) { p = "{\"n\":" + std::to_string(i) + "}"; });
            outbox.Call("call_" + std::to_string(i) + ";");
        }
        const std::vector<SimAnalyticsOutbox::Record> records = outbox.Records();
        const uint64_t kept = std::min<uint64_t>(events, SimAnalyticsOutbox::kCapacity);
        ASSERT_EQ(records.size(), kept);
        for (uint64_t k = 0; k < kept; ++k) {
            // Sequence numbers start at 1 and continue after old records drop out. With 3 events
            // the first kept is 3 - 3 + 1 = 1.
            const uint64_t seq = events - kept + 1 + k;
            EXPECT_EQ(records[k].Seq, seq);
            EXPECT_EQ(records[k].Event, "event_" + std::to_string(seq));
            EXPECT_EQ(records[k].Parameters, "{\"n\":" + std::to_string(seq) + "}");
            EXPECT_TRUE(records[k].Delivered);
        }
        std::vector<uint64_t> recent;
        outbox.ForEachRecent(2, [&](const SimAnalyticsOutbox::Record& r) { recent.push_back(r.Seq); });
        // This walk goes from the newest backwards, the opposite order to Records.
        EXPECT_EQ(recent, (std::vector<uint64_t>{events, events - 1}));
        const std::vector<std::string> calls = outbox.Calls();
        const uint64_t callsKept = std::min<uint64_t>(events, 64);
        ASSERT_EQ(calls.size(), callsKept);
        // Calls have a limit of their own, 64. After 300 calls the oldest one left is 300 - 64 + 1
        // = 237.
        EXPECT_EQ(calls.front(), "call_" + std::to_string(events - callsKept + 1) + ";");
        EXPECT_EQ(calls.back(), "call_" + std::to_string(events) + ";");
        EXPECT_TRUE(outbox.HasCall("call_" + std::to_string(events) + ";"));
        EXPECT_EQ(outbox.HasCall("call_1;"), events <= 64);
        // Counts everything received, including the records that have been overwritten since.
        EXPECT_EQ(outbox.ReceivedCount(), events);
    }
}

}  // namespace
