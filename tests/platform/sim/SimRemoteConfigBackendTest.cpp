/*
 * Exercises the simulated remote config backend. A fetch answers through its callback after a
 * simulated latency, with an outcome set by knobs, and Activate then makes the values readable and
 * keeps them in the player prefs for a later world. Knobs and prefs are set before the backend is
 * first asked for. The last test calls the values file reader directly, without a world.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimRemoteConfigBackend.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using Platform::RemoteTaskEnd;
using Platform::SimRemoteConfigBackend;

TEST(SimRemoteConfigBackend, FetchOutcomesFollowTheKnobsAndTheNetwork) {
    struct Case {
        const char* fetch;
        bool online;
        RemoteTaskEnd end;
        Platform::RemoteFetchStatus status;
    };
    // A pending fetch completes its task without reaching Success, so task end and fetch status
    // are checked apart. The last row shows that being offline wins over a success knob.
    const Case cases[] = {
        {"success", true, RemoteTaskEnd::Completed, Platform::RemoteFetchStatus::Success},
        {"failure", true, RemoteTaskEnd::Faulted, Platform::RemoteFetchStatus::Failure},
        {"throttled", true, RemoteTaskEnd::Faulted, Platform::RemoteFetchStatus::Failure},
        {"pending", true, RemoteTaskEnd::Completed, Platform::RemoteFetchStatus::Pending},
        {"success", false, RemoteTaskEnd::Faulted, Platform::RemoteFetchStatus::Failure},
    };
    for (const Case& c : cases) {
        TestSupport::TestWorld world;
        Platform::Knobs::Set("remote.fetch", c.fetch);
        Platform::Knobs::Set("network", c.online);
        // Half a second lies between the two checks below, at 0.25 s and at 0.75 s of world time.
        Platform::Knobs::Set("remote.latency_ms", 500);
        auto& sim = world.Module<SimRemoteConfigBackend>();
        std::optional<RemoteTaskEnd> end;
        sim.Fetch(0, [&](RemoteTaskEnd e, const std::string&) { end = e; });
        world.RunSeconds(0.25);
        EXPECT_FALSE(end) << c.fetch;  // the latency holds the answer back
        world.RunSeconds(0.5);
        ASSERT_TRUE(end) << c.fetch;
        EXPECT_EQ(*end, c.end) << c.fetch;
        EXPECT_EQ(sim.Info().LastFetchStatus, c.status) << c.fetch;
    }
    TestSupport::TestWorld world;
    Platform::Knobs::Set("remote.fetch", "never");
    bool answered = false;
    world.Module<SimRemoteConfigBackend>().Fetch(0, [&](RemoteTaskEnd, const std::string&) { answered = true; });
    world.RunSeconds(10);
    EXPECT_FALSE(answered);
}

TEST(SimRemoteConfigBackend, ActivatedValuesAreKeptForTheNextLaunch) {
    std::string kept;
    {
        TestSupport::TestWorld world;
        Platform::Knobs::Set("remote.values", {{"a", "1"}, {"n", 2}});  // the number is skipped
        auto& sim = world.Module<SimRemoteConfigBackend>();
        // Activating inside the callback keeps the order fetch, then activate, whatever frame the
        // answer comes in.
        sim.Fetch(0, [&](RemoteTaskEnd, const std::string&) { sim.Activate({}); });
        world.RunFrames(3);
        EXPECT_EQ(sim.ActivatedValues(), (std::map<std::string, std::string>{{"a", "1"}}));
        // Copied out before this world ends and written into the next one, which plays the part of
        // the next launch.
        kept = Engine::PlayerPrefs::GetString(SimRemoteConfigBackend::kPrefsKey);
    }
    {
        TestSupport::TestWorld world;
        Engine::PlayerPrefs::SetString(SimRemoteConfigBackend::kPrefsKey, kept);
        auto& sim = world.Module<SimRemoteConfigBackend>();
        // Nothing is fetched in this world, so the value and the fetch time can only come from the
        // kept string.
        EXPECT_EQ(sim.GetValue("a"), "1");
        EXPECT_GT(sim.Info().FetchTimeMs, 0);
    }
    TestSupport::TestWorld corrupt;
    TestSupport::LogCapture log;
    Engine::PlayerPrefs::SetString(SimRemoteConfigBackend::kPrefsKey, "{not json");
    EXPECT_TRUE(corrupt.Module<SimRemoteConfigBackend>().ActivatedValues().empty());
    EXPECT_TRUE(log.Contains("the kept values are unreadable"));
}

TEST(SimRemoteConfigBackend, AValuesFileMustBeASmallRegularFileOfAnObject) {
    TestSupport::TempDir dir;
    const auto good = dir.Path() / "values.json";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(good) << R"({"k":"v"})";
    const auto big = dir.Path() / "big.json";
    std::ofstream(big) << std::string(SimRemoteConfigBackend::kMaxValuesFileBytes + 1, ' ');
    const auto list = dir.Path() / "list.json";
    std::ofstream(list) << "[1]";
    std::map<std::string, std::string> out;
    std::string why;
    EXPECT_TRUE(SimRemoteConfigBackend::ReadValuesFile(good.string(), out, why));
    EXPECT_EQ(out, (std::map<std::string, std::string>{{"k", "v"}}));
    // In order: too large, valid JSON that is no object, a directory, a path that does not exist.
    // The reason is cleared each time so that text from an earlier refusal cannot satisfy the
    // check.
    for (const auto& bad : {big, list, dir.Path(), dir.Path() / "missing.json"}) {
        why.clear();
        EXPECT_FALSE(SimRemoteConfigBackend::ReadValuesFile(bad.string(), out, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
