// Whole sessions with the six analytics adapters over their simulated SDKs, read from the trace:
// which service receives which event, when, and in which form.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "platform/sim/Knobs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using TestSupport::TraceLines;

// Runs whole sessions and checks what each analytics service was handed, using the trace as the
// only evidence. Most tests take the autoplay options built here, add knobs or a frame hook, and
// move them into Content::RunSession; the privacy test builds its own, because these options
// accept the privacy choice in advance. The trace object has to exist before the run, since it
// collects the lines while the session plays. Events appear as "analytics" lines, other SDK calls
// as "analytics_call" and late deliveries as "analytics_delivered", and the tests compare their
// counts and positions.
Content::SessionOptions Autoplay(const TestSupport::TempDir& data, int levels) {
    Content::SessionOptions o;
    o.dataDir = data.Path();
    o.seed = 1;  // the built-in player wins every level of this run
    o.autoplay = true;
    o.autoplayLevels = levels;
    o.maxFrames = 60 * 60 * 10;
    o.knobs.push_back("privacy.pre_accepted=true");
    return o;
}

// Names come back in trace order with repeats kept, so the same list serves both for counting and
// for checking that a service got nothing.
std::vector<std::string> Events(const TraceLines& trace, const std::string& service) {
    std::vector<std::string> out;
    for (const auto& l : trace.All({{"kind", "analytics"}, {"service", service}}))
        out.push_back(l["event"].get<std::string>());
    return out;
}

int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

TEST(AnalyticsScenario, FiveLevelsReachEachServiceTheWayItExpectsThem) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    Content::RunSession(Autoplay(data, 5));
    ASSERT_EQ(trace.All({{"kind", "level"}, {"event", "won"}}).size(), 5u);

    // AppsFlyer: the milestone on level 5 only, the every-level event from the adapter and the
    // level's own one with the coins.
    const auto af = Events(trace, "AppsFlyer");
    EXPECT_EQ(Count(af, "af_level_achieved5"), 1);
    for (int level : {1, 2, 3, 4}) EXPECT_EQ(Count(af, "af_level_achieved" + std::to_string(level)), 0);
    // Two senders for each of five levels give 10. Only the level's own event carries af_score,
    // which is why the count further down is 5.
    EXPECT_EQ(Count(af, "af_level_achieved"), 10);
    int withScore = 0;
    for (const auto& l : trace.All({{"kind", "analytics"}, {"service", "AppsFlyer"}, {"event", "af_level_achieved"}})) {
        // This has to stop the test before the next line: reading an absent key of a const JSON
        // object with [] is undefined in nlohmann.
        ASSERT_TRUE(l["parameters"].contains("af_level"));
        EXPECT_TRUE(l["parameters"]["af_level"].is_string()) << "AppsFlyer takes a map of strings";
        withScore += l["parameters"].contains("af_score");
    }
    EXPECT_EQ(withScore, 5);

    // Firebase: the milestone and nothing else of the levels.
    const auto fbs = Events(trace, "Firebase");
    EXPECT_EQ(Count(fbs, "af_level_achieved5"), 1);
    EXPECT_EQ(Count(fbs, "game_complete_level"), 0);

    // AppMetrica: its level events, each pushed out at once.
    const auto am = Events(trace, "AppMetrica");
    // One start a level started (the built-in player may start the next level before it stops).
    EXPECT_EQ(Count(am, "game_start_level"), static_cast<int>(trace.All({{"kind", "level"}, {"event", "started"}}).size()));
    EXPECT_EQ(Count(am, "game_complete_level"), 5);
    int lastLevelEvent = -1;
    // Steps from match to match, restarting one line further each time so the same line is not
    // found again. The loop ends at -1 and leaves the index of the last event.
    for (int i = trace.Find({{"kind", "analytics"}, {"service", "AppMetrica"}}); i >= 0;
         i = trace.Find({{"kind", "analytics"}, {"service", "AppMetrica"}}, i + 1))
        lastLevelEvent = i;
    ASSERT_GE(lastLevelEvent, 0);
    // A flush after the last event means nothing is left in the buffer at the end. With no such
    // call the search gives -1 and the comparison fails.
    EXPECT_GT(trace.Find({{"kind", "analytics_call"}, {"service", "AppMetrica"}, {"call", "SendEventsBuffer"}},
                         lastLevelEvent),
              lastLevelEvent);

    // WispAnalytics: the full game events with their JSON form, and the start-up reports.
    const auto wisp = trace.All({{"kind", "analytics"}, {"service", "WispAnalytics"}, {"event", "game_complete_level"}});
    ASSERT_EQ(wisp.size(), 5u);
    for (size_t i = 0; i < wisp.size(); ++i) {
        // Checks order as well as content: entry 0 has to be level 1 and entry 4 level 5.
        EXPECT_EQ(wisp[i]["parameters"]["level_number"], static_cast<int>(i) + 1);
        EXPECT_TRUE(wisp[i]["parameters"].contains("player_level"));
    }
    const auto wispAll = Events(trace, "WispAnalytics");
    for (const char* e : {"application_start", "ox_sdk_init", "sdk_appsflyer_id", "sdk_fbs_app_instance_id"})
        EXPECT_EQ(Count(wispAll, e), 1) << e;

    // GameAnalytics and Facebook start, but are handed nothing.
    EXPECT_TRUE(Events(trace, "GameAnalytics").empty());
    EXPECT_TRUE(Events(trace, "Facebook").empty());
    // Start-up is traced as a call and not as an event, so a service can be started while its
    // event list stays empty.
    EXPECT_GE(trace.Find({{"kind", "analytics_call"}, {"service", "GameAnalytics"}, {"call", "Initialize"}}), 0);
    EXPECT_GE(trace.Find({{"kind", "analytics_call"}, {"service", "Facebook"}, {"call", "ActivateApp"}}), 0);
}

