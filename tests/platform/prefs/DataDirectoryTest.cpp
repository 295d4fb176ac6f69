#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prefs/DataDirectory.h"
#include "support/TempDir.h"

using Engine::DataDirectory;
using TestSupport::TempDir;

namespace {

TEST(DataDirectory, AWritableFolderIsCreatedAndKeepsNoProbe) {
    TempDir dir;
    const std::filesystem::path data = dir.Path() / "a" / "b";
    const DataDirectory::ProbeResult r = DataDirectory::Probe(data);
    EXPECT_TRUE(r.writable) << r.why;
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(std::filesystem::is_empty(data));
}

// Places that refuse writes whoever runs the test (root included).
TEST(DataDirectory, AFolderThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    TempDir::Write(dir.Path() / "file", "x");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.Path() / "file", "Not a directory"},
        {dir.Path() / "file" / "data", "Not a directory"},
        {"/proc/self/toybarter", "cannot create /proc/self/toybarter"},
    };
    for (const Case& c : cases) {
        const DataDirectory::ProbeResult r = DataDirectory::Probe(c.path);
        EXPECT_FALSE(r.writable) << c.path;
        EXPECT_NE(r.why.find(c.reason), std::string::npos) << c.path << ": " << r.why;
        // Started in the background, a refusal that needs no flush is known at once.
        DataDirectory::PendingProbe pending = DataDirectory::StartProbe(c.path);
        EXPECT_TRUE(pending.Ready()) << c.path;
        const DataDirectory::ProbeResult started = pending.Get();
        EXPECT_FALSE(started.writable) << c.path;
        EXPECT_EQ(started.why, r.why) << c.path;
    }
}

// The flush runs on its own thread; once it is in, the folder is as the whole probe leaves it.
TEST(DataDirectory, AStartedProbeFinishesLikeTheWholeOne) {
    TempDir dir;
    const std::filesystem::path data = dir.Path() / "a" / "b";
    DataDirectory::PendingProbe pending = DataDirectory::StartProbe(data);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    const DataDirectory::ProbeResult r = pending.Get();
    EXPECT_TRUE(r.writable) << r.why;
    EXPECT_TRUE(std::filesystem::is_empty(data));
    EXPECT_FALSE(DataDirectory::PendingProbe{}.Get().writable);
}

}  // namespace
