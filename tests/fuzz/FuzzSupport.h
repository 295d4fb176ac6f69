#pragma once

// Shared by the fuzz targets: a quiet console, a scratch folder per process, and a check
// that stops the run (so libFuzzer keeps the input) when an invariant breaks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace FuzzSupport {

// Drops the engine's log lines: every malformed input is logged, and printing each one would
// slow the fuzzer down by orders of magnitude. Call once, from LLVMFuzzerInitialize.
void SilenceLog();

// An empty folder of this process's own (in memory where possible), removed at exit.
const std::filesystem::path& ScratchDirectory();

// Removes everything inside `directory` (not the folder itself).
void ClearDirectory(const std::filesystem::path& directory);

// Writes the bytes as the whole file. Aborts when it cannot: the harness, not the input, failed.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Prints what broke and aborts, so that libFuzzer saves the input as a crash.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});
inline void Require(bool condition, std::string_view what, std::string_view detail = {}) {
    if (!condition) Fail(what, detail);
}

}  // namespace FuzzSupport
