#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// Reads a whole file into memory: one open, one size query and as few reads as the size needs,
// without a stream object (the assets read at start-up are many small files, and a stream's
// set-up costs more than reading one of them).
class FileText {
public:
    enum class Result {
        Read,        // `out` holds the file's bytes
        NotOpened,   // the file could not be opened (missing, not allowed); `error` is errno
        Unreadable,  // opened but not readable as a file (a folder, a read error); `error` is errno
    };

    static Result Read(const std::filesystem::path& path, std::string& out, int* error = nullptr);
};

}  // namespace Engine
