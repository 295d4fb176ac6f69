#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace Engine {

enum class LogType { Log, Warning, Error };

// The engine's console. Lines go to standard error unless a sink is installed (tests install
// one to read what was logged; the app may mirror lines into its trace). Any thread may write:
// lines are serialised and the sink runs under the console's lock, so it must not wait on
// another thread that logs.
class Debug {
public:
    using Sink = std::function<void(LogType, std::string_view)>;

    static void Log(std::string_view message) { Write(LogType::Log, message); }
    static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
    static void LogError(std::string_view message) { Write(LogType::Error, message); }
    template <class... Args>
    static void LogFormat(LogType type, fmt::format_string<Args...> f, Args&&... args) {
        Write(type, fmt::format(f, std::forward<Args>(args)...));
    }

    static void Write(LogType type, std::string_view message);
    // Replaces the sink; returns the previous one. An empty sink restores standard error.
    static Sink SetSink(Sink sink);
    // Lines of type Log are dropped when quiet (the headless app's default); warnings and
    // errors always pass.
    static void SetQuiet(bool quiet);

    // A programmer error the engine can see, such as a component used after Destroy or a tween
    // started on an object that is being destroyed. Debug builds stop there, with the message
    // (which says what to do) on standard error; release builds log it as an error and go on.
    static void ProgrammerError(std::string_view message);
    // Whether ProgrammerError stops the program: on in debug builds, off in release builds.
    // Tests switch it off to check what a release build does.
    static bool StopsOnProgrammerError();
    static void SetStopOnProgrammerError(bool stop);
};

}  // namespace Engine