TEST(AnalyticsScenario, NothingReachesAServiceBeforeThePrivacyChoice) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    Content::SessionOptions o;
    o.dataDir = data.Path();
    o.seed = 3;
    o.maxFrames = 60 * 30;
    // The popup stays open for 3 s before the tap, which gives an early event time to show itself.
    o.script = nlohmann::json::parse(R"([{"wait": 3.0}, {"tap": "PrivacyPolicy/SafeArea/Window/Popup/AcceptButton"},
                                          {"wait": 3.0}, {"quit": true}])")
                   .get<std::vector<nlohmann::json>>();
    Content::RunSession(std::move(o));
    const int shown = trace.Find({{"kind", "privacy"}, {"event", "shown"}});
    const int accepted = trace.Find({{"kind", "privacy"}, {"event", "accepted"}});
    ASSERT_GE(shown, 0);
    ASSERT_GT(accepted, shown);
    // The search names no service, so it finds the earliest event of them all; if that one comes
    // after the acceptance, the rest do too.
    const int firstEvent = trace.Find({{"kind", "analytics"}});
    const int initSdk = trace.Find({{"kind", "analytics_call"}, {"service", "AppsFlyer"}});
    ASSERT_GE(firstEvent, 0) << "the services receive events once the choice is made";
    EXPECT_GT(firstEvent, accepted);
    EXPECT_GT(initSdk, accepted) << "AppsFlyer waits for the privacy acceptance";
}

TEST(AnalyticsScenario, ARemoteFilterBlocksAnEventForOneServiceOnly) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    // Five levels are needed, because the event to be blocked is sent only on level 5.
    auto o = Autoplay(data, 5);
    // The filter is JSON inside a JSON string. The raw literal keeps the backslashes, so the
    // remote value itself reads {"BlockedEvents":["af_level_achieved5"]}.
    o.knobs.push_back(R"(remote.values={"FBSEventsFilter": "{\"BlockedEvents\":[\"af_level_achieved5\"]}"})");
    Content::RunSession(std::move(o));
    EXPECT_EQ(Count(Events(trace, "Firebase"), "af_level_achieved5"), 0);
    // The control: AppsFlyer still gets the event, so its absence at Firebase comes from the
    // filter and not from a level that was never won.
    EXPECT_EQ(Count(Events(trace, "AppsFlyer"), "af_level_achieved5"), 1);
}

