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
    // A full disk (or a spent quota) often only shows when data has to reach it: the probe
    // takes a block of the disk for its file. Reserving the block says so at once, without
    // waiting for a write to reach the disk; a file system that cannot reserve gets a block
    // written and synced instead.
    constexpr off_t kBlock = 4096;
    bool ok = ::fallocate(fd, 0, 0, kBlock) == 0;
    if (!ok && (errno == EOPNOTSUPP || errno == ENOSYS)) {
        char block[kBlock] = {};
        ok = ::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block);
        ok = ok && ::fsync(fd) == 0;
    }
    const int error = ok ? 0 : (errno != 0 ? errno : EIO);
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) {
        result.why = "cannot write in " + directory.string() + ": " + std::strerror(error);
        return result;
    }
    result.writable = true;
    return result;
}

}  // namespace Engine
