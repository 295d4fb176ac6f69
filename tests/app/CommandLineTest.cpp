// The app as a user starts it: the built binary run as a child process, its exit status and
// standard error read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef TB_APP_PATH
#error "TB_APP_PATH names the built app"
#endif

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

using Child = TestSupport::ChildProcess;

// Hands back the running child without waiting for it, so a test can watch its files or signal it
// first; Wait then collects the exit status.
Child Start(const std::vector<std::string>& args, const fs::path& dir) {
    return TestSupport::StartChild(TB_APP_PATH, args, dir);
}

// The limit is real time, not game time. The default suits the short headless runs; the signal
// test passes a tighter one because its child should end soon after the signal.
int Wait(const Child& child, std::chrono::seconds limit = std::chrono::seconds(120)) {
    return TestSupport::WaitChild(child, limit);
}

// One finished run: the status as Wait reports it and the full text of both output streams.
struct Result {
    int status;
    std::string out, err;
};

// The output files are read only after Wait returns, so they hold everything the app wrote up to
// its exit.
Result RunApp(const std::vector<std::string>& args, const fs::path& dir) {
    Child child = Start(args, dir);
    int status = Wait(child);
    return {status, TempDir::Read(child.out), TempDir::Read(child.err)};
}

// Counts newline characters, not pieces of text: "error: x" gives 0 and "error: x\n" gives 1. A
// check for exactly one line therefore also demands the closing newline.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(CommandLine, WhatTheAppCannotHonourIsRefusedWithOneLineAndStatus2) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    // Steps are numbered from 0 in the messages: the wait is step 0 and valid, so the flick with
    // its dy of 1e8 must be reported as step 1.
    TempDir::Write(dir.Path() / "bad-step.json", R"([{"wait": 1}, {"flick": {"from": "A/B", "dy": 1e8}}])");
    // The brackets balance, 200001 levels deep, so this is well-formed JSON and no syntax error
    // can explain the refusal. The app must still exit with its one line instead of running out of
    // stack.
    TempDir::Write(dir.Path() / "deep.json", "[" + std::string(200000, '[') + std::string(200000, ']') + "]");
    TempDir::Write(dir.Path() / "bad-knob.json", R"([{"knob": {"network": "sometimes"}}])");
    struct Case {
        std::vector<std::string> args;
        const char* message;  // part of the one line
    };
    // Some limits depend on others. The frame limit 5184000 is 86400 seconds at 60 frames each,
    // and the upper bound of --at follows --seconds, hence "between 0 and 2" when 2 seconds are
    // asked for. Where a message is cut short, the rest of its wording is left open.
    const Case cases[] = {
        {{"--knob", "bogus=1"}, "unknown knob 'bogus'"},
        {{"--knob", "network=maybe"}, "knob 'network' takes true or false"},
        {{"--knob", "notifications.permission=ask"}, "takes one of \"granted\", \"denied\""},
        {{"--knob", "network"}, "name=value"},
        {{"--seconds", "nan"}, "--seconds must be between 0 and 86400"},
        {{"--seconds", "-3"}, "--seconds must be between 0 and 86400"},
        {{"--seconds", "1e9"}, "--seconds must be between 0 and 86400"},
        {{"--frames", "99999999999"}, "--frames must be between 0 and 5184000"},
        {{"--frames", "-1"}, "--frames must be between 0 and"},
        {{"--frames", "ten"}, "--frames"},
        {{"--screenshot", "x.png", "--seconds", "2", "--at", "5"}, "--at must be between 0 and 2"},
        {{"--screenshot", "x.png", "--at", "inf"}, "--at must be between"},
        {{"--window-size", "100x100"}, "--window-size must be between 320x320 and 8192x8192"},
        {{"--window-size", "20000x900"}, "--window-size must be between"},
        {{"--window-size", "540x960junk"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--headless", "--window-size", "540x960"}, "--window-size"},
        {{"--levels", "3"}, "--levels counts the built-in player's levels: it needs --autoplay"},
        {{"--autoplay", "--levels", "-2"}, "--levels must be between 0 and"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--script", (dir.Path() / "bad-step.json").string()}, "step 1: flick's dy must be between -1 and 1"},
        {{"--script", (dir.Path() / "deep.json").string()}, "deep"},
        {{"--script", (dir.Path() / "bad-knob.json").string()}, "step 0: knob 'network' takes true or false"},
        {{"--script", (dir.Path() / "missing.json").string()}, "cannot read the script"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Each case gets the same data folder, which must never come into being; the existence
        // check at the end of the loop relies on it.
        args.insert(args.end(), {"--data-dir", data.string()});
        std::string shown;
        // Arguments are cut to 60 characters to keep the failure label short; the app still
        // receives them whole.
        for (const std::string& a : c.args) shown += a.substr(0, 60) + " ";
        const Result r = RunApp(args, dir.Path());
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << "\n" << r.err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
        EXPECT_FALSE(fs::exists(data)) << shown << ": nothing runs, nothing is saved";
    }
}

// A data folder that cannot be written (here its path runs through a regular file, which stops
// root too) is said once at start; the run still plays, and the end says the progress is lost.
TEST(CommandLine, AnUnwritableDataFolderIsSaidOnceAndTheStatusTellsTheProgressWasLost) {
    TempDir dir;
    TempDir::Write(dir.Path() / "a-file", "not a folder");
    const Result r = RunApp({"--headless", "--knob", "privacy.pre_accepted=true", "--seconds", "3", "--data-dir", (dir.Path() / "a-file" / "data").string()},
                            dir.Path());
    // Status 3 keeps a run that played but lost its progress apart from a refused command line,
    // which gives 2.
    EXPECT_EQ(r.status, 3) << r.err;
    int said = 0;
    // Each search resumes one character past the last match, so repeats of the message are
    // counted, not just its presence.
    for (size_t at = r.err.find("saves are off: "); at != std::string::npos; at = r.err.find("saves are off: ", at + 1))
        ++said;
    EXPECT_EQ(said, 1) << r.err;
    EXPECT_NE(r.err.find("Not a directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("error: the progress of this run was not saved"), std::string::npos) << r.err;
    // 3 seconds at 60 frames each make 180, so the run went its full length despite the failed
    // saves.
    EXPECT_NE(r.out.find("180 frames"), std::string::npos) << "the run still plays\n" << r.out;
}

TEST(CommandLine, AWritableDataFolderEndsWithStatus0AndNoProbeLeftBehind) {
    TempDir dir;
    // Neither "new" nor "data" exists yet, so the app has to create the parent folder as well.
    const fs::path data = dir.Path() / "new" / "data";
    const Result r = RunApp({"--headless", "--knob", "privacy.pre_accepted=true", "--seconds", "2", "--data-dir", data.string()}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("saves are off"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "left behind: " << e.path();
}

// SIGTERM, SIGINT and SIGHUP end a running session the way a quit does: the quit hooks save the
// profile, the preferences are written whole, and the status says which signal it was.
TEST(CommandLine, SignalsQuitCleanlyAndTheGameSaves) {
    // Each signal gets its own folder, so a trace or save left by one run cannot satisfy the
    // checks of the next.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        const fs::path trace = dir.Path() / "trace.jsonl";
        // 600 seconds at wall-clock pace outlast both 60-second waits below, so the session cannot
        // reach its own end first and pass for a signalled quit.
        Child child = Start({"--headless", "--knob", "privacy.pre_accepted=true", "--realtime", "--seconds", "600", "--data-dir", data.string(), "--trace",
                             trace.string()},
                            dir.Path());
        // Wait (in real time: the app paces itself to the wall clock) until the game's root exists.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (TempDir::Read(trace).find("root_created") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The loop above also ends at its deadline; this tells the two outcomes apart before a
        // signal is sent.
        ASSERT_NE(TempDir::Read(trace).find("root_created"), std::string::npos) << TempDir::Read(child.err);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Marks how much trace exists before the signal. Only text past this offset is searched
        // later, so a profile save made during start-up does not count.
        const size_t before = TempDir::Read(trace).size();
        ASSERT_EQ(::kill(child.pid, signal), 0);
        const int status = Wait(child, std::chrono::seconds(60));
        const std::string err = TempDir::Read(child.err);
        // 128 plus the signal number is the shell's convention: 129 for SIGHUP, 130 for SIGINT,
        // 143 for SIGTERM.
        EXPECT_EQ(status, 128 + signal) << "signal " << signal << "\n" << err;
        // A process ended by the signal's default action prints nothing, so this line shows that
        // the app handled it.
        EXPECT_NE(err.find("stopped by signal"), std::string::npos) << err;
        const std::string after = TempDir::Read(trace).substr(before);
        EXPECT_NE(after.find(R"("op":"set","key":"profile.data")"), std::string::npos)
            << "the quit hooks saved the profile after signal " << signal << ":\n" << after;
        const std::string prefs = TempDir::Read(data / "prefs.json");
        EXPECT_NE(prefs.find("profile.data"), std::string::npos) << prefs;
        EXPECT_FALSE(fs::exists(data / "prefs.json.tmp"));
    }
}

}  // namespace
