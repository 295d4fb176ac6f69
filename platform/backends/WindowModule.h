#pragma once

#include <filesystem>
#include <string>

#include "platform/backends/WindowFrontEnd.h"

namespace Platform {

// Finds the window front end. A program that links the front end in (the window tests) hands it
// over with UseLinked; otherwise it is the module kModuleFileName in the executable's own folder
// (found through /proc/self/exe, never through the current folder or an environment path, so no
// other library can be slipped in), loaded on first use and kept for the rest of the process.
// Headless runs never ask, so they never map the window's libraries.
class WindowModule {
public:
    static constexpr const char* kModuleFileName = "tb_desktop_module.so";

    // The front end compiled into this program; taken instead of the module.
    static void UseLinked(const WindowFrontEndEntry* entry);
    // The front end, or null with the reason (module missing, unloadable or from another build).
    // The first call loads the module; a failure is logged once and the same answer is kept.
    static const WindowFrontEndEntry* Get(std::string* error = nullptr);
    // Where the module is looked for: the folder of the running executable; empty, with the
    // reason, when that folder cannot be known.
    static std::filesystem::path ModulePath(std::string* error = nullptr);
    // Whether the environment names a display at all (DISPLAY or WAYLAND_DISPLAY); without one
    // there is no point in loading the front end.
    static bool DisplayNamed();
    // Checks what a module's entry point returned; empty when it can be used.
    static std::string CheckEntry(const WindowFrontEndEntry* entry);
    // Loads a module file and returns its checked entry (tests; Get uses it with ModulePath).
    static const WindowFrontEndEntry* LoadFile(const std::filesystem::path& file, std::string* error);
};

}  // namespace Platform
