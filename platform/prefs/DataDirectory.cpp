#include "platform/prefs/DataDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Engine {
namespace fs = std::filesystem;

DataDirectory::ProbeResult DataDirectory::Probe(const fs::path& directory) {
    ProbeResult result;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        result.why = "cannot create " + directory.string() + ": " + ec.message();
        return result;
    }
    if (!fs::is_directory(directory, ec)) {
        result.why = directory.string() + " is not a folder";
        return result;
    }
    // One name per process, so that two runs on the same folder do not remove each other's probe.
    const fs::path probe = directory / (std::string(kProbeFileName) + "-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        result.why = "cannot write in " + directory.string() + ": " + std::strerror(errno);
        return result;
    }
    // A full disk or a spent quota must show here, not at the first save: the probe writes a
    // block. File systems that place data later (ext4, XFS, btrfs) reserve its room, and check
    // the quota, when it is written, and memory file systems take it then, so a full disk
    // refuses the write; network file systems send it when the file is closed and say there.
    // The block is not synced: waiting for it to reach the disk took most of this probe's time
    // at launch, and an unsynced block that is removed again costs the disk nothing.
    char block[4096] = {};
    bool ok = ::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block);
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno != 0 ? errno : EIO;
    }
    ::unlink(probe.c_str());
    if (!ok) {
        result.why = "cannot write in " + directory.string() + ": " + std::strerror(error);
        return result;
    }
    result.writable = true;
    return result;
}

}  // namespace Engine
