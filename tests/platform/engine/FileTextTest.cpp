#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/engine/FileText.h"
#include "support/TempDir.h"

using Engine::FileText;
using TestSupport::TempDir;

namespace {

// Whole files come back byte for byte, whatever their size says: an empty file, text with NUL
// bytes, a file larger than one read, and a kernel file whose size is reported as 0.
TEST(FileText, ReadsTheWholeFile) {
    TempDir dir;
    std::string large(300000, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
    const std::string withNul("{\"a\":\0\"b\"}", 10);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"empty.json", ""}, {"nul.json", withNul}, {"large.json", large}};
    for (const auto& c : cases) {
        TempDir::Write(dir.Path() / c.name, c.text);
        std::string out = "left over";
        ASSERT_EQ(FileText::Read(dir.Path() / c.name, out), FileText::Result::Read) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
    }
    std::string status;
    ASSERT_EQ(FileText::Read("/proc/self/status", status), FileText::Result::Read);
    EXPECT_NE(status.find("Name:"), std::string::npos);
    EXPECT_NE(status.find("VmRSS:"), std::string::npos) << "read only the first part: " << status.size() << " bytes";
}

TEST(FileText, SaysWhyAFileCannotBeRead) {
    TempDir dir;
    TempDir::Write(dir.Path() / "file", "x");
    const struct {
        std::filesystem::path path;
        FileText::Result result;
        int error;
    } cases[] = {
        {dir.Path() / "missing.json", FileText::Result::NotOpened, ENOENT},
        {dir.Path() / "file" / "below", FileText::Result::NotOpened, ENOTDIR},
        {dir.Path(), FileText::Result::Unreadable, EISDIR},
    };
    for (const auto& c : cases) {
        std::string out = "kept";
        int error = 0;
        EXPECT_EQ(FileText::Read(c.path, out, &error), c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(out, "kept") << c.path;  // untouched when nothing was read
    }
}

}  // namespace
