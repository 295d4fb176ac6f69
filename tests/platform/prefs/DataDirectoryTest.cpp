#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

// A full disk is found at start-up, not by the first save: on a small memory file system
// filled to the last block, the folder is reported as not writable. Needs the right to mount
// (root, as the test machines run); skipped elsewhere.
TEST(DataDirectory, AFullDiskSaysWhy) {
    TempDir dir;
    const std::filesystem::path mountPoint = dir.Path() / "small";
    std::filesystem::create_directories(mountPoint);
    if (::mount("tb-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a test file system here: " << std::strerror(errno);
    {
        std::ofstream fill(mountPoint / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && fill; ++i) fill << block;
    }
    const DataDirectory::ProbeResult full = DataDirectory::Probe(mountPoint / "data");
    std::filesystem::remove(mountPoint / "fill");
    const DataDirectory::ProbeResult freed = DataDirectory::Probe(mountPoint / "data");
    ::umount(mountPoint.c_str());
    EXPECT_FALSE(full.writable);
    EXPECT_NE(full.why.find("No space left on device"), std::string::npos) << full.why;
    EXPECT_TRUE(freed.writable) << freed.why;
}

}  // namespace
