// The window front end is a module loaded only when a window opens: a headless run maps none of
// its libraries, and a program without a usable module next to it says it can only run headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backends/WindowModule.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef TB_APP_PATH
#error "TB_APP_PATH names the built app"
#endif

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

using Child = TestSupport::ChildProcess;

// Starts `app` with its output in files of `dir`, in the working folder `cwd`.
Child Start(const fs::path& app, const std::vector<std::string>& args, const fs::path& dir, const fs::path& cwd,
            bool withoutDisplay = false) {
    return TestSupport::StartChild(app, args, dir, {.cwd = cwd, .withoutDisplay = withoutDisplay});
}

int Wait(const Child& child, std::chrono::seconds limit = std::chrono::seconds(120)) {
    return TestSupport::WaitChild(child, limit);
}

// The app in a folder of its own (a hard link where the file system allows it, else a copy),
// so that what sits next to it is up to the test.
fs::path AppIn(const fs::path& folder) {
    const fs::path app = folder / "app";
    std::error_code ec;
    fs::create_hard_link(TB_APP_PATH, app, ec);
    if (ec) fs::copy_file(TB_APP_PATH, app, ec);
    return ec ? fs::path{} : app;
}

const std::vector<std::string> kHeadlessMenu = {"--frames", "30", "--seed", "1",
                                                 "--knob", "privacy.pre_accepted=true"};

}  // namespace

TEST(WindowModule, AHeadlessRunMapsNoneOfTheWindowsLibraries) {
    TempDir dir;
    std::vector<std::string> args = kHeadlessMenu;
    args[1] = "120";  // two seconds in real time: long enough to look at the running process
    args.insert(args.end(), {"--headless", "--realtime", "--data-dir", (dir.Path() / "data").string()});
    Child child = Start(TB_APP_PATH, args, dir.Path(), dir.Path());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string maps = TempDir::Read("/proc/" + std::to_string(child.pid) + "/maps");
    ASSERT_EQ(Wait(child), 0) << TempDir::Read(child.err);
    ASSERT_NE(maps.find("/app"), std::string::npos) << "the maps were read before the program started";
    for (const char* library : {"libSDL2", "libGL", "libpng", "libX11", "libasound", "tb_desktop_module"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped by a headless run";
}

TEST(WindowModule, WithoutAUsableModuleNextToTheProgramOnlyHeadlessRuns) {
    TempDir dir, elsewhere;
    const fs::path app = AppIn(dir.Path());
    ASSERT_FALSE(app.empty());
    const fs::path beside = dir.Path() / Platform::WindowModule::kModuleFileName;
    // A working module in the current folder is never taken.
    const fs::path built = fs::path(TB_APP_PATH).parent_path() / Platform::WindowModule::kModuleFileName;
    if (fs::exists(built)) fs::copy_file(built, elsewhere.Path() / Platform::WindowModule::kModuleFileName);
    struct Case {
        const char* module;  // written next to the program; null: none there
        std::vector<std::string> args;
        int status;
        const char* message;  // part of standard error
    };
    const Case cases[] = {
        {nullptr, {"--window"}, 1, "can only run headless"},
        {nullptr, {"--screenshot", "shot.png", "--at", "0.1"}, 1, "can only run headless"},
        {"not a library", {"--window"}, 1, "cannot be used"},
        {"", {"--window"}, 1, "can only run headless"},
        {nullptr, {"--headless"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(beside, ec);
        if (c.module) TempDir::Write(beside, c.module);
        std::vector<std::string> args = kHeadlessMenu;
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--data-dir", (dir.Path() / "data").string()});
        Child child = Start(app, args, dir.Path(), elsewhere.Path());
        const int status = Wait(child);
        const std::string err = TempDir::Read(child.err);
        SCOPED_TRACE(c.args.front() + (c.module ? " with a broken module" : " without a module"));
        EXPECT_EQ(status, c.status) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (c.status != 0) {
            EXPECT_NE(err.find(beside.string()), std::string::npos) << err;
        }
    }
}

TEST(WindowModule, TheBuiltModuleBindsToTheApp) {
    // Every symbol of the module is bound when it loads, so a front end that calls a part of the
    // engine the app does not carry fails here. Without a display the window may still open on
    // one of the video system's other drivers, or fail to: either way the module itself loaded.
    const fs::path module = fs::path(TB_APP_PATH).parent_path() / Platform::WindowModule::kModuleFileName;
    if (!fs::exists(module)) GTEST_SKIP() << "this build has no desktop front end";
    TempDir dir;
    std::vector<std::string> args = kHeadlessMenu;
    args.insert(args.end(), {"--window", "--data-dir", (dir.Path() / "data").string()});
    Child child = Start(TB_APP_PATH, args, dir.Path(), dir.Path(), true);
    const int status = Wait(child);
    const std::string err = TempDir::Read(child.err);
    EXPECT_EQ(err.find("cannot be used"), std::string::npos) << err;
    EXPECT_EQ(err.find("only run headless"), std::string::npos) << err;
    if (status == 0)
        EXPECT_NE(TempDir::Read(child.out).find("30 frames"), std::string::npos);
    else
        EXPECT_EQ(status, 1) << err;
}

TEST(WindowModule, ModulesFromAnotherBuildOrIncompleteAreRefused) {
    bool (*available)() = [] { return false; };
    std::unique_ptr<Platform::IWindowFrontEnd> (*create)() = [] { return std::unique_ptr<Platform::IWindowFrontEnd>{}; };
    struct Case {
        Platform::WindowFrontEndEntry entry;
        const char* why;  // empty: usable
    };
    const Case cases[] = {
        {{.displayAvailable = available, .create = create}, ""},
        {{.abi = Platform::kWindowFrontEndAbi + 1, .displayAvailable = available, .create = create}, "other sources"},
        {{.settingsSize = 8, .displayAvailable = available, .create = create}, "other sources"},
        {{.statsSize = 8, .displayAvailable = available, .create = create}, "other sources"},
        {{.displayAvailable = nullptr, .create = create}, "incomplete"},
        {{.displayAvailable = available, .create = nullptr}, "incomplete"},
    };
    for (const Case& c : cases) {
        const std::string why = Platform::WindowModule::CheckEntry(&c.entry);
        if (!*c.why)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_NE(Platform::WindowModule::CheckEntry(nullptr), "");
}

TEST(WindowModule, IsLookedForInTheProgramsOwnFolder) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    EXPECT_EQ(Platform::WindowModule::ModulePath(), exe.parent_path() / Platform::WindowModule::kModuleFileName);
    std::string why;
    EXPECT_EQ(Platform::WindowModule::LoadFile("tb_desktop_module.so", &why), nullptr);
    EXPECT_NE(why.find("not absolute"), std::string::npos) << why;
}
