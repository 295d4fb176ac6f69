#pragma once

// A program started as a child process, as a user starts it: its standard output and error go
// to files, its exit status is read back with a time limit.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

struct ChildProcess {
    pid_t pid = -1;
    std::filesystem::path out, err;  // its standard output and error
};

struct ChildOptions {
    std::filesystem::path cwd;  // the working folder; empty: the test's own
    // No display named (DISPLAY and WAYLAND_DISPLAY unset), and no leak report: what the video
    // system keeps for the life of the process is not ours.
    bool withoutDisplay = false;
};

// Starts `program` with `args`, its output in stdout.txt and stderr.txt of `outputDir`.
inline ChildProcess StartChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::filesystem::path& outputDir, const ChildOptions& options = {}) {
    ChildProcess child{-1, outputDir / "stdout.txt", outputDir / "stderr.txt"};
    std::string name = program.string();
    std::vector<std::string> copy = args;
    std::vector<char*> argv{name.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    child.pid = ::fork();
    if (child.pid == 0) {
        int out = ::open(child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        if (options.withoutDisplay) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// The exit status; -1000 - N when signal N ended the child; -1 when it did not exit by itself
// within the time (it is then killed).
inline int WaitChild(const ChildProcess& child, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
    return -1;
}

}  // namespace TestSupport
