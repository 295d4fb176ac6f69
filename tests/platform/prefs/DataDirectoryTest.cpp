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
    }
}

}  // namespace
