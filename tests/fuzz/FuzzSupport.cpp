/*
 * Gives the fuzz targets their shared scratch files and failure handling. The first request for
 * the scratch folder creates it, later ones get the same path, and its static owner deletes it at
 * normal exit. Helpers that cannot create or write a file end in Fail, which prints to stderr and
 * aborts, so a harness error stops the run just as a broken invariant does.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "platform/engine/Log.h"

namespace FuzzSupport {

void SilenceLog() {
    Engine::Debug::SetSink([](Engine::LogType, std::string_view) {});
}

namespace {
std::filesystem::path MakeScratch() {
    // In memory when the system has such a folder: the preference store flushes every save to
    // disk, which would otherwise bound the fuzzer to a few hundred inputs a second.
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
    }
    std::string pattern = (base / "tb-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string's own buffer, so pattern holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) Fail("cannot create a scratch folder", pattern);
    return pattern;
}

struct Scratch {
    std::filesystem::path path = MakeScratch();
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::filesystem::path& ScratchDirectory() {
    static Scratch scratch;
    return scratch.path;
}

void ClearDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, since buffered bytes may be written only then and a failed flush would
    // otherwise go unseen.
    if (!out) Fail("cannot write a scratch file", file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Fail(std::string_view what, std::string_view detail) {
    // The precision bounds the print, as a string_view need not end in a zero byte.
    std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        constexpr size_t kShown = 2000;
        std::fprintf(stderr, "  %.*s%s\n", static_cast<int>(std::min(detail.size(), kShown)), detail.data(),
                     detail.size() > kShown ? "..." : "");
    }
    std::abort();
}

}  // namespace FuzzSupport
