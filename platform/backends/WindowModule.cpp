/*
 * Picks one window front end for the whole process and remembers the choice. Get returns the
 * linked entry if UseLinked has set one; otherwise its first call runs ModulePath, LoadFile and
 * CheckEntry in turn and keeps either the entry or the error text. That shared state has no lock
 * of its own.
 */
#include "platform/backends/WindowModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

struct State {
    const WindowFrontEndEntry* linked = nullptr;
    bool tried = false;
    const WindowFrontEndEntry* loaded = nullptr;
    std::string error;
};

// Built on first use, so UseLinked also works when called from another file's static initialiser.
State& S() {
    static State state;
    return state;
}

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

void WindowModule::UseLinked(const WindowFrontEndEntry* entry) {
    S().linked = entry;
}

bool WindowModule::DisplayNamed() {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

std::filesystem::path WindowModule::ModulePath(std::string* error) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) {
        if (error) *error = "the program's own folder cannot be found (/proc/self/exe: " + ec.message() + ")";
        return {};
    }
    // A program at /opt/app/game looks for its module in /opt/app.
    return exe.parent_path() / kModuleFileName;
}

std::string WindowModule::CheckEntry(const WindowFrontEndEntry* entry) {
    if (!entry) return "its entry point returned nothing";
    // The sizes catch a settings or stats struct that changed while the interface number stayed
    // the same. This test comes before the function pointers are read, since their place in the
    // entry relies on a matching layout.
    if (entry->abi != kWindowFrontEndAbi || entry->settingsSize != sizeof(DesktopSettings) ||
        entry->statsSize != sizeof(FrameStats))
        return "it was built from other sources than this program (interface " + std::to_string(entry->abi) +
               ", this program speaks " + std::to_string(kWindowFrontEndAbi) + ")";
    if (!entry->displayAvailable || !entry->create) return "its entry point is incomplete";
    return {};
}

const WindowFrontEndEntry* WindowModule::LoadFile(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> const WindowFrontEndEntry* {
        if (error) *error = "the window front end " + file.string() + " cannot be used: " + why;
        return nullptr;
    };
    // Given a name without a slash, dlopen would search the system's library folders.
    if (!file.is_absolute()) return fail("its path is not absolute");
    // Every symbol is bound now, so a module that does not fit this program fails here, with
    // the loader's reason, instead of in the middle of a frame. It is never unloaded.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not reach a std::string.
        const char* why = dlerror();
        return fail(why ? why : "the loader refused it");
    }
    auto entryPoint = reinterpret_cast<WindowFrontEndEntryPoint>(dlsym(handle, kWindowFrontEndSymbol));
    if (!entryPoint) return fail(std::string("it has no entry point ") + kWindowFrontEndSymbol);
    const WindowFrontEndEntry* entry = entryPoint();
    if (std::string why = CheckEntry(entry); !why.empty()) return fail(why);
    return entry;
}

const WindowFrontEndEntry* WindowModule::Get(std::string* error) {
    State& s = S();
    if (s.linked) return s.linked;
    if (!s.tried) {
        // Set before the attempt, so a failed load is not tried again.
        s.tried = true;
        std::string why;
        const std::filesystem::path file = ModulePath(&why);
        s.loaded = file.empty() ? nullptr : LoadFile(file, &why);
        if (!s.loaded) {
            s.error = why + "; this program can only run headless";
            Engine::Debug::LogError(s.error);
        }
    }
    // Later callers get the stored reason; on success their string is left untouched.
    if (!s.loaded && error) *error = s.error;
    return s.loaded;
}

}  // namespace Platform
