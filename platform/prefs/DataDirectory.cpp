#include "platform/prefs/DataDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Engine {
namespace fs = std::filesystem;

namespace {

DataDirectory::ProbeResult Refused(std::string why) {
    return {.writable = false, .why = std::move(why)};
}

// A full disk often only shows when data has to reach it: the probe's block is synced.
DataDirectory::ProbeResult FlushProbe(int fd, const fs::path& probe, const fs::path& directory) {
    const bool ok = ::fsync(fd) == 0;
    const int error = ok ? 0 : (errno != 0 ? errno : EIO);
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) return Refused("cannot write in " + directory.string() + ": " + std::strerror(error));
    return {.writable = true, .why = {}};
}

}  // namespace

DataDirectory::PendingProbe::PendingProbe(ProbeResult done) {
    std::promise<ProbeResult> answered;
    answered.set_value(std::move(done));
    _flushing = answered.get_future();
}

bool DataDirectory::PendingProbe::Ready() const {
    return !_flushing.valid() || _flushing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

DataDirectory::ProbeResult DataDirectory::PendingProbe::Get() {
    if (!_flushing.valid()) return Refused("the data folder was not probed");
    return _flushing.get();
}

DataDirectory::PendingProbe DataDirectory::StartProbe(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) return PendingProbe(Refused("cannot create " + directory.string() + ": " + ec.message()));
    if (!fs::is_directory(directory, ec)) return PendingProbe(Refused(directory.string() + " is not a folder"));
    // One name per process, so that two runs on the same folder do not remove each other's probe.
    const fs::path probe = directory / (std::string(kProbeFileName) + "-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return PendingProbe(Refused("cannot write in " + directory.string() + ": " + std::strerror(errno)));
    char block[4096] = {};
    if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) {
        const int error = errno != 0 ? errno : EIO;
        ::close(fd);
        ::unlink(probe.c_str());
        return PendingProbe(Refused("cannot write in " + directory.string() + ": " + std::strerror(error)));
    }
    try {
        return PendingProbe(std::async(std::launch::async, FlushProbe, fd, probe, directory));
    } catch (const std::system_error&) {
        return PendingProbe(FlushProbe(fd, probe, directory));  // no thread to be had: flush here
    }
}

DataDirectory::ProbeResult DataDirectory::Probe(const fs::path& directory) {
    return StartProbe(directory).Get();
}

}  // namespace Engine