TEST(AnalyticsScenario, NetworkOffThenOnDeliversTheQueuedEventsOnceAndInOrder) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    auto o = Autoplay(data, 4);
    // The hook captures this counter by reference, so it has to outlive the session.
    int frame = 0;
    o.onFrame = [&frame] {
        ++frame;
        // At 60 frames a second the network is off from 5 s to 40 s. The four levels have to last
        // beyond frame 2400, or the queue would have no chance to empty.
        if (frame == 300) Platform::Knobs::Set("network", false);
        if (frame == 2400) Platform::Knobs::Set("network", true);
    };
    Content::RunSession(std::move(o));
    for (const char* service : {"WispAnalytics", "AppMetrica"}) {
        const auto queued = trace.All({{"kind", "analytics"}, {"service", service}, {"queued", true}});
        const auto delivered = trace.All({{"kind", "analytics_delivered"}, {"service", service}});
        // Without this check two empty lists would match each other and the test would pass
        // without having tested anything.
        ASSERT_FALSE(queued.empty()) << service << ": events were sent while offline";
        // Equal sizes are asserted first because the loop below uses one index for both lists.
        ASSERT_EQ(delivered.size(), queued.size()) << service;
        // A set drops repeats, so numbers such as 4, 5, 5 would leave two entries for three
        // deliveries and fail the size check after the loop.
        std::set<int64_t> seqs;
        for (size_t i = 0; i < delivered.size(); ++i) {
            EXPECT_EQ(delivered[i]["event"], queued[i]["event"]) << service << " in order";
            seqs.insert(delivered[i]["seq"].get<int64_t>());
            if (i > 0) {
                EXPECT_LT(delivered[i - 1]["seq"], delivered[i]["seq"]);
            }
        }
        EXPECT_EQ(seqs.size(), delivered.size()) << service << ": each once";
    }
}

TEST(AnalyticsScenario, AConversionAndAnInstallLinkAreReportedOnceAcrossLaunches) {
    TestSupport::TempDir data;
    TestSupport::LogCapture quiet;
    TraceLines trace;
    // Both launches share the data directory and the trace: the second starts from what the first
    // stored, and the counts below cover the two together.
    for (int launch = 0; launch < 2; ++launch) {
        auto o = Autoplay(data, 1);
        // The simulated conversion answers on both launches, marked as a first launch only on the
        // first, so a second report would be traced if the SDK made one.
        o.knobs.push_back(R"(analytics.appsflyer.conversion={"media_source": "tiktok", "is_first_launch": )" +
                          std::string(launch == 0 ? "true" : "false") + "}");
        o.knobs.push_back(R"(analytics.appsflyer.deeplink={"deep_link_value": "toy_7", "click_event": {"campaign": "spring"}})");
        o.knobs.push_back("analytics.appsflyer.deeplink_deferred=true");
        Content::RunSession(std::move(o));
    }
    // Shows that both launches completed the SDK's start-up; otherwise a single report could just
    // mean that the second launch never got that far.
    ASSERT_EQ(trace.All({{"kind", "boot"}, {"step", "sdk_ready"}}).size(), 2u);
    const auto conversions = trace.All({{"kind", "analytics"}, {"service", "WispAnalytics"}, {"event", "conversion_info"}});
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0]["parameters"]["_service"], "AppsFlyer");
    const auto links =
        trace.All({{"kind", "analytics"}, {"service", "WispAnalytics"}, {"event", "appsflyer_deeplink_received"}});
    ASSERT_EQ(links.size(), 1u);
    // The knob nests the campaign under click_event, while the reported event carries it directly
    // among its parameters.
    EXPECT_EQ(links[0]["parameters"]["campaign"], "spring");
    EXPECT_EQ(links[0]["parameters"]["deep_link_type"], "Install");
    EXPECT_EQ(trace.All({{"kind", "analytics"}, {"service", "AppMetrica"}, {"event", "appsflyer_deeplink_received"}}).size(),
              1u);
}

}  // namespace
